/*
 * Turns the catalogues' recipes into template objects, then wires those templates into the objects
 * that run a level. BuildLevelTemplates goes first: it calls one builder per recipe and gathers
 * the results into tables looked up by recipe name and into pool descriptions looked up by tag or
 * effect name. AddLevelPlay then hands those tables to the pooler, the effects manager and the
 * spawn director it creates. Names tie the two halves together, so a dinosaur's explosion name has
 * to match the pool that LevelEffects produced for it.
 */
#include "content/assembly/LevelAssembly.h"

#include <set>

#include "level/Barrel.h"
#include "level/Enemy.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/audio/SliderScript.h"

namespace dg {
namespace assembly {
namespace {

// Each call makes a new material, so templates that pass the same material name still hold
// separate ones and can differ in colour.
MeshRenderer& AddRenderer(GameObject& obj, std::string model, std::string materialName,
                          Color color) {
    auto& renderer = obj.AddComponent<MeshRenderer>();
    renderer.model = std::move(model);
    renderer.sharedMaterial = std::make_shared<Material>(Material{std::move(materialName), color});
    return renderer;
}

// Adds another collider on every call rather than replacing one; the barrel relies on this to
// carry two. Centre and size are in the object's own space, before its scale.
BoxCollider& AddBox(GameObject& obj, Vector3 center, Vector3 size, bool isTrigger) {
    auto& box = obj.AddComponent<BoxCollider>();
    box.center = center;
    box.size = size;
    box.isTrigger = isTrigger;
    return box;
}

// A unit box scaled to the volume, so the frontend draws the volume the physics sees.
GameObject& AddVolume(World& world, GameObject& parent, const char* name, const BoxVolume& volume,
                      bool isTrigger) {
    GameObject& obj = world.CreateTemplate(name, &parent);
    obj.transform.localPosition = volume.center;
    obj.transform.localScale = volume.size;
    // The size is already in localScale, so the box stays at one unit. Passing the volume's size
    // here too would apply it twice: a ground 10 wide would collide as 100 wide.
    AddBox(obj, Vector3::zero(), Vector3::one(), isTrigger);
    return obj;
}

// The body's volume at size 1; a kind's size scales everything. It floats a little above the
// ground so that hundreds of walkers are not tested against the ground every physics step.
constexpr Vector3 kBodyCenter{0.0f, 1.0f, 0.0f};
constexpr Vector3 kBodySize{1.2f, 1.8f, 2.4f};
constexpr Vector3 kHealthBarPosition{0.0f, 2.3f, 0.0f};
// Brings the bar's 100 by 12 rect down to 1.2 by 0.144 units, as wide as the body's box.
constexpr float kHealthBarScale = 0.012f;

}  // namespace

// Lists each effect name once, in order of first appearance, because the name is the pool's key.
// Two models sharing an explosion name yield one entry, and a model with an empty name adds none.
std::vector<EffectRecipe> LevelEffects(const Catalogues& catalogues) {
    std::vector<EffectRecipe> effects;
    std::set<std::string> seen;
    for (const DinosaurModelRecipe& model : catalogues.dinosaurModels.recipes) {
        if (!model.explosionName.empty() && seen.insert(model.explosionName).second) {
            effects.push_back({model.explosionName, "explosion", 1.5f});
        }
    }
    // Taken by value because the elements of a braced list are const; the move below then empties
    // only the loop's copy.
    for (EffectRecipe fixed : {EffectRecipe{"Barrel Explosion", "barrel_explosion", 1.0f},
                               EffectRecipe{"Bullet Dirt", "dirt", 0.5f},
                               EffectRecipe{"Rocket Explosion", "rocket_explosion", 1.5f}}) {
        // A dinosaur's entry wins over a fixed one of the same name: a model exploding as "Rocket
        // Explosion" would keep the kind "explosion" for it.
        if (seen.insert(fixed.name).second) {
            effects.push_back(std::move(fixed));
        }
    }
    return effects;
}

GameObject& BuildDinosaurTemplate(World& world, const DinosaurModelRecipe& recipe) {
    GameObject& body = world.CreateTemplate(recipe.name);
    body.tag = "Enemy";
    AddRenderer(body, std::string(kDinosaurModelPrefix) + recipe.name, recipe.shape,
                recipe.bodyColor);
    auto& animator = body.AddComponent<Animator>();
    animator.controller = "dinosaur";
    animator.SetBool("isWalking", true);
    auto& rb = body.AddComponent<Rigidbody>();
    // Kinematic and without gravity, so the body is not pulled down onto the ground that its box
    // is meant to float above.
    rb.isKinematic = true;
    rb.useGravity = false;
    AddBox(body, kBodyCenter, kBodySize, true);

    GameObject& bar = world.CreateTemplate(kHealthBarName, &body);
    bar.transform.localPosition = kHealthBarPosition;
    bar.transform.localScale = Vector3::one() * kHealthBarScale;
    auto& rect = bar.AddComponent<RectTransform>();
    rect.sizeDelta = {100.0f, 12.0f};
    bar.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    auto& slider = bar.AddComponent<Slider>();
    slider.interactable = false;
    bar.AddComponent<SliderScript>();
    bar.SetActive(false);  // shown at the first hit

    auto& enemy = body.AddComponent<Enemy>();
    // The key of the effect pool, equal to the name LevelEffects collected from this same recipe.
    enemy.explosionName = recipe.explosionName;
    return body;
}

GameObject& BuildSceneryTemplate(World& world, const SceneryRecipe& recipe) {
    // At the origin, unturned: the recipe's positions are the scene's.
    GameObject& root = world.CreateTemplate(recipe.name);
    GameObject& ground = AddVolume(world, root, "Ground", recipe.ground, false);
    AddRenderer(ground, "ground", "ground", recipe.groundColor);

    for (const PropRecipe& prop : recipe.props) {
        GameObject& obj = world.CreateTemplate(prop.kind, &root);
        obj.transform.localPosition = prop.position;
        obj.transform.localRotation = prop.rotation;
        // The scale stretches the box below as well. That box runs from 0 to 1 in height, so a y
        // scale of 3 gives a collider from the prop's position to 3 units above it.
        obj.transform.localScale = prop.scale;
        AddRenderer(obj, std::string(kPropModelPrefix) + prop.kind, prop.kind, prop.color);
        // Solid, so shots that miss make dirt on them.
        AddBox(obj, {0.0f, 0.5f, 0.0f}, Vector3::one(), false);
    }

    GameObject& finish = AddVolume(world, root, kFinishName, recipe.finish, true);
    finish.tag = "Finish";

    // Without a turret recipe no such object exists at all, which differs from one that is present
    // but inactive.
    if (recipe.turret) {
        GameObject& turret = world.CreateTemplate(kTurretName, &root);
        turret.transform.localPosition = recipe.turret->position;
        turret.transform.localRotation = recipe.turret->rotation;
        AddRenderer(turret, "turret", "turret", Color{0.55f, 0.58f, 0.62f, 1.0f});
        turret.SetActive(recipe.turret->active);
    }
    return root;
}

GameObject& BuildBarrelTemplate(World& world) {
    GameObject& barrel = world.CreateTemplate(kBarrelPoolTag);
    barrel.tag = "Bonus";
    AddRenderer(barrel, "barrel", "barrel", Color{0.75f, 0.35f, 0.12f, 1.0f});
    barrel.AddComponent<Animator>().controller = "barrel";
    auto& rb = barrel.AddComponent<Rigidbody>();
    rb.mass = 1.0f;
    rb.useGravity = true;
    // Solid to land on the ground; the larger trigger around it catches the shots.
    AddBox(barrel, {0.0f, 0.55f, 0.0f}, {0.8f, 1.1f, 0.8f}, false);
    // Reaches 0.2 past the solid box on every side: 1.2 against 0.8 across, and -0.2 to 1.3
    // against 0 to 1.1 in height.
    AddBox(barrel, {0.0f, 0.55f, 0.0f}, {1.2f, 1.5f, 1.2f}, true);
    barrel.AddComponent<Barrel>();
    return barrel;
}

GameObject& BuildPickupTemplate(World& world, const std::string& tag, const std::string& model) {
    GameObject& pickup = world.CreateTemplate(tag);
    AddRenderer(pickup, model, model, Color::yellow());
    pickup.AddComponent<Animator>().controller = "pickup";
    return pickup;
}

// Plays once as it wakes and does not loop. The recipe's pool size is not applied here;
// BuildLevelTemplates passes it to the pool.
GameObject& BuildEffectTemplate(World& world, const EffectRecipe& recipe) {
    GameObject& effect = world.CreateTemplate(recipe.name);
    auto& particles = effect.AddComponent<ParticleSystem>();
    particles.effect = recipe.kind;
    particles.duration = recipe.duration;
    particles.loop = false;
    particles.playOnAwake = true;
    return effect;
}

}  // namespace assembly

// Every call creates a fresh set of templates in the world, and the returned tables only refer to
// them.
LevelTemplates BuildLevelTemplates(World& world, const Catalogues& catalogues) {
    LevelTemplates t;
    for (const SceneryRecipe& recipe : catalogues.sceneryRecipes.recipes) {
        t.scenery.emplace(recipe.name, &assembly::BuildSceneryTemplate(world, recipe));
    }
    for (const DinosaurModelRecipe& recipe : catalogues.dinosaurModels.recipes) {
        t.dinosaurs.emplace(recipe.name, &assembly::BuildDinosaurTemplate(world, recipe));
    }
    GameObject& barrel = assembly::BuildBarrelTemplate(world);
    t.barrel = &barrel;
    // The pool and the director share this one barrel template, the director receiving it through
    // t.barrel.
    t.objectPools.push_back({assembly::kBarrelPoolTag, &barrel, assembly::kBarrelPoolSize});
    for (const auto& [tag, model] :
         {std::pair{"Gold_Bonus", "pickup/gold"}, std::pair{"Ammo_Bonus", "pickup/ammo"},
          std::pair{"Rocket_Bonus", "pickup/rocket"}}) {
        t.objectPools.push_back(
            {tag, &assembly::BuildPickupTemplate(world, tag, model), assembly::kPickupPoolSize});
    }
    for (const assembly::EffectRecipe& recipe : assembly::LevelEffects(catalogues)) {
        t.effectPools.push_back(
            {recipe.name, &assembly::BuildEffectTemplate(world, recipe), recipe.poolSize});
    }
    return t;
}

LevelPlayObjects AddLevelPlay(World& world, std::shared_ptr<const Catalogues> catalogues,
                              const LevelTemplates& templates, GameObject* player) {
    LevelPlayObjects out;
    out.pooler = &world.CreateObject("Object Pooler").AddComponent<ObjectPooler>();
    // Assigned once the component exists, so code running inside AddComponent cannot count on
    // these pools.
    out.pooler->pools = templates.objectPools;
    out.effects = &world.CreateObject("Effects Manager").AddComponent<EffectsManager>();
    out.effects->effectPools = templates.effectPools;
    out.targetPointMarker = &world.CreateObject("Target Point");

    auto& director = world.CreateObject("Spawn Manager").AddComponent<SpawnManagerNew>();
    // Points at a member of the catalogues while sharing ownership of the whole, so nothing is
    // copied and the catalogues live as long as the director holds any of its three lists. The
    // catalogues must not be null.
    director.levelDataList =
        std::shared_ptr<const LevelDataList>(catalogues, &catalogues->levelDataList);
    director.enemiesDataList =
        std::shared_ptr<const EnemiesDataList>(catalogues, &catalogues->enemiesDataList);
    director.enemyWavesList =
        std::shared_ptr<const EnemyWavesList>(catalogues, &catalogues->enemyWavesList);
    director.levelPrefabs = templates.scenery;
    director.enemyPrefabs = templates.dinosaurs;
    director.barrelPrefab = templates.barrel;
    director.player = player;
    director.targetPointMarker = out.targetPointMarker;
    out.director = &director;
    return out;
}

}  // namespace dg
