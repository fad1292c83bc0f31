#pragma once

#include "content/Catalogues.h"
#include "content/assembly/LevelAssembly.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace dg {

class Button;
class Camera;
class ColliderUpdate;
class CombinedAimingAndFiring;
class FullScreenPass;
class MachineGun;
class PowerupManager;
class Text;
class ZoomToggle;

// What a scene file would hold for the weapons: the projectile templates and their pools, the
// turret's behaviour on the scenery templates, the player's gun rig, the hit-box updater and
// the power-up manager.
namespace weapons {

// The dinosaurs' collision layer, which the turret searches, and the bullets'; neither
// meets its own kind.
inline constexpr int kEnemyLayer = 8;
inline constexpr int kBulletLayer = 9;
inline constexpr int kBulletPoolSize = 60;
inline constexpr int kTracerPoolSize = 30;
inline constexpr int kRocketPoolSize = 6;
// Hit boxes are sized in the projectile's own units; these scales make the starting boxes
// about as long as the models the frontend draws.
inline constexpr float kBulletScale = 0.1f;
inline constexpr float kRocketScale = 0.15f;
inline constexpr const char* kFirePointName = "Fire Point";
inline constexpr float kPowerupTintOpacity = 0.22f;

}  // namespace weapons

struct ProjectileTemplates {
    Ref<GameObject> bullet;        // pool "Bullet"
    Ref<GameObject> tracerBullet;  // pool "Tracer Bullet"
    Ref<GameObject> rocket;        // pool "Rocket"
};

// Builds the projectile templates and appends their pools to the level's; puts the dinosaur
// templates on the enemy layer and the bullets on theirs, neither meeting its own; gives every
// scenery's "TURRET" a Turret with its recipe's range. Call after BuildLevelTemplates and before
// AddLevelPlay, which copies the pool list.
ProjectileTemplates AddWeaponTemplates(World& world, LevelTemplates& templates,
                                       const Catalogues& catalogues);

// The player's rig under `player`, the object the level director places and turns:
//   player / "Aim"          CombinedAimingAndFiring; turns within the cone
//   player / "Aim" / "Main Camera"   Camera (tagged "MainCamera") and ZoomToggle
//   player / "Aim" / "Fire Point"    where projectiles leave
//   player / "Gun"          MachineGun and the gun model, following the aim
// The controls are optional: a rocket button launches, a zoom button toggles the zoom. The
// fire control is held, so it is bound by whoever turns presses into ToggleIsShooting.
struct GunRig {
    GameObject* aim = nullptr;
    CombinedAimingAndFiring* aiming = nullptr;
    Camera* camera = nullptr;
    ZoomToggle* zoom = nullptr;
    GameObject* firePoint = nullptr;
    MachineGun* gun = nullptr;
};
GunRig BuildGunRig(World& world, GameObject& player, Button* rocketButton = nullptr,
                   Button* zoomButton = nullptr);

// Keeps the projectile templates' hit boxes and the explosion's scale in step with the
// record. Call after the game manager exists.
ColliderUpdate& AddColliderUpdate(World& world, const ProjectileTemplates& projectiles,
                                  const LevelTemplates& templates);

// The power-up manager and the full-screen wash it switches; the running power-up's name and
// remaining time go to `statusText` when one is given.
PowerupManager& AddPowerupManager(World& world, Text* statusText = nullptr);

}  // namespace dg
