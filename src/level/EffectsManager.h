#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {

// Every copy of an effect is playing; the caller decides whether that matters.
class EffectPoolExhausted : public std::runtime_error {
  public:
    explicit EffectPoolExhausted(const std::string& effectName)
        : std::runtime_error("Every copy of the effect " + effectName + " is playing."),
          effectName_(effectName) {}
    const std::string& effectName() const { return effectName_; }

  private:
    std::string effectName_;
};

// Particle effects kept ready under their names. Effects are lent: a copy is unavailable
// until it has finished playing, so the pool size caps how many of one effect play at once.
class EffectsManager : public Behaviour<EffectsManager> {
  public:
    struct EffectPool {
        std::string effectName;
        Ref<GameObject> effectPrefab;  // a template with a ParticleSystem on its root
        int poolSize = 10;
    };

    std::vector<EffectPool> effectPools;

    void Awake() override;

    // Rebuilds the pools for the level about to start; whatever the previous level's pools
    // held, idle or playing, is destroyed first.
    void StartLevel(int levelId);
    void EndLevel();

    // Plays a copy of the effect; null for an unknown name. Throws EffectPoolExhausted when
    // every copy is playing.
    GameObject* SpawnEffect(const std::string& effectName, Vector3 position, Quaternion rotation);
    // The same without a warning or a throw, for a caller that meets a full pool often (a
    // crowd's hits, each kicking up dirt): whether a copy plays, or why not.
    enum class Spawn { Played, Unknown, AllPlaying };
    Spawn TrySpawnEffect(std::string_view effectName, Vector3 position, Quaternion rotation);

    size_t IdleCount(const std::string& effectName) const;
    size_t ActiveCount() const { return activeEffects.size(); }

  private:
    // Drops the copies destroyed behind the pool's back; whether one is left to play.
    static bool HasIdle(std::deque<Ref<GameObject>>& queue);
    // Plays the next copy of a queue that has one.
    GameObject& Play(std::deque<Ref<GameObject>>& queue, const std::string& effectName,
                     Vector3 position, Quaternion rotation);
    Routine ReturnEffect(Ref<GameObject> effect, float duration);
    void DestroyEverything();

    bool duplicate_ = false;  // a second manager in the scene; it does nothing
    std::unordered_map<std::string, std::deque<Ref<GameObject>>> effectPoolDictionary;
    std::vector<Ref<GameObject>> activeEffects;
    struct LastAsked {
        LastAsked() = default;
        // A copy of the manager has a dictionary of its own.
        LastAsked(const LastAsked& /*other*/) {}
        LastAsked& operator=(const LastAsked&) = delete;
        std::string name;
        std::deque<Ref<GameObject>>* queue = nullptr;  // in the dictionary, null for none
    };
    LastAsked lastAsked_;  // what TrySpawnEffect found last
};

}  // namespace dg
