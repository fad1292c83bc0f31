#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace dg {
namespace {

// The length of one fixed step, so a world.Step(kStep) brings one physics step and counts of steps
// can be turned into seconds.
constexpr float kStep = 0.02f;

// Writes "<receiver> < <other>" for every trigger contact its object hears.
class ContactLog : public Behaviour<ContactLog> {
  public:
    std::vector<std::string>* lines = nullptr;
    void OnTriggerEnter(Collider& other) override {
        lines->push_back(gameObject().name + " < " + other.gameObject().name);
    }
};

// Deactivates or destroys the object that touched it.
class Absorber : public Behaviour<Absorber> {
  public:
    bool destroy = false;
    void OnTriggerEnter(Collider& other) override {
        if (destroy) {
            // Destroy takes effect at the end of the step while SetActive(false) works at once;
            // the tests expect the same silence after both.
            world().Destroy(other.gameObject());
        } else {
            other.gameObject().SetActive(false);
        }
    }
};

class Physics : public ::testing::Test {
  protected:
    GameObject& Make(const std::string& name, Vector3 position) {
        GameObject& o = world.CreateObject(name);
        o.transform.localPosition = position;
        o.AddComponent<ContactLog>().lines = &lines;
        return o;
    }
    // The collider is enabled as soon as it is added, before its radius and trigger flag are set;
    // a step or SyncTransforms has to run before queries go by the new size.
    GameObject& Sphere(const std::string& name, Vector3 position, float radius,
                       bool trigger = true) {
        GameObject& o = Make(name, position);
        auto& s = o.AddComponent<SphereCollider>();
        s.radius = radius;
        s.isTrigger = trigger;
        return o;
    }
    GameObject& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = true) {
        GameObject& o = Make(name, position);
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return o;
    }
    // Switches gravity off unless asked, so a dynamic body in a contact test stays where it is
    // put.
    static Rigidbody& Body(GameObject& o, bool kinematic, bool gravity = false) {
        auto& rb = o.AddComponent<Rigidbody>();
        rb.isKinematic = kinematic;
        rb.useGravity = gravity;
        return rb;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kStep);
        }
    }
    // Empties the log as it reads it, so each check sees just the contacts since the one before.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    World world;
    PhysicsWorld& physics = world.Subsystem<PhysicsWorld>();
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

TEST_F(Physics, EnterFiresOncePerPair) {
    GameObject& enemy = Sphere("enemy", {0, 0, 0}, 1);
    Body(enemy, true);
    GameObject& bullet = Box("bullet", {0.5f, 0, 0}, {1, 1, 1});
    Body(bullet, false);

    Steps(1);
    // The object on the dynamic body hears first.
    EXPECT_EQ(Take(), (Lines{"bullet < enemy", "enemy < bullet"}));
    Steps(5);
    EXPECT_TRUE(Take().empty()) << "still touching: no new contact";

    // The pair has to be seen apart by a step before it can enter again.
    bullet.transform.localPosition = {10, 0, 0};
    Steps(2);
    bullet.transform.localPosition = {0, 0.5f, 0};
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"bullet < enemy", "enemy < bullet"})) << "left and came back";
}

struct PairCase {
    const char* name;
    bool triggerA;
    int bodyA;  // 0 none, 1 kinematic, 2 dynamic
    bool triggerB;
    int bodyB;
    bool reported;
};

TEST_F(Physics, ReportsPairsWithATriggerAndABody) {
    const std::vector<PairCase> cases = {
        {"trigger, kinematic vs solid, static", true, 1, false, 0, true},
        {"trigger, dynamic vs solid, static", true, 2, false, 0, true},
        {"solid, kinematic vs trigger, static", false, 1, true, 0, true},
        {"trigger, kinematic vs trigger, kinematic", true, 1, true, 1, true},
        {"trigger, static vs trigger, static", true, 0, true, 0, false},
        {"trigger, static vs solid, static", true, 0, false, 0, false},
        {"solid, kinematic vs solid, static", false, 1, false, 0, false},
    };
    float x = 0;
    for (const PairCase& c : cases) {
        GameObject& a = Sphere(std::string("a ") + c.name, {x, 0, 0}, 1, c.triggerA);
        GameObject& b = Sphere(std::string("b ") + c.name, {x + 1, 0, 0}, 1, c.triggerB);
        if (c.bodyA > 0)
            Body(a, c.bodyA == 1);
        if (c.bodyB > 0)
            Body(b, c.bodyB == 1);
        Steps(1);
        // Both objects log the contact, so a reported pair makes two lines.
        EXPECT_EQ(Take().size(), c.reported ? 2u : 0u) << c.name;
        world.Destroy(a);
        world.Destroy(b);
        // Destroyed objects stay until the next step ends, so the next pair is placed out of their
        // reach.
        x += 10;
    }
}

