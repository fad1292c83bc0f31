/*
 * Drives a World frame by frame and checks the order of component callbacks, lookup, cloning,
 * memory reuse, time, tags and transform poses. Callback tests put a Probe on an object and
 * compare its journal with the expected sequence. Destroy only marks an object; the next Step
 * carries the removal out, so tests step once before they look at the result. Steps of 0 or 0.005
 * seconds stay below the physics step of 0.02 and keep FixedUpdate out of the journal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Registry.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

// Records every lifecycle call into a shared journal.
class Probe : public Behaviour<Probe> {
  public:
    // Calls made while this is null go unrecorded. On an active object AddComponent runs Awake and
    // OnEnable before the caller can set it, so those two appear only when the object was inactive
    // at that time.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // A plain value with no effect of its own, used to see whether a clone took over the
    // template's state.
    int configured = 0;

    void Note(const char* what) {
        if (journal) {
            journal->push_back(label + "." + what);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

// Creates a new object from inside its Update, once.
class Spawner : public Behaviour<Spawner> {
  public:
    std::vector<std::string>* journal = nullptr;
    bool spawned = false;
    void Update() override {
        if (!spawned) {
            spawned = true;
            // The child's Awake and OnEnable run inside this call, before its journal is set, so
            // its first recorded call is Start.
            auto& p = world().CreateObject("child").AddComponent<Probe>();
            p.journal = journal;
            p.label = "late";
            journal->push_back("spawned");
        }
    }
};

TEST(World, LifecycleOrderOfOneFrame) {
    std::vector<std::string> j;  // outlives the world, which journals its shutdown
    World world;
    auto& p = world.CreateObject("a").AddComponent<Probe>();
    p.journal = &j;
    p.label = "a";
    // Awake and OnEnable ran at creation, before the journal was attached.
    world.Step(0.02f);
    // A step of 0.02 seconds holds exactly one physics step, and FixedUpdate comes before Update
    // in the frame.
    EXPECT_EQ(j,
              (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    j.clear();
    world.Destroy(p.gameObject());
    world.Destroy(p.gameObject());  // a second request is ignored
    world.Step(0.0f);
    // The marked object still gets its full last frame, and only then OnDisable and OnDestroy,
    // once each despite two requests.
    EXPECT_EQ(j,
              (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(world.Find("a"), nullptr);
}

TEST(World, ApplicationPauseAndQuitReachEveryLiveComponentAndQuitRunsOnce) {
    std::vector<std::string> j;
    World world;
    for (const char* label : {"a", "b", "gone"}) {
        auto& p = world.CreateObject(label).AddComponent<Probe>();
        p.journal = &j;
        p.label = label;
    }
    world.Destroy(*world.Find("gone"));
    world.Step(0.0f);
    j.clear();
    // Gives the pause something to save; without a change the check of dirty below would pass on
    // its own.
    world.prefs.SetInt("k", 1);

    world.ApplicationPause(true);
    world.ApplicationPause(false);
    EXPECT_FALSE(world.prefs.dirty()) << "what may be the last moment flushes the preferences";
    world.ApplicationQuit();
    world.ApplicationPause(true);  // after the quit nothing more is announced
    // Called by hand so that the shutdown's calls are already in the journal when it is compared.
    world.Shutdown();
    // Pause, resume and quit each go to all components before the next event follows. Shutdown
    // instead finishes one object, OnDisable and then OnDestroy, before it turns to the next.
    const std::vector<std::string> expected{
        "a.Pause", "b.Pause",     "a.Resume",    "b.Resume",    "a.Quit",
        "b.Quit",  "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"};
    EXPECT_EQ(j, expected);
}

TEST(World, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
    std::vector<std::string> j;  // outlives the world, which journals its shutdown
    World world;
    world.CreateObject("spawner").AddComponent<Spawner>().journal = &j;
    world.Step(0.005f);  // too short for a physics step
    world.Step(0.005f);
    // The child appears during the first step but gets no Update in it. Its Start and its first
    // Update both fall in the second step.
    EXPECT_EQ(
        j, (std::vector<std::string>{"spawned", "late.Start", "late.Update", "late.LateUpdate"}));
}

TEST(World, AwakeWaitsForFirstActivation) {
    std::vector<std::string> j;  // outlives the world, which journals its shutdown
    World world;
    GameObject& o = world.CreateObject("o");
    // Must come before AddComponent: on an active object Awake would run at once.
    o.SetActive(false);
    auto& p = o.AddComponent<Probe>();
    p.journal = &j;
    p.label = "p";
    world.Step(0.005f);
    EXPECT_TRUE(j.empty());
    // The three switches run Awake once but OnEnable each time the object comes on. Start waits
    // for the next step, however often the object was toggled before it.
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    world.Step(0.005f);
    EXPECT_EQ(j, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable",
                                           "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST(World, ParentDeactivationReachesChildren) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent);
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    // A search through the world skips inactive objects, while FindChild on the parent still sees
    // them.
    EXPECT_EQ(world.Find("child"), nullptr);
    EXPECT_EQ(parent.FindChild("child"), &child);
    parent.SetActive(true);
    EXPECT_EQ(world.Find("child"), &child);
}

TEST(World, InstantiateCopiesConfigurationAndTree) {
    World world;
    GameObject& tpl = world.CreateTemplate("Raptor");
    tpl.tag = "Enemy";
    tpl.AddComponent<Probe>().configured = 7;
    // A child of a template belongs to the template, so it is copied along with it.
    GameObject& head = world.CreateObject("Head", &tpl);
    head.transform.localPosition = {0, 2, 1};
    EXPECT_EQ(world.Find("Raptor"), nullptr);  // templates stay out of the scene

    GameObject& a = world.Instantiate(tpl, {10, 0, 0}, Quaternion::Euler(0, 90, 0));
    tpl.GetComponent<Probe>()->configured = 9;  // only later copies see this
    GameObject& b = world.Instantiate(tpl);
    EXPECT_EQ(a.name, "Raptor(Clone)");
    EXPECT_EQ(a.tag, "Enemy");
    EXPECT_EQ(a.GetComponent<Probe>()->configured, 7);
    EXPECT_EQ(b.GetComponent<Probe>()->configured, 9);
    GameObject* aHead = a.FindChild("Head");
    ASSERT_NE(aHead, nullptr);
    EXPECT_NE(aHead, &head);
    // The turn of 90 degrees about y takes the head's local offset (0, 2, 1) to (1, 2, 0), and the
    // clone's position (10, 0, 0) makes that (11, 2, 0).
    const Vector3 p = aHead->transform.position();
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // Only the two clones count. The template carries the same tag but is not part of the scene.
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy").size(), 2u);
}

// Asked before and after components are added, by their own type and by a base.
TEST(World, GetComponentSeesComponentsAddedAfterItWasAsked) {
    World world;
    GameObject& o = world.CreateObject("o");
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o.GetComponent<Component>(), nullptr);
    Spawner& spawner = o.AddComponent<Spawner>();
    // Adding a Spawner must not change the answer for Probe, which was already asked for and not
    // found.
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o.GetComponent<Component>(), &spawner);
    Probe& first = o.AddComponent<Probe>();
    o.AddComponent<Probe>();
    // With two components of one type the first one added wins. A request for the base type goes
    // by the same order and so gives the Spawner.
    EXPECT_EQ(o.GetComponent<Probe>(), &first);
    EXPECT_EQ(spawner.GetComponent<const Probe>(), &first);
    EXPECT_EQ(o.GetComponent<Component>(), &spawner);
}

TEST(World, RefAndInstanceForgetDestroyedObjects) {
    World world;
    auto& p = world.CreateObject("p").AddComponent<Probe>();
    world.SetInstance<Probe>(&p);
    Ref<Probe> ref(&p);
    EXPECT_EQ(world.Instance<Probe>(), &p);
    world.Destroy(p.gameObject());
    world.Step(0.0f);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(world.Instance<Probe>(), nullptr);
}

// The memory of a destroyed component goes to the next one of its type.
TEST(World, NewComponentInFreedMemoryIsNotTheOldOne) {
    World world;
    auto& old = world.CreateObject("old").AddComponent<Probe>();
    Ref<Probe> oldRef(&old);
    world.Destroy(old.gameObject());
    world.Step(0.0f);
    auto& fresh = world.CreateObject("fresh").AddComponent<Probe>();
    // Should fresh sit at the address that old had, comparing addresses alone would bring oldRef
    // back to life, pointing at a stranger.
    EXPECT_EQ(oldRef.get(), nullptr);
    EXPECT_EQ(Ref<Probe>(&fresh).get(), &fresh);
    EXPECT_EQ(fresh.configured, 0);
    EXPECT_EQ(world.Find("fresh")->GetComponent<Probe>(), &fresh);
}

// The size of a type is rounded up to a multiple of its alignment. With 200 bytes of payload that
// makes at least 256 bytes a slot, so packing by payload size would break the alignment.
class alignas(128) Aligned : public Behaviour<Aligned> {
  public:
    char payload[200] = {};
};

class Refuses : public Behaviour<Refuses> {
  public:
    // Throws while AddComponent is still building the component, which tests the clean-up after a
    // half-made one.
    Refuses() { throw std::runtime_error("refused"); }
    Refuses(const Refuses&) = default;
};

TEST(World, ComponentsKeepTheirAlignmentAndAFailedOneLeavesNoTrace) {
    World world;
    GameObject& o = world.CreateObject("o");
    for (int i = 0; i < 20; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(&o.AddComponent<Aligned>());
        EXPECT_EQ(address % alignof(Aligned), 0u);
    }
    EXPECT_THROW(o.AddComponent<Refuses>(), std::runtime_error);
    // Still 20: the component that threw must be neither listed nor found.
    EXPECT_EQ(o.components().size(), 20u);
    EXPECT_EQ(o.GetComponent<Refuses>(), nullptr);
}

TEST(World, ObjectsAndComponentsStartOnCacheLinesOfTheirOwn) {
    World world;
    for (int i = 0; i < 20; ++i) {
        GameObject& o = world.CreateObject("o");
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&o) % 64, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&o.AddComponent<Probe>()) % 64, 0u);
    }
}

TEST(World, ACrowdOfComponentsGetsEverySlotOnceAlignedThroughFreesAndRefills) {
    // Enough of one type for its pool to go past its small blocks into the crowd's large ones.
    constexpr int kCrowd = 6000;
    World world;
    GameObject& o = world.CreateObject("o");
    // A set keeps the addresses sorted, so comparing each one with its neighbour is enough to rule
    // out an overlap between any two slots.
    std::set<uintptr_t> seen;
    for (int i = 0; i < kCrowd; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(&o.AddComponent<Aligned>());
        EXPECT_EQ(address % alignof(Aligned), 0u);
        EXPECT_TRUE(seen.insert(address).second);
    }
    // No two slots overlap.
    for (auto it = seen.begin(); std::next(it) != seen.end(); ++it) {
        ASSERT_GE(*std::next(it) - *it, sizeof(Aligned));
    }
    // Frees all 6000 slots in one step, so the second crowd is built after a mass release and not
    // in a fresh pool.
    world.Destroy(o);
    world.Step(0.0f);
    GameObject& again = world.CreateObject("again");
    for (int i = 0; i < kCrowd; ++i) {
        // Writes to the last byte of the payload, so the far end of each slot is used and not just
        // its start.
        again.AddComponent<Aligned>().payload[199] = 1;
    }
    EXPECT_EQ(again.components().size(), static_cast<size_t>(kCrowd));
}

TEST(World, ATransformFollowsItsObjectsParentInAndOut) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.transform.localPosition = {1.0f, 2.0f, 3.0f};
    parent.transform.localScale = {2.0f, 2.0f, 2.0f};
    GameObject& child = world.CreateObject("child", &parent);
    child.transform.localPosition = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(child.transform.parent(), &parent.transform);
    // The parent's scale applies to the local offset before its position is added: x is 1 + 2 * 1
    // = 3, while y and z are the parent's own 2 and 3.
    EXPECT_EQ(child.transform.position(), (Vector3{3.0f, 2.0f, 3.0f}));
    EXPECT_EQ(child.transform.lossyScale(), (Vector3{2.0f, 2.0f, 2.0f}));
    // Without a second argument the object stays where it is in the world, so its local position
    // turns from (1, 0, 0) into (3, 2, 3).
    child.SetParent(nullptr);
    EXPECT_EQ(child.transform.parent(), nullptr);
    EXPECT_EQ(child.transform.position(), (Vector3{3.0f, 2.0f, 3.0f}));
    EXPECT_EQ(child.transform.localPosition, child.transform.position());
    child.SetParent(&parent, false);
    EXPECT_EQ(child.transform.parent(), &parent.transform);
    world.Destroy(child);
    world.Step(0.0f);
    // The parent must drop its pointer to the child, which no longer exists after the step.
    EXPECT_TRUE(parent.children().empty());
}

TEST(World, FixedStepsFollowScaledTime) {
    World world;
    int steps = 0;
    world.AddPhysicsHook([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        ++steps;
    });
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0f / 60.0f);
    }
    // One second of frames holds 1 / 0.02 = 50 physics steps. A frame of 1/60 second is shorter
    // than a step, so some frames run none and the remainder has to carry over.
    EXPECT_EQ(steps, 50);
    world.time.timeScale = 0.0f;
    world.Step(0.05f);
    EXPECT_EQ(steps, 50);
    // Paused time adds nothing to time, while unscaledTime goes on by the full 0.05.
    EXPECT_NEAR(world.time.time, 1.0f, 1e-4);
    EXPECT_NEAR(world.time.unscaledTime, 1.05f, 1e-4);
    world.Step(5.0f);  // a long hitch counts as at most 0.1 s
    EXPECT_NEAR(world.time.unscaledTime, 1.15f, 1e-4);
}

TEST(World, RandomRanges) {
    World world(WorldConfig{{}, 42});
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        // The whole-number range leaves out its upper end, so 7 is the largest value. The float
        // range below may reach its upper end.
        const int v = world.random.Range(-8, 8);
        ASSERT_GE(v, -8);
        ASSERT_LT(v, 8);
        sawMin = sawMin || v == -8;
        sawMaxMinusOne = sawMaxMinusOne || v == 7;
        const float f = world.random.Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    // With 16 possible values, 2000 draws are far more than needed to meet both ends, and the
    // fixed seed keeps the outcome the same on each run.
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty range gives its lower end.
    EXPECT_EQ(world.random.Range(5, 5), 5);
    // Equal seeds must give equal sequences, so that a run can be repeated.
    Random a(7), b(7);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST(World, ObjectsWithATagComeInCreationOrderThroughRetagsClonesAndDestruction) {
    World world;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    GameObject& c = world.CreateObject("c");
    GameObject& hidden = world.CreateObject("hidden");
    // Tagged in another order than created, so a list that merely appended on tagging would give c
    // before a.
    for (GameObject* o : {&c, &a, &hidden}) {
        o->tag = "Enemy";
    }
    hidden.SetActive(false);
    b.tag = "Bullet";
    b.tag = "Enemy";  // retagged: still in its place by creation
    GameObject& clone = world.Instantiate(a);
    const auto names = [&](std::string_view tag) {
        std::vector<std::string> out;
        for (const GameObject* o : world.FindGameObjectsWithTag(tag)) {
            out.push_back(o->name);
        }
        return out;
    };
    // The clone comes last as the newest object, and the inactive one is missing although it has
    // the tag.
    EXPECT_EQ(names("Enemy"), (std::vector<std::string>{"a", "b", "c", "a(Clone)"}));
    EXPECT_TRUE(names("Bullet").empty());
    EXPECT_EQ(world.FindWithTag("Enemy"), &a);

    // The tag search has to cope with an object that goes away and one that changes its tag before
    // the same step.
    world.Destroy(a);
    c.tag = "Finish";
    world.Step(0.02f);
    EXPECT_EQ(names("Enemy"), (std::vector<std::string>{"b", "a(Clone)"}));
    EXPECT_EQ(names("Finish"), (std::vector<std::string>{"c"}));
    EXPECT_EQ(world.FindWithTag("Enemy"), &b);
    // The clone has a tag of its own, so it outlives the object it was copied from.
    EXPECT_EQ(clone.tag, "Enemy");
    EXPECT_TRUE(world.CreateObject("fresh").CompareTag("Untagged"));
}

TEST(World, ARegistryKeepsWakeOrderWhileManyLeaveAndCome) {
    World world;
    std::vector<Probe*> probes;
    for (int i = 0; i < 6; ++i) {
        probes.push_back(&world.CreateObject("p").AddComponent<Probe>());
    }
    Registry<Probe>& registry = world.Subsystem<Registry<Probe>>();
    for (Probe* p : probes) {
        registry.Add(*p);
    }
    registry.Remove(*probes[4]);
    registry.Remove(*probes[1]);
    registry.Remove(*probes[1]);  // twice is once
    EXPECT_EQ(registry.items(), (std::vector<Probe*>{probes[0], probes[2], probes[3], probes[5]}));
    registry.Remove(*probes[0]);
    registry.Add(*probes[1]);
    registry.Remove(*probes[5]);
    // Removing closes the gap without moving the others, and adding puts an item at the end, even
    // one that was there before: 0 2 3 5 loses 0, gains 1 at the back and then loses 5.
    EXPECT_EQ(registry.items(), (std::vector<Probe*>{probes[2], probes[3], probes[1]}));
}

// What a child's world values are by definition: each parent asked in turn.
Vector3 PositionByParents(const Transform& t) {
    // A root's local position is its world position, which ends the recursion. Below it the local
    // offset is scaled, then turned, then added to the parent's position; another order would give
    // another point.
    const Transform* p = t.parent();
    return p ? PositionByParents(*p) +
                   p->rotation() * Vector3::Scale(p->lossyScale(), t.localPosition)
             : t.localPosition;
}

TEST(World, WorldPoseOfShallowAndDeepChainsIsWhatEachParentGives) {
    World world;
    for (const int depth : {1, 3, 20}) {
        GameObject* node = nullptr;
        for (int level = 0; level < depth; ++level) {
            // The first level passes a null parent and so becomes the root. Each further level
            // hangs below the last, and node ends up as the deepest.
            node = &world.CreateObject("Level", node);
            // The values differ from level to level, so a level that is skipped, repeated or taken
            // out of order shows in the result.
            const float f = static_cast<float>(level + 1);
            node->transform.localPosition = {0.3f * f, -0.2f * f, 1.1f};
            node->transform.localRotation = Quaternion::Euler(7.0f * f, -11.0f * f, 3.0f);
            node->transform.localScale = {1.0f + 0.01f * f, 0.98f, 1.02f};
        }
        const Transform& t = node->transform;
        const Transform::WorldPose pose = t.worldPose();
        EXPECT_EQ(pose.position, PositionByParents(t)) << depth;
        EXPECT_EQ(t.position(), pose.position) << depth;
        EXPECT_EQ(pose.rotation, t.rotation()) << depth;
        EXPECT_EQ(pose.scale, t.lossyScale()) << depth;
        const Vector3 there = t.TransformPoint({1.0f, 2.0f, -3.0f});
        // Going out and back through up to 20 turned and scaled levels gathers rounding errors,
        // hence the tolerance.
        const Vector3 back = t.InverseTransformPoint(there);
        EXPECT_NEAR(back.x, 1.0f, 1e-3f) << depth;
        EXPECT_NEAR(back.y, 2.0f, 1e-3f) << depth;
        EXPECT_NEAR(back.z, -3.0f, 1e-3f) << depth;
    }
}

TEST(World, AKeptWorldPoseFollowsEveryLevelAndAMove) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& middle = world.CreateObject("middle", &root);
    GameObject& eye = world.CreateObject("eye", &middle);
    GameObject& elsewhere = world.CreateObject("elsewhere");
    root.transform.localRotation = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    middle.transform.localPosition = {0.0f, 2.0f, 1.0f};
    eye.transform.localPosition = {0.5f, 0.0f, 0.0f};
    elsewhere.transform.localPosition = {9.0f, 0.0f, 0.0f};
    // One memo serves all the checks, so a pose kept from an earlier check would show up as soon
    // as something above the eye has changed.
    WorldPoseMemo memo;
    const auto check = [&](const char* when) {
        EXPECT_EQ(memo.Of(eye.transform).position, eye.transform.position()) << when;
        EXPECT_EQ(memo.Of(eye.transform).rotation, eye.transform.rotation()) << when;
    };
    check("first");
    // Nothing has changed since the last check, so this covers the answer given from what is
    // already kept.
    check("kept");
    root.transform.localPosition = {1.0f, 0.0f, 0.0f};
    check("root moved");
    // Changes neither the eye nor the middle's position, yet the eye moves, since its offset of
    // 0.5 now counts double.
    middle.transform.localScale = {2.0f, 2.0f, 2.0f};
    check("middle scaled");
    // Here the chain of parents itself changes, not just a value within it, so the memo has to
    // notice the new parent as well.
    middle.SetParent(&elsewhere, false);
    check("moved under another");
    middle.SetParent(nullptr, false);
    check("made a root");
}

}  // namespace
}  // namespace dg
