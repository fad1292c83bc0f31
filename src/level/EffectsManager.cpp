/*
 * Keeps a queue of inactive, ready-made objects for each effect name and lends them out while
 * their particles run. Level start fills the queues. Both spawn calls check for an idle copy, then
 * move it from its queue to activeEffects, and a routine started at that moment brings it back
 * after the effect's duration. Before the first level start no name is known, so spawning plays
 * nothing.
 */
#include "level/EffectsManager.h"

#include <algorithm>

#include "core/GameEventManager.h"
#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"

namespace dg {

void EffectsManager::Awake() {
    // A second manager leaves before subscribing, so one level event never builds two sets of
    // pools.
    if (world().Instance<EffectsManager>()) {
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    world().SetInstance(this);
    auto& hub = GameEventManager::Of(world());
    hub.OnLevelStart.Subscribe(*this, [this](int levelId) { StartLevel(levelId); });
    hub.OnLevelEnd.Subscribe(*this, [this] { EndLevel(); });
    activeEffects.clear();
}

void EffectsManager::DestroyEverything() {
    // Returns still pending belong to the pools being thrown away.
    StopAllRoutines();
    // A playing copy has been popped from its queue, so the queues alone would miss it.
    for (const auto& ref : activeEffects) {
        if (GameObject* o = ref.get()) {
            world().Destroy(*o);
        }
    }
    activeEffects.clear();
    for (auto& [name, queue] : effectPoolDictionary) {
        for (const auto& ref : queue) {
            if (GameObject* o = ref.get()) {
                world().Destroy(*o);
            }
        }
    }
    effectPoolDictionary.clear();
    // The remembered pointer leads into the dictionary just cleared. Nulling it is enough, since
    // TrySpawnEffect tests it before the remembered name.
    lastAsked_.queue = nullptr;
}

void EffectsManager::StartLevel(int /*levelId*/) {
    if (duplicate_) {
        return;
    }
    DestroyEverything();
    for (const EffectPool& pool : effectPools) {
        if (effectPoolDictionary.contains(pool.effectName)) {
            world().log.Warning("Effect with name " + pool.effectName +
                                " is configured more than once; only the first is used.");
            continue;
        }
        std::deque<Ref<GameObject>> queue;
        if (const GameObject* prefab = pool.effectPrefab.get()) {
            // A size of zero, like a missing prefab, still registers the name with an empty queue:
            // SpawnEffect then throws and TrySpawnEffect answers AllPlaying, rather than treating
            // the name as unknown.
            for (int i = 0; i < pool.poolSize; ++i) {
                GameObject& obj = world().Instantiate(*prefab);
                obj.SetActive(false);
                queue.emplace_back(&obj);
            }
        } else {
            world().log.Warning("Effect with name " + pool.effectName + " has no prefab.");
        }
        effectPoolDictionary.emplace(pool.effectName, std::move(queue));
    }
}

void EffectsManager::EndLevel() {
    if (duplicate_) {
        return;
    }
    for (const auto& ref : activeEffects) {
        if (GameObject* o = ref.get()) {
            o->SetActive(false);
            if (const auto it = effectPoolDictionary.find(o->name);
                it != effectPoolDictionary.end()) {
                it->second.push_back(ref);
            }
        }
    }
    activeEffects.clear();
    DestroyEverything();
    world().log.Info("Level ended: Pools cleared.");
}

GameObject* EffectsManager::SpawnEffect(const std::string& effectName, Vector3 position,
                                        Quaternion rotation) {
    const auto it = effectPoolDictionary.find(effectName);
    if (it == effectPoolDictionary.end()) {
        world().log.Warning("Effect with name " + effectName + " doesn't exist.");
        return nullptr;
    }
    // Play takes the front of the queue unchecked, so this test has to come first.
    if (!HasIdle(it->second)) {
        throw EffectPoolExhausted(effectName);
    }
    return &Play(it->second, effectName, position, rotation);
}

EffectsManager::Spawn EffectsManager::TrySpawnEffect(std::string_view effectName, Vector3 position,
                                                     Quaternion rotation) {
    // A crowd's hits ask for the same effect one after another: its queue is remembered
    // (the dictionary keeps its elements in place until it is cleared).
    if (!lastAsked_.queue || lastAsked_.name != effectName) {
        // Ten requests in a row for one effect cost one lookup and one temporary string. An
        // unknown name is not remembered, so it is looked up each time and the previous entry
        // stays valid.
        const auto it = effectPoolDictionary.find(std::string(effectName));
        if (it == effectPoolDictionary.end()) {
            return Spawn::Unknown;
        }
        lastAsked_.name = it->first;
        lastAsked_.queue = &it->second;
    }
    std::deque<Ref<GameObject>>& queue = *lastAsked_.queue;
    if (!HasIdle(queue)) {
        return Spawn::AllPlaying;
    }
    Play(queue, lastAsked_.name, position, rotation);
    return Spawn::Played;
}

bool EffectsManager::HasIdle(std::deque<Ref<GameObject>>& queue) {
    // Only the front is cleared: a queue of dead, live, dead becomes live, dead, and the last one
    // waits until it reaches the front.
    while (!queue.empty() && !queue.front()) {
        queue.pop_front();  // destroyed behind the pool's back; it cannot play again
    }
    return !queue.empty();
}

GameObject& EffectsManager::Play(std::deque<Ref<GameObject>>& queue, const std::string& effectName,
                                 Vector3 position, Quaternion rotation) {
    // Copied, not referenced, because the pop destroys the queue's own element.
    Ref<GameObject> ref = queue.front();
    queue.pop_front();
    GameObject& obj = *ref;
    // The object's name is the key by which ReturnEffect and EndLevel find its queue again.
    obj.name = effectName;
    obj.transform.SetPositionAndRotation(position, rotation);
    obj.SetActive(true);
    activeEffects.push_back(ref);
    const auto* particles = obj.GetComponent<ParticleSystem>();
    // Without a ParticleSystem on the object itself the wait is zero seconds.
    StartRoutine(ReturnEffect(ref, particles ? particles->duration : 0.0f));
    return obj;
}

Routine EffectsManager::ReturnEffect(Ref<GameObject> effect, float duration) {
    co_await Wait(duration);
    // If the copy is gone and its reference gives null, this also removes every other entry that
    // gives null.
    std::erase_if(activeEffects, [&](const Ref<GameObject>& r) { return r.get() == effect.get(); });
    GameObject* obj = effect.get();
    if (!obj || obj->isDestroyed()) {
        co_return;
    }
    if (const auto it = effectPoolDictionary.find(obj->name); it != effectPoolDictionary.end()) {
        // Joining at the back makes the copies take turns.
        it->second.push_back(effect);
    }
    obj->SetActive(false);
}

size_t EffectsManager::IdleCount(const std::string& effectName) const {
    const auto it = effectPoolDictionary.find(effectName);
    if (it == effectPoolDictionary.end()) {
        return 0;
    }
    // Dead references can remain behind a live front, so the queue's size would count too many.
    return static_cast<size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return bool(r); }));
}

}  // namespace dg
