#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class Rigidbody;

// A bonus barrel dropped over the level. It hides one reward, drawn every time the pool hands
// it out; shooting it (or a rocket blast) collects the reward.
class Barrel : public Behaviour<Barrel> {
  public:
    enum class RewardType { Gold = 0, Ammo = 1, Rockets = 2, PowerUp = 3 };

    static constexpr std::array<const char*, 4> PowerUpNames{"Higher Damage", "Increased RPM",
                                                             "Super Accuracy", "Super Hero"};
    static constexpr float InitialPush = 4.0f;
    static constexpr float GoldMultiplier = 3.0f;
    static constexpr float MessageSeconds = 2.0f;
    static constexpr float PowerUpMessageSeconds = 7.0f;

    RewardType rewardType = RewardType::Gold;
    int ammoMultiplier = 2;
    int rocketAmount = 1;
    std::string powerUpType;

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

    void Collect();

    Rigidbody* rb() const { return rb_.get(); }

  private:
    Ref<Rigidbody> rb_;
};

}  // namespace dg
