#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class GameObject;

// A pooled bullet. It carries no damage: an enemy it touches takes the record's ammunition
// damage, a barrel it touches is collected. The bullet itself only kicks up dirt.
class Bullet : public Behaviour<Bullet> {
  public:
    void OnTriggerEnter(Collider& other) override;

    Ref<GameObject> destructionParticleEffect;
};

}  // namespace dg