TEST_F(Physics, IgnoredLayersNeverPairButAreStillFound) {
    physics.IgnoreLayerCollision(8, 8);
    physics.IgnoreLayerCollision(9, 9);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 9));
    struct LayerCase {
        int layerA;
        int layerB;
        bool staticB;
        bool reported;
    };
    const std::vector<LayerCase> cases = {
        {8, 8, false, false}, {9, 9, false, false}, {8, 8, true, false},
        {8, 9, false, true},  {0, 8, false, true},  {9, 0, true, true},
    };
    float x = 0;
    for (const LayerCase& c : cases) {
        const std::string name = std::to_string(c.layerA) + "/" + std::to_string(c.layerB) +
                                 (c.staticB ? " static" : "");
        GameObject& a = Sphere("a " + name, {x, 0, 0}, 1);
        GameObject& b = Sphere("b " + name, {x + 1, 0, 0}, 1);
        a.layer = c.layerA;
        b.layer = c.layerB;
        Body(a, true);
        if (!c.staticB)
            Body(b, true);
        Steps(1);
        EXPECT_EQ(Take().size(), c.reported ? 2u : 0u) << name;
        EXPECT_EQ(physics.OverlapSphere({x + 0.5f, 0, 0}, 0.1f).size(), 2u) << name;
        world.Destroy(a);
        world.Destroy(b);
        x += 10;
    }
    physics.IgnoreLayerCollision(8, 8, false);
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 8));
}

TEST_F(Physics, ACrowdsContactsArriveInOrder) {
    // More pairs than a few, made in a shuffled order so that where they stand says nothing
    // of the order they are heard in: bullets (dynamic) first, then dinosaurs (kinematic), each
    // by the order they were enabled, and a bullet touching two dinosaurs by theirs.
    physics.IgnoreLayerCollision(8, 8);
    physics.IgnoreLayerCollision(9, 9);
    struct Made {
        std::string name;
        int rank;  // 0 bullet, 1 dinosaur, 2 rock
        Vector3 at;
    };
    std::vector<Made> plan;
    std::vector<std::pair<size_t, size_t>> touching;  // by place in plan
    for (int cell = 0; cell < 60; ++cell) {
        const float x = 10.0f * static_cast<float>(cell);
        const std::string id = std::to_string(cell);
        const size_t bullet = plan.size();
        plan.push_back({"bullet " + id, 0, {x + 0.5f, 0, 0.6f}});
        touching.emplace_back(bullet, plan.size());
        plan.push_back({"dino " + id, 1, {x, 0, 0}});
        if (cell % 3 == 0) {
            touching.emplace_back(bullet, plan.size());
            plan.push_back({"second dino " + id, 1, {x, 0, 1.2f}});
        }
        if (cell % 4 == 0) {
            touching.emplace_back(bullet + 1, plan.size());
            plan.push_back({"rock " + id, 2, {x - 1.4f, 0, 0}});
        }
    }
    // Bullets first, then dinosaurs, then rocks, each by its place in the order given.
    const auto expectedFor = [&](const std::vector<size_t>& place) {
        const auto key = [&](size_t i) { return std::pair{plan[i].rank, place[i]}; };
        auto pairs = touching;
        for (auto& [a, b] : pairs) {
            if (key(b) < key(a)) {
                std::swap(a, b);
            }
        }
        std::sort(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) {
            return std::pair{key(x.first), key(x.second)} < std::pair{key(y.first), key(y.second)};
        });
        Lines expected;
        for (const auto& [a, b] : pairs) {
            expected.push_back(plan[a].name + " < " + plan[b].name);
            expected.push_back(plan[b].name + " < " + plan[a].name);
        }
        return expected;
    };
    std::vector<size_t> order(plan.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    std::vector<size_t> place(plan.size());
    std::vector<GameObject*> objects(plan.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const Made& m = plan[order[k]];
        place[order[k]] = k;
        GameObject& o =
            m.rank == 1 ? Sphere(m.name, m.at, 1) : Box(m.name, m.at, {1, 1, 1}, m.rank == 0);
        if (m.rank < 2) {
            o.layer = m.rank == 0 ? 9 : 8;
            Body(o, m.rank == 1);
        }
        objects[order[k]] = &o;
    }
    Steps(1);
    EXPECT_EQ(Take(), expectedFor(place));

    // Switched off and on again in another order, as a pool hands its objects out: each one
    // keeps where it was kept, so that this says nothing of its order either.
    for (GameObject* o : objects) {
        o->SetActive(false);
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(4));
    for (size_t k = 0; k < order.size(); ++k) {
        objects[order[k]]->SetActive(true);
        place[order[k]] = k;
    }
    Steps(1);
    EXPECT_EQ(Take(), expectedFor(place));
}

