#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Catalogues.h"
#include "level/EffectsManager.h"
#include "level/ObjectPooler.h"
#include "level/SpawnManagerNew.h"
#include "platform/engine/World.h"

namespace dg {

// What a scene file would hold for level play: the templates of scenery, dinosaur bodies,
// barrels, pick-ups and effects, built from the catalogues' recipes, and the pool and director
// objects that use them.
//
// Model names (MeshRenderer::model) the frontend draws:
//   "dinosaur/<dinosaur recipe name>", "prop/<prop kind>", "ground", "finish", "turret",
//   "barrel", "pickup/gold", "pickup/ammo", "pickup/rocket".
// Effect kinds (ParticleSystem::effect): "explosion", "barrel_explosion", "dirt",
// "rocket_explosion".
namespace assembly {

inline constexpr std::string_view kDinosaurModelPrefix = "dinosaur/";
inline constexpr std::string_view kPropModelPrefix = "prop/";
inline constexpr const char* kHealthBarName = "Health Bar";
inline constexpr const char* kFinishName = "Finish";
inline constexpr const char* kTurretName = "TURRET";
inline constexpr const char* kBarrelPoolTag = "BonusBarrel";
inline constexpr int kBarrelPoolSize = 6;
inline constexpr int kPickupPoolSize = 4;
inline constexpr int kEffectPoolSize = 10;

// One pooled effect: its name (the key callers use), what the frontend draws and how long
// one play lasts.
struct EffectRecipe {
    std::string name;
    std::string kind;
    float duration = 1.0f;
    int poolSize = kEffectPoolSize;
};

// Every effect a level plays: each dinosaur's death effect, the barrel explosion, the dirt
// of a bullet's impact and the rocket's explosion.
std::vector<EffectRecipe> LevelEffects(const Catalogues& catalogues);

GameObject& BuildDinosaurTemplate(World& world, const DinosaurModelRecipe& recipe);
GameObject& BuildSceneryTemplate(World& world, const SceneryRecipe& recipe);
GameObject& BuildBarrelTemplate(World& world);
GameObject& BuildPickupTemplate(World& world, const std::string& tag, const std::string& model);
GameObject& BuildEffectTemplate(World& world, const EffectRecipe& recipe);

}  // namespace assembly

// Every template level play needs, each built once per world.
struct LevelTemplates {
    TemplateTable scenery;    // by scenery recipe name (LevelData::levelPrefab)
    TemplateTable dinosaurs;  // by dinosaur recipe name (EnemyDataNewer::enemyPrefab)
    Ref<GameObject> barrel;
    // Barrels and pick-ups; the weapons add their projectiles' pools.
    std::vector<ObjectPooler::Pool> objectPools;
    std::vector<EffectsManager::EffectPool> effectPools;
};

LevelTemplates BuildLevelTemplates(World& world, const Catalogues& catalogues);

// The level-play objects of the scene.
struct LevelPlayObjects {
    ObjectPooler* pooler = nullptr;
    EffectsManager* effects = nullptr;
    SpawnManagerNew* director = nullptr;
    GameObject* targetPointMarker = nullptr;
};

// Creates the pools and the director, in that order: the pools subscribe to the hub when they
// are created and the director before its first frame, so a level start rebuilds the pools
// before the level is set up. Call after the game manager exists.
LevelPlayObjects AddLevelPlay(World& world, std::shared_ptr<const Catalogues> catalogues,
                              const LevelTemplates& templates, GameObject* player);

}  // namespace dg
