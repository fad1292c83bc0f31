#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "content/Catalogues.h"
#include "content/ContentError.h"

namespace dg {

// The files of the data folder, one per asset (data/README.md describes them).
namespace content_files {
inline constexpr std::string_view kLevels = "levels.json";
inline constexpr std::string_view kEnemies = "enemies.json";
inline constexpr std::string_view kWaves = "waves.json";
inline constexpr std::string_view kStories = "stories.json";
inline constexpr std::string_view kShop = "shop.json";
inline constexpr std::string_view kUpgrades = "upgrades.json";
inline constexpr std::string_view kIntro = "intro.json";
inline constexpr std::string_view kEnding = "ending.json";
inline constexpr std::string_view kScenery = "scenery.json";
inline constexpr std::string_view kDinosaurs = "dinosaurs.json";
inline constexpr std::string_view kSkies = "skies.json";
inline constexpr std::string_view kPictures = "pictures.json";
}  // namespace content_files

// Reads and checks every file of the data folder; throws ContentError on the first mistake,
// and the program refuses to start rather than run on broken content.
Catalogues LoadCatalogues(const std::filesystem::path& dataDir);

// One file's text each; `file` names it in errors. Used by LoadCatalogues and by tests.
LevelDataList ParseLevels(std::string_view text, const std::string& file);
EnemiesDataList ParseEnemies(std::string_view text, const std::string& file);
EnemyWavesList ParseWaves(std::string_view text, const std::string& file);
// The level stories and the intro and ending slides share one layout.
LevelStoryDataList ParseStories(std::string_view text, const std::string& file);
ShopList ParseShop(std::string_view text, const std::string& file);
UpgradeDataList ParseUpgrades(std::string_view text, const std::string& file);
SceneryRecipeList ParseScenery(std::string_view text, const std::string& file);
DinosaurModelRecipeList ParseDinosaurs(std::string_view text, const std::string& file);
SkyRecipeList ParseSkies(std::string_view text, const std::string& file);
PictureRecipeList ParsePictures(std::string_view text, const std::string& file);

// Every template name must name a recipe: a level's scenery and sky, a kind's body, a
// slide's picture. Throws ContentError naming the referring entry.
void CheckReferences(const Catalogues& catalogues);

}  // namespace dg
