#include <benchmark/benchmark.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dg {
namespace {

// A crowd in a square arena: enemies walk straight on (moved through their transforms, as the
// game's route walkers are), bullets fly; whatever leaves on one side comes back on the
// other, as pooled bullets are handed out again at the muzzle.
struct Battle {
    explicit Battle(float halfSize) : half(halfSize) {}

    // The game's share of a frame: walking and recycling, not timed.
    void Move(float dt) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            walkers[i]->localPosition += walkVelocity[i] * dt;
        }
        // Wrapping keeps the numbers inside the arena constant, so late iterations cost about as
        // much as early ones.
        for (Transform* t : walkers)
            Wrap(*t);
        for (Transform* t : flyers)
            Wrap(*t);
    }
    void Wrap(Transform& t) const {
        // Works on a copy and writes it back only when it changed, so objects still inside are
        // left untouched. With half = 100, x = 101.2 becomes -98.8. One correction per axis is
        // enough as long as nothing travels more than the arena's width in a step.
        Vector3 p = t.localPosition;
        const Vector3 before = p;
        if (p.x > half)
            p.x -= 2 * half;
        if (p.x < -half)
            p.x += 2 * half;
        if (p.z > half)
            p.z -= 2 * half;
        if (p.z < -half)
            p.z += 2 * half;
        if (p != before) {
            t.localPosition = p;
        }
    }

    float half;
    std::vector<Transform*> walkers;
    // Runs parallel to walkers: entry i is the velocity of walker i.
    std::vector<Vector3> walkVelocity;
    // Like walkers, these point at transforms owned by the world's objects, so the world must
    // outlive the battle.
    std::vector<Transform*> flyers;
};

Vector3 RandomFlat(std::mt19937& rng, float half) {
    std::uniform_real_distribution<float> u(-half, half);
    // A fixed height of 1 puts everything in one plane, where bullets and enemies can meet.
    return {u(rng), 1.0f, u(rng)};
}

Vector3 RandomDirection(std::mt19937& rng) {
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * Mathf::PI);
    const float a = angle(rng);
    // A unit vector in the ground plane, so the factors 4 and 60 in BuildBattle set the strength
    // alone.
    return {std::cos(a), 0.0f, std::sin(a)};
}

// The layers the game puts its dinosaurs and bullets on, neither meeting its own kind.
constexpr int kEnemyLayer = 8;
constexpr int kBulletLayer = 9;

Battle BuildBattle(World& world, int enemies, int bullets, float half) {
    Battle battle(half);
    std::mt19937 rng(7);
    PhysicsWorld& physics = world.Subsystem<PhysicsWorld>();
    physics.IgnoreLayerCollision(kEnemyLayer, kEnemyLayer);
    physics.IgnoreLayerCollision(kBulletLayer, kBulletLayer);
    for (int i = 0; i < enemies; ++i) {
        GameObject& o = world.CreateObject("Enemy");
        o.tag = "Enemy";
        o.layer = kEnemyLayer;
        o.transform.localPosition = RandomFlat(rng, half);
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.isTrigger = true;
        capsule.radius = 0.6f;
        capsule.height = 2.0f;
        o.AddComponent<Rigidbody>().isKinematic = true;
        battle.walkers.push_back(&o.transform);
        battle.walkVelocity.push_back(RandomDirection(rng) * 4.0f);
    }
    for (int i = 0; i < bullets; ++i) {
        GameObject& o = world.CreateObject("Bullet");
        o.tag = "Bullet";
        o.layer = kBulletLayer;
        const Vector3 dir = RandomDirection(rng);
        o.transform.localPosition = RandomFlat(rng, half);
        // Long axis (local y) along the flight, as the gun turns its bullets.
        o.transform.localRotation = Quaternion::FromToRotation(Vector3::up(), dir);
        auto& box = o.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 4, 2};
        auto& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.AddForce(dir * 60.0f, ForceMode::Impulse);
        battle.flyers.push_back(&o.transform);
    }
    return battle;
}

void RunBattle(benchmark::State& state, int enemies, int bullets, float half) {
    World world;
    Battle battle = BuildBattle(world, enemies, bullets, half);
    world.Step(0.0f);  // starts the components; no physics step yet
    PhysicsWorld& physics = world.Subsystem<PhysicsWorld>();
    // Five untimed steps, 0.1 seconds of play, so the first steps after set-up do not count.
    for (int i = 0; i < 5; ++i) {
        battle.Move(0.02f);
        physics.Simulate(0.02f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        battle.Move(0.02f);
        state.ResumeTiming();
        physics.Simulate(0.02f);  // one physics step, trigger contacts delivered
    }
}

void BM_PhysicsStep_1kEnemies_1kBullets(benchmark::State& state) {
    RunBattle(state, 1000, 1000, 100.0f);
}
BENCHMARK(BM_PhysicsStep_1kEnemies_1kBullets)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_10kEnemies_10kBullets(benchmark::State& state) {
    // Ten times the objects on the same 200 by 200 field, so the crowd is ten times as dense as in
    // the 1k case.
    RunBattle(state, 10000, 10000, 100.0f);
}
BENCHMARK(BM_PhysicsStep_10kEnemies_10kBullets)->Unit(benchmark::kMicrosecond);

// The same crowd density as the 1k case on a ten times larger field.
void BM_PhysicsStep_10kEnemies_10kBullets_SameDensity(benchmark::State& state) {
    // 316.2 is about 100 times the square root of 10: the side grows to 632.4 and the area
    // tenfold, which keeps 0.025 enemies per square unit.
    RunBattle(state, 10000, 10000, 316.2f);
}
BENCHMARK(BM_PhysicsStep_10kEnemies_10kBullets_SameDensity)->Unit(benchmark::kMicrosecond);

// What BM_PhysicsStep_1kEnemies_1kBullets is held against: Bullet's own broadphase
// (btDbvtBroadphase) on the same crowd, told every box each step, bullets' boxes swept along
// their step, finding the overlapping pairs. That is only the first half of our step, which
// then tests each pair exactly and delivers the contacts.
struct BulletCrowd {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;
};

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}