TEST_F(Physics, CollidersOfOneBodyNeverPair) {
    GameObject& root = Sphere("root", {0, 0, 0}, 1);
    Body(root, false);
    GameObject& child = world.CreateObject("child", &root);
    child.AddComponent<ContactLog>().lines = &lines;
    // Child and root overlap, and a trigger and a dynamic body are both present, so the shared
    // body is what keeps the pair silent.
    child.AddComponent<BoxCollider>().isTrigger = true;
    Steps(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(child.GetComponent<BoxCollider>()->attachedRigidbody(),
              root.GetComponent<Rigidbody>());
}

TEST_F(Physics, HandlerMayDeactivateOrDestroyTheOtherObject) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        GameObject& enemy = Sphere("enemy", {0, 0, 0}, 0.5f);
        Body(enemy, true);
        enemy.AddComponent<Absorber>().destroy = destroy;
        // The bullet touches both; the enemy was enabled first, so its pair goes first.
        GameObject& wall = Box("wall", {0, 0, 0.75f}, {4, 4, 0.2f}, false);
        // Spans z from 0.3 to 0.7, so it reaches both the enemy, which ends at 0.5, and the wall,
        // which begins at 0.65.
        GameObject& bullet = Box("bullet", {0, 0, 0.5f}, {0.4f, 0.4f, 0.4f});
        Body(bullet, true);
        Steps(1);
        // The enemy's handler removed the bullet: nothing after that reaches it or its pairs.
        EXPECT_EQ(Take(), (Lines{"enemy < bullet"}));
        Steps(3);
        EXPECT_TRUE(Take().empty());
        if (!destroy) {
            bullet.SetActive(true);  // handed out again by a pool: starts fresh
            // Deactivation made the physics forget the pair, so it enters anew although nothing
            // has moved.
            Steps(1);
            EXPECT_EQ(Take(), (Lines{"enemy < bullet"}));
            world.Destroy(bullet);
        }
        world.Destroy(enemy);
        world.Destroy(wall);
        // Lets the destructions take effect before the next round reuses the same places.
        Steps(1);
    }
}

TEST_F(Physics, DisabledColliderLeavesWithoutEvents) {
    GameObject& enemy = Sphere("enemy", {0, 0, 0}, 1);
    Body(enemy, true);
    GameObject& zone = Box("zone", {0, 0, 0}, {3, 3, 3});
    Steps(1);
    EXPECT_EQ(Take().size(), 2u);
    auto* collider = enemy.GetComponent<SphereCollider>();
    collider->SetEnabled(false);
    Steps(2);
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 0}, 5).size() == 1);
    collider->SetEnabled(true);
    Steps(1);
    // A new contact although neither object moved. The enemy was enabled last but has the body,
    // and it hears before the static zone.
    EXPECT_EQ(Take(), (Lines{"enemy < zone", "zone < enemy"}));
    (void)zone;
}

