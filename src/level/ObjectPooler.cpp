/*
 * Keeps one queue of prebuilt objects per tag, rebuilt on OnLevelStart and emptied on OnLevelEnd.
 * SpawnFromPool takes the front object, resets it and puts it back at the end, so the queue order
 * is the hand-out order. Queues hold Refs, which read as null once an object has been destroyed
 * elsewhere, so they are tested before use.
 */
#include "level/ObjectPooler.h"

#include "core/GameEventManager.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"

namespace dg {

void ObjectPooler::Awake() {
    world().SetInstance(this);
    auto& hub = GameEventManager::Of(world());
    hub.OnLevelStart.Subscribe(*this, [this](int levelId) { StartLevel(levelId); });
    hub.OnLevelEnd.Subscribe(*this, [this] { EndLevel(); });
}

void ObjectPooler::DestroyPooledObjects() {
    for (auto& [tag, queue] : poolDictionary) {
        while (!queue.empty()) {
            if (GameObject* obj = queue.front().get()) {
                world().Destroy(*obj);
            }
            queue.pop_front();
        }
    }
}

void ObjectPooler::StartLevel(int /*levelId*/) {
    DestroyPooledObjects();
    poolDictionary.clear();
    for (const Pool& pool : pools) {
        if (poolDictionary.contains(pool.tag)) {
            world().log.Warning("Pool with tag " + pool.tag +
                                " is configured more than once; only the first is used.");
            continue;
        }
        std::deque<Ref<GameObject>> queue;
        // Without a prefab the tag still gets an empty queue, so HasPool reports true while
        // SpawnFromPool returns null.
        if (const GameObject* prefab = pool.prefab.get()) {
            for (int i = 0; i < pool.size; ++i) {
                GameObject& obj = world().Instantiate(*prefab);
                obj.SetActive(false);
                queue.emplace_back(&obj);
            }
        } else {
            world().log.Warning("Pool with tag " + pool.tag + " has no prefab.");
        }
        poolDictionary.emplace(pool.tag, std::move(queue));
    }
}

void ObjectPooler::EndLevel() {
    DestroyPooledObjects();
    poolDictionary.clear();
}

GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, Vector3 position,
                                        Quaternion rotation) {
    const auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) {
        world().log.Warning("Pool with tag " + tag + " doesn't exist.");
        return nullptr;
    }
    auto& queue = it->second;
    // Something else may have destroyed a pooled object (the level's tear-down removes
    // active barrels); such a copy can never be handed out again.
    while (!queue.empty() && !queue.front()) {
        // Removed copies are not replaced: a pool of 5 that lost 2 rotates the remaining 3 until
        // the next StartLevel.
        queue.pop_front();
    }
    if (queue.empty()) {
        return nullptr;
    }
    GameObject* obj = queue.front().get();
    queue.pop_front();
    obj->transform.SetPositionAndRotation(position, rotation);
    // A recycled object may still carry the motion of its last use.
    if (auto* body = obj->GetComponent<Rigidbody>()) {
        body->velocity = Vector3::zero();
        body->angularVelocity = Vector3::zero();
    }
    obj->SetActive(true);
    // Back in the queue while still in use: with A, B and C pooled, the fourth call returns A
    // again.
    queue.emplace_back(obj);
    return obj;
}

Routine ObjectPooler::DisableAfterDuration(Ref<GameObject> obj, float duration) {
    co_await Wait(duration);
    if (GameObject* o = obj.get()) {
        o->SetActive(false);
    }
}

Routine ObjectPooler::DisableWithShrink(Ref<GameObject> obj, float delay) {
    // A delay of 10 waits 9.3 seconds, starts the animation, then deactivates the object 0.7
    // seconds later.
    co_await Wait(delay - ShrinkSeconds);
    if (GameObject* o = obj.get()) {
        if (auto* animator = o->GetComponent<Animator>()) {
            animator->SetTrigger("Spawn");
        }
    }
    co_await Wait(ShrinkSeconds);
    // Resolved again because the object may have been destroyed during the wait.
    if (GameObject* o = obj.get()) {
        o->SetActive(false);
    }
}

std::vector<GameObject*> ObjectPooler::PoolObjects(const std::string& tag) const {
    std::vector<GameObject*> out;
    if (const auto it = poolDictionary.find(tag); it != poolDictionary.end()) {
        for (const auto& ref : it->second) {
            if (GameObject* o = ref.get()) {
                out.push_back(o);
            }
        }
    }
    return out;
}

}  // namespace dg
