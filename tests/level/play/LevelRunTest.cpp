/*
 * Plays shipped levels from start to decision without a display and checks how they end. LevelRun
 * listens for the win and loss events, starts the level, and Play steps the world until one of
 * them arrives or time runs out. With shooting on, it also keeps a list of when each dinosaur was
 * first seen, and kills it after the reaction time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/CatalogueLoader.h"
#include "level/play/LevelPlayScene.h"

namespace dg::testing {
namespace {

Catalogues ShippedCatalogues() {
    // Without the variable the path is relative, so the tests depend on the working directory.
    const char* dir = std::getenv("DINOGUARD_DATA");
    return LoadCatalogues(dir ? std::filesystem::path(dir) : std::filesystem::path("data"));
}

enum class Outcome { None, Won, Lost };

// A shipped level played headless from its start, with or without a player shooting.
struct LevelRun {
    explicit LevelRun(int levelId) : levelId(levelId) {
        // Subscribed before StartLevel so that no outcome is missed. The handlers capture this, so
        // a LevelRun must stay where it was built.
        scene.hub().OnLevelComplete.Subscribe([this] { outcome = Outcome::Won; });
        scene.hub().OnLevelFail.Subscribe([this] { outcome = Outcome::Lost; });
        scene.gm->StartLevel(levelId);
    }
    // Plays until the level is decided or the time runs out; a shooter kills every dinosaur
    // once it has walked for `reaction` seconds.
    Outcome Play(bool shooting, double limitSeconds = 600.0, double reaction = 2.0) {
        constexpr float kFrame = 1.0f / 30.0f;
        // Holds Ref rather than raw pointers because entries outlive their enemies; a null Ref is
        // passed over below.
        std::vector<std::pair<Ref<Enemy>, double>> seen;
        while (outcome == Outcome::None && scene.world.time.timeExact < limitSeconds) {
            scene.world.Step(kFrame);
            if (!shooting) {
                continue;
            }
            const double now = scene.world.time.timeExact;
            for (Enemy* e : scene.Enemies()) {
                bool known = false;
                for (auto& [ref, since] : seen) {
                    known = known || ref.get() == e;
                }
                if (!known) {
                    seen.emplace_back(e, now);
                }
            }
            for (auto& [ref, since] : seen) {
                // An enemy first seen at 5.0 s is shot on the first frame at or after 7.0 s. The
                // isDead check keeps a dying enemy from being hit again.
                if (Enemy* e = ref.get(); e && !e->isDead && now - since >= reaction) {
                    e->TakeDamage(e->health);
                }
            }
        }
        return outcome;
    }

    LevelScene scene{ShippedCatalogues()};
    int levelId;
    Outcome outcome = Outcome::None;
};

// The first, a middle and the last campaign level: their kinds, routes and sceneries differ.
struct ShippedLevelTest : ::testing::TestWithParam<int> {};

TEST_P(ShippedLevelTest, WithEveryDinosaurShotIsWon) {
    LevelRun run(GetParam());
    EXPECT_EQ(run.Play(true), Outcome::Won);
    // The number planned by the waves, so equal kills and no fugitives mean that nothing was left
    // over.
    const int planned = run.scene.director->enemiesSpawned;
    EXPECT_GT(planned, 0);
    EXPECT_EQ(run.scene.gm->levelKills, planned);
    EXPECT_EQ(run.scene.gm->levelFugitives, 0);
    EXPECT_GT(run.scene.gm->levelGoldEarned, 0);
    EXPECT_TRUE(run.scene.log->Contains(LogLevel::Info, "YOU WIN!"));
    for (const auto& line : run.scene.log->lines) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, ShippedLevelTest, ::testing::Values(1, 10, 20),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(LevelRunTest, ShippedLevelLeftAloneIsLost) {
    LevelRun run(1);
    EXPECT_EQ(run.Play(false), Outcome::Lost);
    EXPECT_GT(run.scene.gm->levelFugitives, 0);
    EXPECT_TRUE(run.scene.log->Contains(LogLevel::Info, "ACTUALLY YOU LOSE!"));
    // Torn-down objects leave the world only on a step, even one of zero length.
    run.scene.world.Step(0.0f);
    EXPECT_TRUE(run.scene.Enemies().empty());
    EXPECT_EQ(run.scene.director->newLevel.get(), nullptr);
}

}  // namespace
}  // namespace dg::testing
