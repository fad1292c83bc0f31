/*
 * Builds the weapon objects in code and wires them together before play. AddWeaponTemplates runs
 * ahead of AddColliderUpdate, which takes the ProjectileTemplates it returns; the pools it appends
 * refer to those same template objects. BuildGunRig and AddPowerupManager need no templates, only
 * live objects and optional interface controls. Where a component must find its fields set when it
 * wakes, its object is created, switched off, filled in and only then switched on.
 */
#include "content/assembly/WeaponsAssembly.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FullScreenPass.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "weapons/Bullet.h"
#include "weapons/ColliderUpdate.h"
#include "weapons/CombinedAimingAndFiring.h"
#include "weapons/FollowPlayer.h"
#include "weapons/MachineGun.h"
#include "weapons/PowerupManager.h"
#include "weapons/Rocket.h"
#include "weapons/Turret.h"
#include "weapons/ZoomToggle.h"

namespace dg {
namespace {

// Used under two parents, the aim for the fire point and the gun for the muzzle flash, so the
// flash sits where shots leave as long as the gun matches the aim's pose.
constexpr Vector3 kFirePointOffset{0.0f, -0.12f, 0.6f};
constexpr Vector3 kTurretFirePoint{0.0f, 1.2f, 0.7f};

// The model sits on a child scaled back up, so the root's scale sizes only the hit box.
void AddModel(World& world, GameObject& root, const char* model, float rootScale) {
    GameObject& child = world.CreateTemplate("Model", &root);
    // The two scales cancel: a bullet's root at 0.1 gets a child at 10, so the model is drawn at
    // 1. rootScale must not be zero.
    child.transform.localScale = Vector3::one() * (1.0f / rootScale);
    auto& renderer = child.AddComponent<MeshRenderer>();
    renderer.model = model;
    renderer.sharedMaterial = std::make_shared<Material>(Material{model, Color::white()});
}

// boxSize is in the root's own units, so the hit box in the world is boxSize times scale: a
// bullet's 2 x 4 x 2 at 0.1 comes to 0.2 x 0.4 x 0.2, a rocket's 2 x 2 x 4 at 0.15 to 0.3 x 0.3 x
// 0.6.
GameObject& BuildProjectile(World& world, const char* name, const char* tag, const char* model,
                            float scale, Vector3 boxSize) {
    GameObject& root = world.CreateTemplate(name);
    root.tag = tag;
    root.transform.localScale = Vector3::one() * scale;
    auto& body = root.AddComponent<Rigidbody>();
    // Shots fly straight; the bot's lead is worked out for a straight line at constant speed and
    // would miss if they dropped.
    body.useGravity = false;
    body.mass = 1.0f;  // so a launch impulse is the launch speed
    auto& box = root.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = boxSize;
    AddModel(world, root, model, scale);
    return root;
}

// Plain and tracer bullets differ only in name here. Sharing the layer lets one ignore rule cover
// both, tracer against plain included.
GameObject& BuildBulletTemplate(World& world, const char* name) {
    GameObject& bullet =
        BuildProjectile(world, name, "Bullet", "bullet", weapons::kBulletScale, {2.0f, 4.0f, 2.0f});
    bullet.layer = weapons::kBulletLayer;
    bullet.AddComponent<Bullet>();
    return bullet;
}

// Takes the first recipe that has both the name and a turret, passing over a namesake without one.
// With no match, a temporary Turret supplies the class's default range.
float TurretRange(const Catalogues& catalogues, const std::string& sceneryName) {
    for (const SceneryRecipe& recipe : catalogues.sceneryRecipes.recipes) {
        if (recipe.name == sceneryName && recipe.turret) {
            return recipe.turret->detectionRange;
        }
    }
    return Turret{}.detectionRange;
}

}  // namespace

// Run it once per LevelTemplates: a second run would append the three pools again, although
// turrets already fitted are skipped.
ProjectileTemplates AddWeaponTemplates(World& world, LevelTemplates& templates,
                                       const Catalogues& catalogues) {
    ProjectileTemplates out;
    out.bullet = &BuildBulletTemplate(world, "Bullet");
    out.tracerBullet = &BuildBulletTemplate(world, "Tracer Bullet");
    GameObject& rocket = BuildProjectile(world, "Rocket", "Untagged", "rocket",
                                         weapons::kRocketScale, {2.0f, 2.0f, 4.0f});
    rocket.AddComponent<Rocket>();
    out.rocket = &rocket;
    templates.objectPools.push_back({"Bullet", out.bullet, weapons::kBulletPoolSize});
    templates.objectPools.push_back({"Tracer Bullet", out.tracerBullet, weapons::kTracerPoolSize});
    templates.objectPools.push_back({"Rocket", out.rocket, weapons::kRocketPoolSize});

    for (const auto& [name, dinosaur] : templates.dinosaurs) {
        if (GameObject* body = dinosaur.get()) {
            body->layer = weapons::kEnemyLayer;
        }
    }
    // No handler cares when two bullets or two dinosaurs touch: in a crowd those pairs would
    // be most of what the physics tests.
    PhysicsWorld& physics = world.Subsystem<PhysicsWorld>();
    physics.IgnoreLayerCollision(weapons::kBulletLayer, weapons::kBulletLayer);
    physics.IgnoreLayerCollision(weapons::kEnemyLayer, weapons::kEnemyLayer);
    for (const auto& [name, scenery] : templates.scenery) {
        GameObject* root = scenery.get();
        GameObject* turret = root ? root->FindDescendant(assembly::kTurretName) : nullptr;
        // Skips empty entries, scenery without a turret, and turrets that already have the
        // behaviour, which would otherwise gain a second fire point.
        if (!turret || turret->GetComponent<Turret>()) {
            continue;
        }
        GameObject& point = world.CreateTemplate(weapons::kFirePointName, turret);
        point.transform.localPosition = kTurretFirePoint;
        auto& behaviour = turret->AddComponent<Turret>();
        behaviour.detectionRange = TurretRange(catalogues, name);
        // A bit mask, not a layer index: layer 8 becomes 1 << 8 = 256, while the dinosaurs' own
        // layer field holds plain 8.
        behaviour.enemyLayer = 1 << weapons::kEnemyLayer;
    }
    return out;
}

GunRig BuildGunRig(World& world, GameObject& player, Button* rocketButton, Button* zoomButton) {
    GunRig rig;
    GameObject& aim = world.CreateObject("Aim", &player);
    rig.aim = &aim;
    rig.aiming = &aim.AddComponent<CombinedAimingAndFiring>();

    // Created switched off: the zoom listens to its button from its Awake, so the button must
    // be set first.
    GameObject& cameraObject = world.CreateObject("Main Camera", &aim);
    cameraObject.tag = "MainCamera";
    cameraObject.SetActive(false);
    rig.camera = &cameraObject.AddComponent<Camera>();
    rig.zoom = &cameraObject.AddComponent<ZoomToggle>();
    rig.zoom->playerCamera = rig.camera;
    rig.zoom->zoomButton = zoomButton;
    // Start at the zoomed-out view, so the camera and the zoom agree from the first frame.
    rig.camera->fieldOfView = rig.zoom->zoomedOutFOV;
    cameraObject.SetActive(true);

    GameObject& firePoint = world.CreateObject(weapons::kFirePointName, &aim);
    firePoint.transform.localPosition = kFirePointOffset;
    rig.firePoint = &firePoint;

    GameObject& gunObject = world.CreateObject("Gun", &player);
    // Off until the MachineGun has all its references. The flash below it stays inactive too, so
    // playOnAwake is cleared before the particles can wake.
    gunObject.SetActive(false);
    auto& renderer = gunObject.AddComponent<MeshRenderer>();
    renderer.model = "gun";
    renderer.sharedMaterial = std::make_shared<Material>(Material{"gun", Color::white()});
    gunObject.AddComponent<Animator>().controller = "gun";
    // The field takes the aim, not the player's root: the gun is the aim's sibling and would not
    // turn with it otherwise.
    gunObject.AddComponent<FollowPlayer>().player = &aim;
    GameObject& flash = world.CreateObject("Muzzle Flash", &gunObject);
    flash.transform.localPosition = kFirePointOffset;
    auto& particles = flash.AddComponent<ParticleSystem>();
    particles.effect = "muzzle_flash";
    particles.loop = true;
    particles.playOnAwake = false;
    rig.gun = &gunObject.AddComponent<MachineGun>();
    rig.gun->firePoint = &firePoint;
    rig.gun->muzzle = &flash;
    rig.gun->gunTransform = &gunObject;
    rig.gun->fireEffect = &particles;
    rig.gun->rocketButton = rocketButton;
    gunObject.SetActive(true);
    if (rocketButton) {
        // The listener copies this pointer because rig is a local that ends with the call.
        MachineGun* gun = rig.gun;
        rocketButton->onClick.AddListener(*gun, [gun] { gun->LaunchRocket(); });
    }
    return rig;
}

// The object stays off until the templates are filled in, so the component does not wake with
// empty fields.
ColliderUpdate& AddColliderUpdate(World& world, const ProjectileTemplates& projectiles,
                                  const LevelTemplates& templates) {
    GameObject& obj = world.CreateObject("Collider Update");
    obj.SetActive(false);
    auto& update = obj.AddComponent<ColliderUpdate>();
    update.bulletPrefabs = {projectiles.bullet, projectiles.tracerBullet};
    update.rocketPrefab = projectiles.rocket;
    // If several pools share the name, the last one wins; if none has it, rocketExplosion keeps
    // its default.
    for (const EffectsManager::EffectPool& effect : templates.effectPools) {
        if (effect.effectName == "Rocket Explosion") {
            update.rocketExplosion = effect.effectPrefab;
        }
    }
    obj.SetActive(true);
    return update;
}

// The tint is built first, on an object of its own, so the manager can be pointed at it. A null
// statusText is passed on as it is.
PowerupManager& AddPowerupManager(World& world, Text* statusText) {
    auto& tint = world.CreateObject("Power-up Tint").AddComponent<FullScreenPass>();
    // A wash of the power-up's colour: the dinosaurs must stay in sight for its 7 s.
    tint.opacity = weapons::kPowerupTintOpacity;
    auto& manager = world.CreateObject("Powerup Manager").AddComponent<PowerupManager>();
    manager.fullScreenFeature = &tint;
    manager.statusText = statusText;
    return manager;
}

}  // namespace dg
