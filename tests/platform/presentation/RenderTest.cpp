/*
 * Checks the state that rendering components keep: which material a renderer draws, animator
 * parameters and triggers, particle playback time, and the choice of main camera. Nothing is
 * drawn; the tests change components, instantiate or step the world where needed, and read the
 * state back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace dg {
namespace {

TEST(Render, PrivateMaterialTintsOneCopyOnly) {
    World world;
    auto shared = std::make_shared<Material>(Material{"Raptor", Color::green()});
    GameObject& prefab = world.CreateTemplate("Raptor");
    prefab.AddComponent<MeshRenderer>().sharedMaterial = shared;

    auto& a = *world.Instantiate(prefab).GetComponent<MeshRenderer>();
    auto& b = *world.Instantiate(prefab).GetComponent<MeshRenderer>();
    EXPECT_EQ(a.drawnMaterial(), shared.get());

    // The first material() call gives this renderer its own copy, so the write cannot reach b or
    // the shared material.
    a.material().color = Color::red();
    EXPECT_EQ(a.drawnMaterial()->color, Color::red());
    EXPECT_EQ(b.drawnMaterial()->color, Color::green());
    EXPECT_EQ(shared->color, Color::green());
    EXPECT_EQ(&a.material(), &a.material()) << "the private copy is made once";

    // A copy of the tinted object looks like it, yet tinting the copy leaves it alone.
    auto& c = *world.Instantiate(a.gameObject()).GetComponent<MeshRenderer>();
    EXPECT_EQ(c.drawnMaterial()->color, Color::red());
    // The new copy needs a private material of its own; if it shared the one held by a, this write
    // would turn a blue.
    c.material().color = Color::blue();
    EXPECT_EQ(a.drawnMaterial()->color, Color::red());

    // Tinting the shared material reaches every renderer still drawing it.
    shared->color = Color::white();
    // b never asked for a private material, so it still draws the shared one.
    EXPECT_EQ(b.drawnMaterial()->color, Color::white());
}

TEST(Render, AnimatorTriggerIsConsumedOnce) {
    World world;
    auto& anim = world.CreateObject("Barrel").AddComponent<Animator>();
    // Parameters that were never set read as false or zero.
    EXPECT_FALSE(anim.GetBool("isDead"));
    EXPECT_EQ(anim.GetFloat("RunSpeed"), 0.0f);
    anim.SetBool("isWalking", true);
    anim.SetFloat("RunSpeed", 1.5f);
    anim.SetInteger("Stage", 3);
    EXPECT_TRUE(anim.GetBool("isWalking"));
    EXPECT_EQ(anim.GetFloat("RunSpeed"), 1.5f);
    EXPECT_EQ(anim.GetInteger("Stage"), 3);

    anim.SetTrigger("Spawn");
    anim.SetTrigger("Spawn");  // setting twice still fires once
    EXPECT_TRUE(anim.IsTriggerSet("Spawn"));
    // Consuming reports the trigger and clears it in one go, so the next call finds nothing;
    // IsTriggerSet only looks.
    EXPECT_TRUE(anim.ConsumeTrigger("Spawn"));
    EXPECT_FALSE(anim.ConsumeTrigger("Spawn"));
    EXPECT_FALSE(anim.IsTriggerSet("Spawn"));

    anim.SetTrigger("GoldCollect");
    anim.ResetTrigger("GoldCollect");
    EXPECT_FALSE(anim.ConsumeTrigger("GoldCollect"));
}

TEST(Render, ParticleSystemPlaysForItsDurationOfGameTime) {
    World world;
    GameObject& prefab = world.CreateTemplate("Barrel Explosion");
    auto& fx = prefab.AddComponent<ParticleSystem>();
    fx.duration = 1.0f;
    fx.loop = false;

    // Pooled effects are made inactive and start by being activated.
    GameObject& copy = world.Instantiate(prefab);
    copy.SetActive(false);
    auto& ps = *copy.GetComponent<ParticleSystem>();
    EXPECT_FALSE(ps.isPlaying());
    copy.SetActive(true);
    EXPECT_TRUE(ps.isPlaying());

    world.time.timeScale = 0.0f;
    // Two seconds of steps, twice the duration, would end the effect if it counted real time.
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(ps.isPlaying()) << "a paused game freezes its effects";
    EXPECT_EQ(ps.time(), 0.0f);

    world.time.timeScale = 1.0f;
    for (int i = 0; i < 5; ++i) {
        world.Step(0.1f);
    }
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_NEAR(ps.time(), 0.5f, 1e-4f);
    // Six more steps bring the total to about 1.1 s, clear of rounding at the 1 s limit.
    for (int i = 0; i < 6; ++i) {
        world.Step(0.1f);
    }
    EXPECT_FALSE(ps.isPlaying());

    // Played again it restarts; a looping one wraps instead of ending.
    ps.loop = true;
    ps.Play();
    EXPECT_EQ(ps.time(), 0.0f);
    for (int i = 0; i < 12; ++i) {
        world.Step(0.1f);
    }
    EXPECT_TRUE(ps.isPlaying());
    // Twelve steps make 1.2 s, which wraps at the 1 s duration to 0.2.
    EXPECT_NEAR(ps.time(), 0.2f, 1e-4f);

    copy.SetActive(false);
    EXPECT_FALSE(ps.isPlaying());
}

TEST(Render, MainCameraIsTheActiveOneTaggedMainCamera) {
    World world;
    // An active camera without the tag comes first, so neither creation order nor being the only
    // one left can stand in for the tag.
    world.CreateObject("Minimap").AddComponent<Camera>();
    GameObject& eye = world.CreateObject("Eye");
    eye.tag = "MainCamera";
    auto& camera = eye.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), &camera);
    eye.SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    // Reactivated first, so the null result below comes from the destruction and not from the
    // inactive object.
    eye.SetActive(true);
    world.Destroy(eye);
    world.Step(0.02f);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
}  // namespace dg
