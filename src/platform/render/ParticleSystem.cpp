/*
 * Runs an effect's clock: Play starts it at zero, Update advances it by game time and wraps or
 * ends it at the duration, and disabling the object stops it.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Registry.h"
#include "platform/math/Mathf.h"

namespace dg {

void ParticleSystem::Play() {
    if (playing_ || !gameObject().activeInHierarchy()) {
        return;
    }
    playing_ = true;
    time_ = 0.0f;
}

void ParticleSystem::Stop() {
    // time_ keeps its last value; the next Play resets it.
    playing_ = false;
}

void ParticleSystem::Awake() {
    // A copy of a playing effect starts idle, like any new object.
    playing_ = false;
    time_ = 0.0f;
    world().Subsystem<Registry<ParticleSystem>>().Add(*this);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Stop();
}

void ParticleSystem::Update() {
    if (!playing_) {
        return;
    }
    time_ += world().time.deltaTime;
    if (time_ < duration) {
        return;
    }
    // A looping effect without a positive duration ends here too, as there is no length to wrap
    // by.
    if (loop && duration > 0.0f) {
        // Keeps the overshoot so that loops stay in time: 5.2 with a duration of 5 goes on from
        // 0.2.
        time_ = Mathf::Repeat(time_, duration);
    } else {
        time_ = duration;
        playing_ = false;
    }
}

void ParticleSystem::OnDestroy() {
    world().Subsystem<Registry<ParticleSystem>>().Remove(*this);
}

}  // namespace dg
