#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {

// Ready-made copies of the objects a level uses often (projectiles, barrels, pick-ups), kept
// under string tags so nothing is created during play. Pools rotate: an object is handed out
// again after every sibling has had its turn, whether or not it is still in use.
class ObjectPooler : public Behaviour<ObjectPooler> {
  public:
    struct Pool {
        std::string tag;
        Ref<GameObject> prefab;  // a template
        int size = 0;
    };

    std::vector<Pool> pools;

    void Awake() override;

    // Rebuilds every pool for the level about to start; the objects of the previous level's
    // pools are destroyed first so nothing lingers in the scene.
    void StartLevel(int levelId);
    // Destroys every pooled object, active or not.
    void EndLevel();

    // The next object of the pool, moved, at rest and active; null for an unknown tag or an
    // empty pool.
    GameObject* SpawnFromPool(const std::string& tag, Vector3 position, Quaternion rotation);

    // Timed releases. The caller starts and owns them, so they end with the caller, not with
    // the pools; they act on the object whatever happened to it meanwhile.
    static Routine DisableAfterDuration(Ref<GameObject> obj, float duration);
    // Seconds between the disappearing animation starting and the object going away.
    static constexpr float ShrinkSeconds = 0.7f;
    static Routine DisableWithShrink(Ref<GameObject> obj, float delay);

    bool HasPool(const std::string& tag) const { return poolDictionary.contains(tag); }
    // Objects of one pool in hand-out order (tests and tools).
    std::vector<GameObject*> PoolObjects(const std::string& tag) const;

  private:
    void DestroyPooledObjects();

    std::unordered_map<std::string, std::deque<Ref<GameObject>>> poolDictionary;
};

}  // namespace dg
