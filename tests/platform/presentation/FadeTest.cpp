/*
 * Checks that canvas group fades run on real time, report completion once, and fall silent when
 * cancelled or orphaned. The fixture stops game time, so progress can come only from the unscaled
 * step length.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Fade.h"

namespace dg {
namespace {

class FadeTest : public ::testing::Test {
  protected:
    FadeTest() { world.time.timeScale = 0.0f; }  // fades run in the paused overlay and menu
    void StepSeconds(float seconds) {
        // The small tolerance keeps rounding in t from adding a step: 0.25 s gives exactly five
        // steps of 0.05.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            world.Step(0.05f);
        }
    }
    World world;
    CanvasGroup& group = world.CreateObject("PauseScreen").AddComponent<CanvasGroup>();
};

TEST_F(FadeTest, ReachesItsValueOnRealTimeAndCompletesOnce) {
    group.alpha = 0.2f;
    int completed = 0;
    const TweenHandle fade = FadeCanvasGroup(group, 1.0f, 0.5f, [&] { ++completed; });
    EXPECT_FLOAT_EQ(group.alpha, 0.2f) << "it starts from the present value";
    StepSeconds(0.25f);
    // Halfway through 0.5 s the alpha is 0.2 + 0.8 * 0.5 = 0.6.
    EXPECT_NEAR(group.alpha, 0.6f, 1e-4f);
    EXPECT_TRUE(fade.isRunning());
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(fade.isRunning());
    StepSeconds(0.5f);
    EXPECT_EQ(completed, 1);
    fade.Cancel();  // harmless once ended
}

TEST_F(FadeTest, CancelStopsItWhereItStands) {
    int completed = 0;
    const TweenHandle fade = FadeCanvasGroup(group, 0.0f, 0.2f, [&] { ++completed; });
    StepSeconds(0.1f);
    fade.Cancel();
    StepSeconds(0.3f);
    // Half of the 0.2 s fade from 1 to 0 had run.
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(fade.isRunning());
}

TEST_F(FadeTest, EndsSilentlyWhenTheGroupIsDestroyed) {
    int completed = 0;
    FadeCanvasGroup(group, 0.0f, 0.2f, [&] { ++completed; });
    world.Destroy(group.gameObject());
    StepSeconds(0.4f);
    EXPECT_EQ(completed, 0);
    // The tween itself must be gone too, not merely its callback.
    EXPECT_EQ(world.tweens.Count(), 0u);
}

}  // namespace
}  // namespace dg