TEST_F(Physics, OverlapSphereInEnableOrderWithLayerMask) {
    GameObject& far = Sphere("far", {9, 0, 0}, 0.5f);
    GameObject& b = Box("b", {2, 0, 0}, {1, 1, 1}, false);
    GameObject& a = Sphere("a", {-2, 0, 0}, 1);
    GameObject& c = Make("c", {0, 3.4f, 0});
    auto& capsule = c.AddComponent<CapsuleCollider>();
    // Lying along x it reaches down to y = 3.4 - 0.5 = 2.9, within 3 but not within 1.3. Upright,
    // with half its height of 10, it would reach -1.6 and turn up in the 1.3 query too.
    capsule.direction = CapsuleCollider::kXAxis;
    capsule.radius = 0.5f;
    capsule.height = 10.0f;
    a.layer = 8;
    physics.SyncTransforms();  // sizes were set after the colliders were enabled

    auto names = [](const std::vector<Collider*>& found) {
        Lines out;
        for (const Collider* f : found)
            out.push_back(f->gameObject().name);
        return out;
    };
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 3)), (Lines{"b", "a", "c"}));
    // Bit n of the mask stands for layer n, so ~(1 << 8) leaves out layer 8 alone.
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 3, 1 << 8)), (Lines{"a"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 3, ~(1 << 8))), (Lines{"b", "c"}));
    // A radius of 0 tests a single point; a negative one finds nothing.
    EXPECT_EQ(names(PhysicsWorld::OverlapSphere(world, {9, 0, 0}, 0)), (Lines{"far"}));
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 0}, -1).empty());
    // b's nearest face is 1.5 away, a's surface 1.
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 1.3f)), (Lines{"a"}));

    b.SetActive(false);
    b.SetActive(true);  // re-enabled: now the newest
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 3)), (Lines{"a", "c", "b"}));

    // A moved object is seen once the physics has read its transform.
    far.transform.localPosition = {0, 0, 0};
    physics.SyncTransforms();
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 0.1f)), (Lines{"far"}));
}

TEST_F(Physics, ScaleAndTemplateSizeApply) {
    GameObject& templ = world.CreateTemplate("shot");
    auto& box = templ.AddComponent<BoxCollider>();
    box.isTrigger = true;
    templ.transform.localScale = {1, 2, 1};
    box.size = {2, 4, 2};
    GameObject& early = world.Instantiate(templ, {0, 0, 0}, Quaternion::identity());
    box.size = {2, 8, 2};  // as hit boxes grow with bullet speed
    GameObject& late = world.Instantiate(templ, {20, 0, 0}, Quaternion::identity());
    // Half heights: 4 for the early copy, 8 for the late one (scale 2 on y).
    EXPECT_EQ(physics.OverlapSphere({0, 5, 0}, 0.5f).size(), 0u);
    // The early copy keeps the size the template had when it was made. The sphere reaches down to
    // 3.3; without the scale the box would end at 2 and be missed.
    EXPECT_EQ(physics.OverlapSphere({0, 3.8f, 0}, 0.5f).size(), 1u);
    EXPECT_EQ(physics.OverlapSphere({20, 7.8f, 0}, 0.5f).size(), 1u);

    // Sizes changed at run time are read before the next step.
    early.GetComponent<BoxCollider>()->size = {2, 1, 2};
    Steps(1);
    EXPECT_EQ(physics.OverlapSphere({0, 3.8f, 0}, 0.5f).size(), 0u);
    (void)late;
}