// The box around a bullet (2 x 4 x 2, long axis along its flight) from where it was to where
// it is, and around an enemy's upright capsule.
void BulletBox(const Transform& t, Vector3 step, btVector3& lo, btVector3& hi) {
    const Vector3 axis = t.localRotation * Vector3::up();
    const Vector3 half{
        std::fabs(axis.x) * 2.0f + std::sqrt(std::max(0.0f, 1.0f - axis.x * axis.x)),
        std::fabs(axis.y) * 2.0f + std::sqrt(std::max(0.0f, 1.0f - axis.y * axis.y)),
        std::fabs(axis.z) * 2.0f + std::sqrt(std::max(0.0f, 1.0f - axis.z * axis.z))};
    const Vector3 now = t.localPosition;
    const Vector3 before = now - step;
    lo = Bt(now - half);
    lo.setMin(Bt(before - half));
    hi = Bt(now + half);
    hi.setMax(Bt(before + half));
}

void EnemyBox(const Transform& t, btVector3& lo, btVector3& hi) {
    lo = Bt(t.localPosition - Vector3(0.6f, 1.0f, 0.6f));
    hi = Bt(t.localPosition + Vector3(0.6f, 1.0f, 0.6f));
}

void BM_BulletBroadphase_1kEnemies_1kBullets(benchmark::State& state) {
    World world;
    Battle battle = BuildBattle(world, 1000, 1000, 100.0f);
    std::vector<Vector3> flight;
    for (const Transform* t : battle.flyers) {
        flight.push_back(t->localRotation * Vector3::up() * (60.0f * 0.02f));
    }
    const auto crowd = std::make_unique<BulletCrowd>();
    // Filtered as our layers are: enemies meet only bullets, bullets only enemies.
    const auto add = [&](const btVector3& lo, const btVector3& hi, int group, int mask) {
        crowd->proxies.push_back(
            crowd->broadphase.createProxy(lo, hi, 0, nullptr, group, mask, &crowd->dispatcher));
    };
    btVector3 lo;
    btVector3 hi;
    for (const Transform* t : battle.walkers) {
        EnemyBox(*t, lo, hi);
        add(lo, hi, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::DefaultFilter);
    }
    for (size_t i = 0; i < battle.flyers.size(); ++i) {
        BulletBox(*battle.flyers[i], flight[i], lo, hi);
        add(lo, hi, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::KinematicFilter);
    }
    const auto step = [&]() {
        for (size_t i = 0; i < battle.walkers.size(); ++i) {
            EnemyBox(*battle.walkers[i], lo, hi);
            crowd->broadphase.setAabb(crowd->proxies[i], lo, hi, &crowd->dispatcher);
        }
        for (size_t i = 0; i < battle.flyers.size(); ++i) {
            BulletBox(*battle.flyers[i], flight[i], lo, hi);
            crowd->broadphase.setAabb(crowd->proxies[battle.walkers.size() + i], lo, hi,
                                      &crowd->dispatcher);
        }
        crowd->broadphase.calculateOverlappingPairs(&crowd->dispatcher);
    };
    const auto fly = [&]() {
        for (size_t i = 0; i < battle.flyers.size(); ++i) {
            battle.flyers[i]->localPosition += flight[i];
        }
        battle.Move(0.02f);
    };
    for (int i = 0; i < 5; ++i) {
        fly();
        step();
    }
    for (auto _ : state) {
        state.PauseTiming();
        fly();
        state.ResumeTiming();
        step();
    }
    state.counters["pairs"] =
        static_cast<double>(crowd->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
    for (btBroadphaseProxy* proxy : crowd->proxies) {
        crowd->broadphase.destroyProxy(proxy, &crowd->dispatcher);
    }
}
BENCHMARK(BM_BulletBroadphase_1kEnemies_1kBullets)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere_r5_among_1k(benchmark::State& state) {
    World world;
    std::mt19937 rng(11);
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = world.CreateObject("Enemy");
        o.transform.localPosition = RandomFlat(rng, 100.0f);
        o.AddComponent<CapsuleCollider>().isTrigger = true;
        o.AddComponent<Rigidbody>().isKinematic = true;
    }
    world.Step(0.02f);
    std::vector<Vector3> centres;
    // The centres are drawn beforehand, so random numbers are not part of the timed query.
    for (int i = 0; i < 256; ++i) {
        centres.push_back(RandomFlat(rng, 100.0f));
    }
    PhysicsWorld& physics = world.Subsystem<PhysicsWorld>();
    size_t i = 0;
    size_t found = 0;
    for (auto _ : state) {
        // The mask works as a remainder because 256 is a power of two: the 257th query uses centre
        // 0 again.
        const std::vector<Collider*> hits = physics.OverlapSphere(centres[i++ & 255], 5.0f);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    // Reported as the average per query. A circle of radius 5 covers about 78.5 square units, so
    // at 0.025 enemies per unit roughly two have their middle inside it.
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphere_r5_among_1k);

}  // namespace
}  // namespace dg
