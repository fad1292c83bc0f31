#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class GameObject;

// Lengthens the projectiles' hit boxes along their flight as their speeds are upgraded, so a
// fast projectile cannot step over a target between two physics steps, and scales the
// explosion visual with the blast radius. It writes to the templates: copies the pools make
// at the next level start carry the new sizes.
class ColliderUpdate : public Behaviour<ColliderUpdate> {
  public:
    static constexpr int BoxWidth = 2;
    static constexpr int SpeedPerUnitOfLength = 20;
    static constexpr int MinLength = 4;
    static constexpr int MaxLength = 20;

    // Integer division, remainder dropped, then held within [MinLength, MaxLength].
    static int BoxLength(int speed);

    void Awake() override;

    void UpdateBoxColliders();
    void UpdateExplosionSize();

    std::vector<Ref<GameObject>> bulletPrefabs;  // long along their own y axis
    Ref<GameObject> rocketPrefab;                // long along its own z axis
    Ref<GameObject> rocketExplosion;
};

}  // namespace dg