TEST_F(Physics, ImpulseGivesSpeedOverMass) {
    for (const float mass : {1.0f, 2.0f, 0.5f}) {
        GameObject& o = Box("shot", {0, 0, 0}, {1, 1, 1});
        Rigidbody& rb = Body(o, false);
        rb.mass = mass;
        rb.AddForce({0, 0, 60}, ForceMode::Impulse);
        Steps(10);
        // A mass of 2 gives 60 / 2 = 30, and ten steps of 0.02 s carry it 6 units.
        EXPECT_FLOAT_EQ(rb.velocity.z, 60 / mass);
        EXPECT_NEAR(o.transform.localPosition.z, 10 * kStep * 60 / mass, 1e-3f);
        // VelocityChange ignores the mass and works at once, without a step.
        rb.AddForce({0, 0, -1}, ForceMode::VelocityChange);
        EXPECT_FLOAT_EQ(rb.velocity.z, 60 / mass - 1);
        rb.velocity = Vector3::zero();
        Steps(1);
        EXPECT_EQ(rb.velocity, Vector3::zero());
        world.Destroy(o);
    }
}

TEST_F(Physics, ForceActsOverOneStep) {
    GameObject& o = Make("o", {0, 0, 0});
    Rigidbody& rb = Body(o, false);
    rb.mass = 2;
    // With no mode given, 100 / 2 * 0.02 adds 1 to the speed; Acceleration leaves the mass out and
    // adds 10 * 0.02 = 0.2.
    rb.AddForce({100, 0, 0});
    rb.AddForce({0, 0, 10}, ForceMode::Acceleration);
    // Three steps, yet one step's worth of speed: forces are cleared after use. Kept, they would
    // give 3 and 0.6.
    Steps(3);
    EXPECT_NEAR(rb.velocity.x, 100.0f / 2 * kStep, 1e-5f);
    EXPECT_NEAR(rb.velocity.z, 10 * kStep, 1e-5f);
}

TEST_F(Physics, BarrelFallsAndRestsOnTheGround) {
    // The top face is at y = 0, so the barrel, 1.5 high, comes to rest with its centre at 0.75.
    Box("ground", {0, -0.5f, 0}, {40, 1, 40}, false);
    GameObject& barrel = Box("barrel", {0, 15, 0}, {1, 1.5f, 1}, false);
    Rigidbody& rb = Body(barrel, false, true);
    Steps(25);  // 0.5 s of free fall
    EXPECT_NEAR(barrel.transform.localPosition.y, 15 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(rb.velocity.y, -9.81f * 0.5f, 0.05f);
    // 5 s more, while the whole fall takes about 1.7 s, so the barrel has time to settle.
    Steps(250);
    EXPECT_NEAR(barrel.transform.localPosition.y, 0.75f, 0.05f);
    EXPECT_NEAR(rb.velocity.magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(barrel.transform.localPosition.x, 0.0f, 0.01f);
}

TEST_F(Physics, TeleportedDynamicBodyDoesNotSweep) {
    GameObject& enemy = Sphere("enemy", {0, 0, 0}, 0.5f);
    Body(enemy, true);
    GameObject& bullet = Box("bullet", {0, 0, -50}, {2, 2, 4});
    Rigidbody& rb = Body(bullet, false);
    Steps(1);
    // The straight line from -50 to 50 runs through the enemy, so a sweep over the jump would
    // report a hit. A sweep may cover just the distance flown.
    bullet.transform.localPosition = {0, 0, 50};  // a pool hands it out elsewhere
    rb.velocity = {0, 0, 1};
    Steps(2);
    EXPECT_TRUE(Take().empty());
}

// Sizes and centres are read before every step, also of volumes nothing has moved: a still
// trigger that grows, and a flying one whose centre is put ahead of it.
TEST_F(Physics, VolumesChangedBetweenStepsAreMeasuredAgain) {
    GameObject& walker = Sphere("walker", {0, 0, 0}, 0.5f);
    Body(walker, true);
    GameObject& zone = Box("zone", {5, 0, 0}, {1, 1, 1});
    GameObject& flyer = Box("flyer", {0, 0, -20}, {0.5f, 0.5f, 0.5f});
    Body(flyer, false).velocity = {1, 0, 0};
    Steps(2);
    ASSERT_TRUE(Take().empty());

    zone.GetComponent<BoxCollider>()->size = {12, 1, 1};
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"walker < zone", "zone < walker"}));

    zone.SetActive(false);
    flyer.GetComponent<BoxCollider>()->center = {0, 0, 20};
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"flyer < walker", "walker < flyer"}));
}

