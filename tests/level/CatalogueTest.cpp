/*
 * Pins down the defaults of a fresh LevelData and the lookup rules of the catalogue tables. The
 * single-entry lookups scan in table order, return the first match and give null when nothing
 * fits, while WavesForLevel collects all rows of a level. The tables are built by hand with
 * duplicates and near misses, so that a lookup by the wrong column or in the wrong order shows up.
 */
#include <gtest/gtest.h>

#include "level/EnemyData.h"
#include "level/EnemyWavesData.h"
#include "level/LevelData.h"
#include "level/LevelStoryData.h"
#include "level/ShopItem.h"
#include "level/UpgradeLevel.h"

namespace dg {
namespace {

TEST(LevelDataTest, FreshLevelHasFogOnFrom15To100AndA30DegreeZoom) {
    const LevelData level;
    EXPECT_TRUE(level.isFoggy);
    EXPECT_EQ(level.fogStartDistance, 15.0f);
    EXPECT_EQ(level.fogEndDistance, 100.0f);
    EXPECT_EQ(level.FOV, 30);
    EXPECT_EQ(level.levelId, 0);
    EXPECT_EQ(level.speedMultiplier, 0.0f);
    EXPECT_TRUE(level.waypoints.empty());
    EXPECT_TRUE(level.levelPrefab.empty());
    EXPECT_TRUE(level.skyboxMaterial.empty());
    EXPECT_EQ(level.playerRotation, Quaternion::identity());
}

TEST(CatalogueLookupTest, FirstMatchWinsOverLaterDuplicates) {
    LevelDataList levels;
    levels.levels.resize(3);
    levels.levels[0].levelId = 2;
    levels.levels[1].levelId = 3;
    levels.levels[1].baseIncome = 40;
    levels.levels[2].levelId = 3;
    levels.levels[2].baseIncome = 99;
    ASSERT_NE(levels.FindLevel(3), nullptr);
    // Compares addresses: the result must be the list's own element, at index 1, not a copy or the
    // duplicate at index 2.
    EXPECT_EQ(levels.FindLevel(3), &levels.levels[1]);
    EXPECT_EQ(levels.FindLevel(4), nullptr);

    const EnemiesDataList kinds{{{5, "first", "", 10}, {5, "second", "", 20}}};
    EXPECT_EQ(kinds.FindEnemy(5)->enemyName, "first");
    EXPECT_EQ(kinds.FindEnemy(6), nullptr);

    const LevelStoryDataList stories{{{60, "a", "first"}, {60, "b", "second"}}};
    EXPECT_EQ(stories.FindStory(60)->storyText, "first");
    EXPECT_EQ(stories.FindStory(61), nullptr);

    const ShopList shop{{{6, "Ammo", 500, 300}, {6, "Rocket", 5, 1}}};
    EXPECT_EQ(shop.FindItem(6)->itemName, "Ammo");
    EXPECT_EQ(shop.FindItem(7), nullptr);
}

TEST(CatalogueLookupTest, UpgradeStepMatchesTypeAndLevelTogether) {
    const UpgradeDataList steps{{
        {1, 1, "Ammo Damage", 2, 14, 600},
        {2, 3, "Accuracy", 2, 46, 600},
        {3, 1, "Ammo Damage", 3, 16, 700},
        {4, 1, "Ammo Damage", 3, 99, 1},
    }};
    ASSERT_NE(steps.FindStep(1, 3), nullptr);
    // Rows three and four both have type 1 and level 3; the earlier one, with 16, wins over 99.
    EXPECT_EQ(steps.FindStep(1, 3)->value, 16);
    EXPECT_EQ(steps.FindStep(3, 2)->value, 46);
    // Type 3 and level 3 both occur, but in no single row.
    EXPECT_EQ(steps.FindStep(3, 3), nullptr);
    // The second row has id 2 and level 2 but type 3, so this fails if the id is taken for the
    // type.
    EXPECT_EQ(steps.FindStep(2, 2), nullptr);
}

TEST(EnemyWavesListTest, LevelWavesKeepTableOrderWhateverTheirWaveNumbers) {
    const EnemyWavesList table{{
        {4, 3, 10, 1},
        {5, 1, 2, 7},
        {4, 1, 11, 2},
        {4, 2, 12, 3},
    }};
    const std::vector<EnemyWavesData> waves = table.WavesForLevel(4);
    ASSERT_EQ(waves.size(), 3u);
    // The wave numbers of these rows run 3, 1, 2, so sorting by them would give 11, 12, 10
    // instead.
    EXPECT_EQ(waves[0].enemyId, 10);
    EXPECT_EQ(waves[1].enemyId, 11);
    EXPECT_EQ(waves[2].enemyId, 12);
    EXPECT_TRUE(table.WavesForLevel(6).empty());
}

}  // namespace
}  // namespace dg
