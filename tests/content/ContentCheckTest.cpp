#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "content/CatalogueLoader.h"
#include "core/GameData.h"

// The shipped content is complete and playable: every level the game can start, every kind a
// wave names, every upgrade step a purchase asks for and every story a screen draws exists.
namespace dg {
namespace {

// Stands apart from the levels 1 to 20, but must meet the same demands, and its waves must also
// contain every kind of enemy.
constexpr int kTestLevel = 87;
// A walker aims at each waypoint shifted by the same draw on x and z, from -8 to 7.
constexpr float kOffsets[] = {-8.0f, 7.0f};
// Both limits are in degrees and apply to either side of straight ahead, so a yaw from -60 to 60
// passes.
constexpr float kMaxYaw = 60.0f;
constexpr float kMaxPitch = 75.0f;

// ADD_FAILURE records the error without returning, which a function with a result needs: the
// ASSERT macros and FAIL only compile in functions returning void. The empty catalogues let the
// caller run on, but the test is already marked as failed.
Catalogues Shipped() {
    const char* dir = std::getenv("DINOGUARD_DATA");
    if (dir == nullptr) {
        ADD_FAILURE() << "DINOGUARD_DATA is not set";
        return Catalogues{};
    }
    return LoadCatalogues(dir);
}

// Ids 1 to 20 and then 87. A new playable level must be added here, or the tests that walk this
// list will not ask for it.
std::vector<int> PlayableLevelIds() {
    std::vector<int> ids;
    for (int id = 1; id <= 20; ++id) {
        ids.push_back(id);
    }
    ids.push_back(kTestLevel);
    return ids;
}

// Ignores height. A positive margin widens the box on every side and a negative one shrinks it:
// with size 20 and margin -2 a point may lie up to 8 from the centre. The edge itself counts as
// inside.
bool InsideFootprint(Vector3 p, const BoxVolume& box, float margin) {
    return std::abs(p.x - box.center.x) <= box.size.x / 2 + margin &&
           std::abs(p.z - box.center.z) <= box.size.z / 2 + margin;
}

// The margin applies to the height as well, above and below the box.
bool Inside(Vector3 p, const BoxVolume& box, float margin) {
    return InsideFootprint(p, box, margin) &&
           std::abs(p.y - box.center.y) <= box.size.y / 2 + margin;
}

// Yaw and pitch of a point as the aimed rig sees it, around the player's own rotation.
struct Aim {
    // Degrees, 0 straight ahead along the local z axis and positive towards local x.
    float yaw;
    // Degrees, positive for a point below the player, because AimAt negates the height.
    float pitch;
};

Aim AimAt(const LevelData& level, Vector3 point) {
    // Undoing the player's rotation puts the point in the rig's own frame. With no rotation, a
    // player at (0, 10, 0) sees (0, 0, 10) at local (0, -10, 10), which gives yaw 0 and pitch 45.
    const Vector3 local =
        Quaternion::Inverse(level.playerRotation) * (point - level.playerPosition);
    // The horizontal distance is never negative, so the pitch stays between -90 and 90. A point
    // behind the player shows up in the yaw instead, which goes beyond 90 and fails the cone
    // check.
    const float flat = std::sqrt(local.x * local.x + local.z * local.z);
    return Aim{std::atan2(local.x, local.z) * Mathf::Rad2Deg,
               std::atan2(-local.y, flat) * Mathf::Rad2Deg};
}

TEST(ContentCheckTest, EveryPlayableLevelExistsWithWavesRouteAndBarrels) {
    const Catalogues c = Shipped();
    for (const int id : PlayableLevelIds()) {
        SCOPED_TRACE("level " + std::to_string(id));
        const LevelData* level = c.levelDataList.FindLevel(id);
        // Must be an ASSERT, since the lines below dereference the level. It ends the whole test,
        // so later ids are not looked at once one is missing.
        ASSERT_NE(level, nullptr);
        EXPECT_FALSE(c.enemyWavesList.WavesForLevel(id).empty());
        EXPECT_FALSE(level->waypoints.empty());
        EXPECT_GT(level->barrelSpawnInterval, 2.0f);
        EXPECT_GT(level->speedMultiplier, 0.0f);
        // The prefab name is the key into the scenery recipes.
        EXPECT_NE(c.sceneryRecipes.Find(level->levelPrefab), nullptr);
    }
}

TEST(ContentCheckTest, EveryWaveNamesAKnownKind) {
    const Catalogues c = Shipped();
    for (const EnemyWavesData& wave : c.enemyWavesList.enemyWaves) {
        EXPECT_NE(c.enemiesDataList.FindEnemy(wave.enemyId), nullptr)
            << "level " << wave.level << " wave " << wave.waveNumber;
        // Stricter than the parser, which accepts a count of 0.
        EXPECT_GT(wave.enemyCount, 0) << "level " << wave.level;
        // The opposite direction to the level test: there each playable level needs waves, here
        // each wave needs a level.
        EXPECT_NE(c.levelDataList.FindLevel(wave.level), nullptr) << "orphan wave";
    }
}

TEST(ContentCheckTest, KindsCoverEveryBehaviourOfTheIdTable) {
    const Catalogues c = Shipped();
    EXPECT_GE(c.enemiesDataList.enemies.size(), 16u);
    // The generic parameter lets each call pass its own lambda. One matching kind is enough for a
    // true result.
    const auto has = [&c](const auto& predicate) {
        return std::any_of(c.enemiesDataList.enemies.begin(), c.enemiesDataList.enemies.end(),
                           [&](const EnemyDataNewer& e) { return predicate(e.enemyId); });
    };
    // The six ranges from here on split all ids without gap or overlap, so an id belongs to
    // exactly one behaviour. If a boundary moves, its neighbour's range has to move with it.
    EXPECT_TRUE(has([](int id) { return id >= 2 && id <= 8; })) << "flashes red";
    EXPECT_TRUE(has([](int id) { return id < 2 || id == 9; })) << "small, no flash";
    EXPECT_TRUE(has([](int id) { return id >= 10 && id <= 12; })) << "big sound, vanishes";
    EXPECT_TRUE(has([](int id) { return id == 13 || id == 14; })) << "death animation";
    EXPECT_TRUE(has([](int id) { return id == 15; })) << "big, vanishes";
    EXPECT_TRUE(has([](int id) { return id >= 16; })) << "giants with a death animation";

    const LevelData* test = c.levelDataList.FindLevel(kTestLevel);
    ASSERT_NE(test, nullptr);
    // A set, because a kind may appear in several waves of the level and only its presence
    // matters.
    std::set<int> inTest;
    for (const EnemyWavesData& wave : c.enemyWavesList.WavesForLevel(kTestLevel)) {
        inTest.insert(wave.enemyId);
    }
    for (const EnemyDataNewer& kind : c.enemiesDataList.enemies) {
        EXPECT_TRUE(inTest.count(kind.enemyId)) << kind.enemyName << " missing from level 87";
    }
}

TEST(ContentCheckTest, EveryTrackHasAnImprovingStepForEachLevelUpToItsMaximum) {
    const Catalogues c = Shipped();
    const GameData fresh;
    // Fixes the number of tracks, so that the loop below cannot pass by having nothing to check.
    ASSERT_EQ(fresh.upgrades.size(), 8u);
    for (const UpgradeData& track : fresh.upgrades) {
        SCOPED_TRACE(track.name);
        // Level 1 comes from the new record itself; purchases fetch levels 2 to the maximum.
        int previousValue = track.nextUpgradeValue;
        int previousCost = track.nextUpgradeCost;
        for (int level = 2; level <= track.maxLevel; ++level) {
            const UpgradeLevel* step = c.upgradeList.FindStep(track.type, level);
            ASSERT_NE(step, nullptr) << "level " << level;
            // Type 3 is the one track that improves by getting smaller. Equal values fail in both
            // branches, so each step must bring a real change.
            if (track.type == 3) {
                EXPECT_LT(step->value, previousValue) << "accuracy falls, level " << level;
            } else {
                EXPECT_GT(step->value, previousValue) << "level " << level;
            }
            EXPECT_GT(step->cost, previousCost) << "level " << level;
            // Each step is compared with the one just before it. Values of 10, 12 and 11 would
            // fail at the third, although 11 is still better than the start.
            previousValue = step->value;
            previousCost = step->cost;
        }
    }
}

TEST(ContentCheckTest, ShopSellsGoldPacksAmmunitionAndRockets) {
    const Catalogues c = Shipped();
    // Starting at 0 forces the first pack to hold a positive amount, and each later id must hold
    // more than the one before.
    int previousGold = 0;
    for (int id = 1; id <= 5; ++id) {
        const ShopItem* pack = c.shopList.FindItem(id);
        ASSERT_NE(pack, nullptr) << "gold pack " << id;
        EXPECT_GT(pack->amount, previousGold) << "gold pack " << id;
        previousGold = pack->amount;
    }
    int previousAmmo = 0;
    for (int id = 6; id <= 8; ++id) {
        const ShopItem* ammo = c.shopList.FindItem(id);
        ASSERT_NE(ammo, nullptr) << "ammunition item " << id;
        EXPECT_EQ(ammo->itemName, "Ammo");
        EXPECT_GT(ammo->amount, previousAmmo);
        EXPECT_GT(ammo->cost, 0);
        previousAmmo = ammo->amount;
    }
    // The loop below passes when there are no rockets at all, so item 10 is asked for by id first.
    ASSERT_NE(c.shopList.FindItem(10), nullptr);
    for (const ShopItem& item : c.shopList.items) {
        if (item.itemId >= 10) {
            EXPECT_EQ(item.itemName, "Rocket") << "item " << item.itemId;
            EXPECT_GT(item.cost, 0) << "item " << item.itemId;
        }
    }
}

TEST(ContentCheckTest, EveryScreenFindsItsStoryAndTheSlideShowsAreNotEmpty) {
    const Catalogues c = Shipped();
    std::vector<int> ids = PlayableLevelIds();
    // Both ends of each pair are included: {70, 77} adds eight ids. Together with the 21 playable
    // levels this makes 39 stories.
    for (const auto& [first, last] : {std::pair{50, 51}, std::pair{60, 62}, std::pair{70, 77},
                                      std::pair{80, 81}, std::pair{90, 92}}) {
        for (int id = first; id <= last; ++id) {
            ids.push_back(id);
        }
    }
    for (const int id : ids) {
        EXPECT_NE(c.levelStoryList.FindStory(id), nullptr) << "story " << id;
    }
    EXPECT_GE(c.introStoryList.stories.size(), 4u);
    EXPECT_LE(c.introStoryList.stories.size(), 6u);
    EXPECT_GE(c.endingStoryList.stories.size(), 3u);
    EXPECT_LE(c.endingStoryList.stories.size(), 5u);
}

// A picture shows the dinosaurs its text names: runners on two legs are never drawn as a herd
// of four-legged and long-necked giants.
TEST(ContentCheckTest, StoriesOfRaptorsAndRunnersAreNotDrawnAsHerdsOfGiants) {
    const Catalogues c = Shipped();
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        return text;
    };
    for (const LevelStoryDataList* list :
         {&c.levelStoryList, &c.introStoryList, &c.endingStoryList}) {
        for (const LevelStoryData& story : list->stories) {
            const std::string text = lower(story.storyText);
            const bool bipeds = text.find("raptor") != std::string::npos ||
                                text.find("gallimimus") != std::string::npos ||
                                text.find("compy") != std::string::npos;
            const PictureRecipe* picture = c.pictures.Find(story.storyImage);
            if (!bipeds || !picture) {
                continue;
            }
            EXPECT_NE(picture->motif, "herd") << story.storyImage << ": " << story.storyText;
            EXPECT_NE(picture->motif, "sunrise") << story.storyImage << ": " << story.storyText;
        }
    }
}

TEST(ContentCheckTest, EveryRouteLiesInsideTheAimingConeFromThePlayer) {
    const Catalogues c = Shipped();
    for (const LevelData& level : c.levelDataList.levels) {
        SCOPED_TRACE("level " + std::to_string(level.levelId));
        // Checks both angles without stopping, so one run lists every point outside the cone.
        const auto expectAimable = [&level](Vector3 point, const std::string& what) {
            const Aim aim = AimAt(level, point);
            EXPECT_LE(std::abs(aim.yaw), kMaxYaw) << what << " " << point.ToString();
            EXPECT_LE(std::abs(aim.pitch), kMaxPitch) << what << " " << point.ToString();
        };
        // The cone's yaw range is narrower than a half turn, so the legs between aimable
        // points are aimable too.
        for (const Vector3 waypoint : level.waypoints) {
            // The two extremes of the shift are enough to test. A waypoint at (0, 0, 20) is
            // checked at (-8, 0, 12) and (7, 0, 27).
            for (const float offset : kOffsets) {
                expectAimable(waypoint + Vector3{offset, 0.0f, offset}, "waypoint");
            }
        }
        const float r = static_cast<float>(level.spawnRange);
        for (const Vector3 centre : {level.spawnPoint, level.barrelSpawnPoint}) {
            // Unlike the waypoint shift, x and z vary independently here, giving the four corners
            // of a square around each centre. A spawnRange of 5 tests offsets of (-5, -5), (-5,
            // 5), (5, -5) and (5, 5).
            for (const float dx : {-r, r}) {
                for (const float dz : {-r, r}) {
                    expectAimable(centre + Vector3{dx, 0.0f, dz}, "spawn or barrel corner");
                }
            }
        }
    }
}

TEST(ContentCheckTest, SceneryLetsWalkersEscapeAndBarrelsLand) {
    const Catalogues c = Shipped();
    for (const LevelData& level : c.levelDataList.levels) {
        SCOPED_TRACE("level " + std::to_string(level.levelId));
        const SceneryRecipe* scenery = c.sceneryRecipes.Find(level.levelPrefab);
        ASSERT_NE(scenery, nullptr);
        const BoxVolume& finish = scenery->finish;
        // A walker stops within 2 units of its shifted final point: wherever that is, it
        // must stand in the escape volume, which rests on the ground.
        const Vector3 end = level.waypoints.back();
        // The volume must start at or below the final point and reach more than 1 unit above it.
        EXPECT_LE(finish.center.y - finish.size.y / 2, end.y);
        EXPECT_GT(finish.center.y + finish.size.y / 2, end.y + 1.0f);
        for (const float offset : kOffsets) {
            // The margin of -2 allows for the walker stopping 2 units short. If a finish 20 wide
            // is centred on the final point, the limit is 8, so the offset -8 only just fits.
            EXPECT_TRUE(InsideFootprint(end + Vector3{offset, 0.0f, offset}, finish, -2.0f));
        }
        EXPECT_FALSE(Inside(level.playerPosition, finish, 1.0f)) << "a rocket would burst";
        // Barrels touching the escape volume vanish without reward.
        const float reach = static_cast<float>(level.spawnRange) + 2.0f;
        // The areas overlap only if they do so on both axes. With a spawnRange of 5 the reach is
        // 7, so a finish 20 wide needs its centre at least 17 away on x or on z.
        const bool overlaps =
            std::abs(level.barrelSpawnPoint.x - finish.center.x) < reach + finish.size.x / 2 &&
            std::abs(level.barrelSpawnPoint.z - finish.center.z) < reach + finish.size.z / 2;
        EXPECT_FALSE(overlaps) << "barrel area overlaps the escape volume";
        const BoxVolume& ground = scenery->ground;
        EXPECT_NEAR(ground.center.y + ground.size.y / 2, 0.0f, 1e-4f) << "ground top at 0";
        for (const Vector3 point : {level.barrelSpawnPoint, level.spawnPoint, end}) {
            // The same reach now keeps the points away from the edge of the ground: with a ground
            // 100 wide and a reach of 7 they may lie up to 43 from its centre.
            EXPECT_LE(std::abs(point.x - ground.center.x), ground.size.x / 2 - reach);
            EXPECT_LE(std::abs(point.z - ground.center.z), ground.size.z / 2 - reach);
        }
        // A turret is optional here because this loop covers all levels in the catalogue.
        // EveryLevelHasATurretForTheOffer demands one for the playable levels.
        if (scenery->turret) {
            EXPECT_FALSE(scenery->turret->active) << "the turret is the offer's reward";
            EXPECT_LE(Vector3::Distance(scenery->turret->position, end),
                      scenery->turret->detectionRange)
                << "the turret cannot reach the gate";
        }
    }
}

// From map level 4 on the turret is offered on every level played, replays included, so
// every level needs a turret for the advertisement to pay off.
TEST(ContentCheckTest, EveryLevelHasATurretForTheOffer) {
    const Catalogues c = Shipped();
    for (const int id : PlayableLevelIds()) {
        const LevelData* level = c.levelDataList.FindLevel(id);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(c.sceneryRecipes.Find(level->levelPrefab)->turret.has_value())
            << "level " << id;
    }
}

}  // namespace
}  // namespace dg