TEST_F(Physics, KinematicMovedByTransformMakesContacts) {
    Box("finish", {10, 0, 0}, {1, 4, 4});
    GameObject& walker = Make("walker", {0, 0, 0});
    auto& capsule = walker.AddComponent<CapsuleCollider>();
    capsule.isTrigger = true;
    Body(walker, true);
    for (int i = 0; i < 200 && lines.empty(); ++i) {
        walker.transform.localPosition.x += 0.1f;
        Steps(1);
    }
    // The walker has the body and hears first. The finish begins at x = 9.5, half a unit beyond
    // where the walker's centre is at first contact.
    EXPECT_EQ(Take(), (Lines{"walker < finish", "finish < walker"}));
    // A kinematic body is not moved by the simulation.
    EXPECT_NEAR(walker.transform.localPosition.x, 9.0f, 0.11f);
}

struct FastMover {
    Vector3 size;
    float speed;
};

TEST_F(Physics, FastMoversHitSmallTargets) {
    // The last two move farther per step than they are long.
    const std::vector<FastMover> movers = {
        {{2, 4, 2}, 60}, {{2, 20, 2}, 500}, {{2, 4, 2}, 500}, {{0.2f, 0.2f, 0.2f}, 1000}};
    // At 500 a shot covers 10 units per step and at 1000 it covers 20, so checking end positions
    // alone could skip the target, which is 1 across.
    for (const FastMover& m : movers) {
        SCOPED_TRACE(m.speed);
        // Eight starting points spread over one step's flight, so every phase is tried.
        for (int offset = 0; offset < 8; ++offset) {
            GameObject& target = Sphere("target", {0, 0, 0}, 0.5f);
            Body(target, true);
            // Fired along +z with its long (local y) axis turned onto the flight direction.
            GameObject& shot = Box("shot", {0, 0, -20 - offset * m.speed * kStep / 8}, m.size);
            shot.transform.localRotation = Quaternion::Euler(90, 0, 0);
            Rigidbody& rb = Body(shot, false);
            rb.AddForce({0, 0, m.speed}, ForceMode::Impulse);
            // 0.6 s carries the slowest shot 36 units, past the target even from its farthest
            // start near -21.
            Steps(30);
            // One contact for the whole pass, even when shot and target overlap over several
            // steps.
            EXPECT_EQ(Take(), (Lines{"shot < target", "target < shot"})) << offset;
            world.Destroy(target);
            world.Destroy(shot);
        }
    }
}

TEST_F(Physics, FastMoverSweepMissesWhatIsBesideItsPath) {
    // Its lowest point is y = 1.6 - 0.5 = 1.1 and the shot's top is y = 1, so a sweep 10 units
    // long each step must still pass 0.1 below.
    GameObject& target = Sphere("target", {0, 1.6f, 0}, 0.5f);
    Body(target, true);
    GameObject& shot = Box("shot", {0, 0, -40}, {2, 2, 4});
    Rigidbody& rb = Body(shot, false);
    rb.AddForce({0, 0, 500}, ForceMode::Impulse);
    Steps(20);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Physics, ChildColliderFollowsItsBody) {
    GameObject& rocket = Make("rocket", {0, 10, 0});
    Rigidbody& rb = Body(rocket, false);
    GameObject& nose = world.CreateObject("nose", &rocket);
    nose.transform.localPosition = {0, 0, 2};
    auto& box = nose.AddComponent<BoxCollider>();
    box.isTrigger = true;
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    // 5 * 10 * 0.02 = 1 unit along x, which puts the nose, offset 2 along z, at (1, 10, 2).
    rb.velocity = {5, 0, 0};
    Steps(10);
    EXPECT_EQ(physics.OverlapSphere({1, 10, 2}, 0.2f).size(), 1u);
    rocket.GetComponent<Rigidbody>()->SetEnabled(false);
    // A disabled body no longer owns the collider, though both components stay in place.
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
}

