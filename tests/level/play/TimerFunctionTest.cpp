/*
 * Runs timers inside a real World, one fixed physics step at a time, and checks when they fire,
 * how they are cancelled and what they leave behind. A test creates timers, steps the world, then
 * reads the active list or a variable that the callback changed. The callbacks capture locals by
 * reference, so those variables must outlive the steps that can fire them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/TimerFunction.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

// One physics step per call.
void PhysicsStep(World& world) {
    world.Step(world.time.fixedDeltaTime);
}

TEST(TimerFunctionTest, FiresOnTheStepThatTakesItBelowZero) {
    struct Case {
        float delay;
        int firingStep;
    };
    // The expected steps fit a fixed step of 0.02 s: 0.04 counts down to 0.02, 0 and -0.02, so it
    // fires on step 3, not 2. Reaching zero is not enough, which is also why a delay of 0 still
    // needs one step.
    for (const Case c : {Case{0.0f, 1}, Case{0.04f, 3}, Case{0.05f, 3}, Case{0.1f, 6}}) {
        World world;
        int firedAt = 0;
        int step = 0;
        TimerFunction::Create(
            world, [&] { firedAt = step; }, c.delay, "t");
        for (step = 1; step <= 8; ++step) {
            PhysicsStep(world);
        }
        EXPECT_EQ(firedAt, c.firingStep) << "delay " << c.delay;
        EXPECT_TRUE(TimerFunction::ActiveTimers(world).empty());
        EXPECT_EQ(world.Find(TimerFunction::HostObjectName), nullptr);
    }
}

TEST(TimerFunctionTest, StandsStillWhileThePhysicsDoesNotStep) {
    World world;
    bool fired = false;
    TimerFunction::Create(
        world, [&] { fired = true; }, 0.0f);
    world.time.timeScale = 0.0f;
    for (int i = 0; i < 10; ++i) {
        PhysicsStep(world);
    }
    EXPECT_FALSE(fired);
    world.time.timeScale = 1.0f;
    PhysicsStep(world);
    EXPECT_TRUE(fired);
}

TEST(TimerFunctionTest, StopTimerCancelsEverySharedNameEvenAdjacent) {
    World world;
    std::vector<std::string> fired;
    // Three equal names in a row catch a removal loop that skips the neighbour of an entry it has
    // just erased.
    for (const char* name : {"a", "wave", "wave", "wave", "b"}) {
        TimerFunction::Create(
            world, [&fired, name] { fired.emplace_back(name); }, 0.01f, name);
    }
    TimerFunction::StopTimer(world, "wave");
    ASSERT_EQ(TimerFunction::ActiveTimers(world).size(), 2u);
    EXPECT_EQ(TimerFunction::ActiveTimers(world)[0]->timerName(), "a");
    EXPECT_EQ(TimerFunction::ActiveTimers(world)[1]->timerName(), "b");
    PhysicsStep(world);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"}));
}

TEST(TimerFunctionTest, EmptyCallbackIsDestroyedSilently) {
    World world;
    auto log = world.log.Capture();
    auto timer = TimerFunction::Create(world, nullptr, 0.0f);
    PhysicsStep(world);
    EXPECT_TRUE(timer->isDestroyed());
    EXPECT_TRUE(log->lines.empty());
    EXPECT_TRUE(TimerFunction::ActiveTimers(world).empty());
}

TEST(TimerFunctionTest, CallbackMayStopItselfAndStartAnother) {
    World world;
    int second = 0;
    TimerFunction::Create(
        world,
        [&world, &second] {
            TimerFunction::StopTimer(world, "chain");
            TimerFunction::Create(
                world, [&second] { ++second; }, 0.0f, "next");
        },
        0.0f, "chain");
    PhysicsStep(world);
    // The timer started inside the callback must wait for the next step, although its delay is
    // zero.
    ASSERT_EQ(TimerFunction::ActiveTimers(world).size(), 1u);
    EXPECT_EQ(TimerFunction::ActiveTimers(world)[0]->timerName(), "next");
    PhysicsStep(world);
    EXPECT_EQ(second, 1);
}

TEST(TimerFunctionTest, ListStartsAfreshWhenItsMarkerIsGone) {
    World world;
    int fired = 0;
    TimerFunction::Create(
        world, [&] { ++fired; }, 0.03f, "old");
    world.Destroy(*world.Find(TimerFunction::MarkerObjectName));
    // A zero-length step lets the destruction take effect without using up any of the 0.03 s
    // delay.
    world.Step(0.0f);
    EXPECT_TRUE(TimerFunction::ActiveTimers(world).empty());
    TimerFunction::StopTimer(world, "old");  // the forgotten timer still runs
    PhysicsStep(world);
    PhysicsStep(world);
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace dg
