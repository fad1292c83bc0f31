#pragma once

#include <memory>
#include <string>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/EffectsManager.h"
#include "level/ObjectPooler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"

namespace dg::testing {

// A component that owns routines a test starts, standing in for the pools' callers.
class RoutineOwner : public Behaviour<RoutineOwner> {};

// The game manager and the two pools, created in the scene's order (game manager first).
struct PoolScene {
    PoolScene() {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        pooler = &world.CreateObject("Object Pooler").AddComponent<ObjectPooler>();
        effects = &world.CreateObject("Effects Manager").AddComponent<EffectsManager>();
        owner = &world.CreateObject("Owner").AddComponent<RoutineOwner>();
    }

    GameObject& ObjectTemplate(const std::string& name, bool withBody = false) {
        GameObject& t = world.CreateTemplate(name);
        t.AddComponent<Animator>();
        if (withBody) {
            t.AddComponent<Rigidbody>().useGravity = false;
        }
        return t;
    }
    GameObject& EffectTemplate(const std::string& name, float duration) {
        GameObject& t = world.CreateTemplate(name);
        auto& particles = t.AddComponent<ParticleSystem>();
        particles.duration = duration;
        particles.loop = false;
        return t;
    }
    void AddPool(const std::string& tag, int size, bool withBody = false) {
        pooler->pools.push_back({tag, &ObjectTemplate(tag + " template", withBody), size});
    }
    void AddEffect(const std::string& name, float duration, int poolSize = 10) {
        effects->effectPools.push_back(
            {name, &EffectTemplate(name + " template", duration), poolSize});
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    // Steps game time in frames of at most `frame` seconds.
    void Run(double seconds, float frame = 1.0f / 60.0f) {
        const double end = world.time.timeExact + seconds - 1e-9;
        while (world.time.timeExact < end) {
            world.Step(frame);
        }
    }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    GameManager* gm = nullptr;
    ObjectPooler* pooler = nullptr;
    EffectsManager* effects = nullptr;
    RoutineOwner* owner = nullptr;
};

}  // namespace dg::testing
