#pragma once

#include <string>

namespace dg {

class GameData;
class GameObject;
class World;

// The shot both the player's gun and the turret fire: a pooled bullet at the fire point,
// turned so that its own y axis lies along the unspread firing direction, thrown by an
// impulse along the fire point's forward axis plus a random offset in a cube of side 2 ×
// accuracySpread. The caller owns the bullet's delayed deactivation.
namespace bullet_shot {

inline constexpr float LifeSeconds = 2.0f;
// Projectile models are authored along z; a bullet flies along its own y.
inline constexpr float PitchToFlightAxis = 90.0f;

// The bullet taken from the pool `tag`, or null when there is no pooler or no such pool.
GameObject* Fire(World& world, const std::string& tag, const GameObject& firePoint,
                 const GameData& record);

}  // namespace bullet_shot
}  // namespace dg