// An object may carry several colliders on its body: each follows it, whichever of them is
// switched off and on again on the way.
TEST_F(Physics, EveryColliderOfAMovingObjectFollowsIt) {
    GameObject& drone = Box("drone", {0, 0, 0}, {1, 1, 1});
    auto& ring = drone.AddComponent<SphereCollider>();
    ring.isTrigger = true;
    ring.radius = 0.5f;
    Body(drone, false).velocity = {10, 0, 0};  // 0.2 a step
    auto* box = drone.GetComponent<BoxCollider>();
    const auto at = [this](float x) { return physics.OverlapSphere({x, 0, 0}, 0.1f); };
    Steps(5);
    box->SetEnabled(false);
    Steps(5);
    EXPECT_EQ(at(2), (std::vector<Collider*>{&ring}));
    box->SetEnabled(true);
    Steps(5);
    EXPECT_EQ(at(3), (std::vector<Collider*>{&ring, box}));
    ring.SetEnabled(false);
    Steps(5);
    EXPECT_EQ(at(4), (std::vector<Collider*>{box}));
    EXPECT_TRUE(at(3).empty());
}

// Each free body flies from where it stood before the step, a body below another one too:
// its parent moving first in the same step does not carry it along as well.
TEST_F(Physics, BodyBelowAMovingBodyFliesFromWhereItStood) {
    GameObject& ship = Make("ship", {0, 0, 0});
    Body(ship, false).velocity = {10, 0, 0};
    GameObject& drone = world.CreateObject("drone", &ship);
    Body(drone, false).velocity = {0, 0, 1};
    Steps(1);
    EXPECT_NEAR(ship.transform.position().x, 10 * kStep, 1e-5f);
    const Vector3 at = drone.transform.position();
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.z, kStep, 1e-5f);
}

TEST_F(Physics, SolidBodyWithChildColliderLands) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40}, false);
    GameObject& crate = Make("crate", {3, 5, 0});
    Body(crate, false, true);
    GameObject& shell = world.CreateObject("shell", &crate);
    // With the crate at y = -0.5 the sphere's centre is at 0.5 and its lowest point at 0, the top
    // of the ground. The crate has no collider of its own, so the child alone holds it up.
    shell.transform.localPosition = {0, 1, 0};
    shell.AddComponent<SphereCollider>().radius = 0.5f;
    Steps(200);
    // The sphere rests on the ground one unit above the body's origin.
    EXPECT_NEAR(crate.transform.localPosition.y, -0.5f, 0.05f);
}

// Hears trigger contacts, or shows at the first that it does not listen.
class TriggerListener : public Behaviour<TriggerListener> {
  public:
    bool listens = true;
    int heard = 0;
    void OnTriggerEnter(Collider& other) override {
        if (!listens) {
            Component::OnTriggerEnter(other);
            return;
        }
        ++heard;
    }
};

// Adds a listener to its object at the first contact.
class ListenerAdder : public Behaviour<ListenerAdder> {
  public:
    TriggerListener* added = nullptr;
    void OnTriggerEnter(Collider& /*other*/) override {
        if (!added) {
            added = &gameObject().AddComponent<TriggerListener>();
        }
    }
};

// A contact reaches each listening component of an object however many quiet ones lie
// between, past the first sixty-four too, and one added by a handler hears the same contact.
TEST(TriggerDelivery, ReachesEveryListenerAmongQuietComponents) {
    World world;
    Collider& other = world.CreateObject("other").AddComponent<BoxCollider>();
    GameObject& o = world.CreateObject("listeners");
    std::vector<TriggerListener*> all;
    for (int i = 0; i < 70; ++i) {
        TriggerListener& l = o.AddComponent<TriggerListener>();
        l.listens = i == 0 || i == 5 || i == 63 || i == 64 || i == 69;
        all.push_back(&l);
    }
    ListenerAdder& adder = o.AddComponent<ListenerAdder>();
    for (int contact = 0; contact < 3; ++contact) {
        o.SendTriggerEnter(other);
    }
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->heard, all[i]->listens ? 3 : 0) << i;
    }
    ASSERT_NE(adder.added, nullptr);
    EXPECT_EQ(adder.added->heard, 3);
}

}  // namespace
}  // namespace dg
