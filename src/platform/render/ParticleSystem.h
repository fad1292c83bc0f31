#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace dg {

// An effect that plays for `duration` seconds of game time; the frontend draws the kind
// named by `effect` from `time()`, so a paused game freezes it.
class ParticleSystem : public Behaviour<ParticleSystem> {
  public:
    std::string effect;
    float duration = 5.0f;
    bool loop = true;
    // Pooled effects start by being activated.
    bool playOnAwake = true;

    // Starts from the beginning; an effect already playing carries on.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool playing_ = false;
    float time_ = 0.0f;
};

}  // namespace dg
