#pragma once

#include "content/Recipes.h"
#include "level/EnemyData.h"
#include "level/EnemyWavesData.h"
#include "level/LevelData.h"
#include "level/LevelStoryData.h"
#include "level/ShopItem.h"
#include "level/UpgradeLevel.h"

namespace dg {

// Everything the game reads from data/: the six catalogues, the intro and ending slides and
// the recipes their template names refer to. Loaded once at start-up and never written.
struct Catalogues {
    LevelDataList levelDataList;
    EnemiesDataList enemiesDataList;
    EnemyWavesList enemyWavesList;
    LevelStoryDataList levelStoryList;
    ShopList shopList;
    UpgradeDataList upgradeList;
    LevelStoryDataList introStoryList;
    LevelStoryDataList endingStoryList;
    SceneryRecipeList sceneryRecipes;
    DinosaurModelRecipeList dinosaurModels;
    SkyRecipeList skies;
    PictureRecipeList pictures;
};

}  // namespace dg
