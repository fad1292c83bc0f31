#include <gtest/gtest.h>
#include <cmath>

#include <memory>

#include "frontend/models/ModelLibrary.h"
#include "frontend/render/FrameBuilder.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FullScreenPass.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace dg::render {
namespace {

// One dinosaur recipe and one sky are enough here. The recipe's name, raptor, is what the tests
// ask for as dinosaur/raptor, and the sky's last colour is the fog.
std::shared_ptr<const Catalogues> SmallCatalogues() {
    auto c = std::make_shared<Catalogues>();
    DinosaurModelRecipe raptor;
    raptor.name = "raptor";
    raptor.shape = "raptor";
    raptor.bodyColor = Color{0.7f, 0.5f, 0.2f};
    raptor.accentColor = Color::white();
    c->dinosaurModels.recipes.push_back(raptor);
    c->skies.recipes.push_back({"dusk",
                                Color{0.2f, 0.1f, 0.4f},
                                Color{0.9f, 0.5f, 0.3f},
                                {0.0f, -1.0f, 0.0f},
                                Color{0.7f, 0.4f, 0.3f}});
    return c;
}

// A camera at the origin looking along +z, and whatever a test puts in front of it.
struct Scene {
    Scene() : builder(SmallCatalogues()) {
        GameObject& eye = world.CreateObject("Main Camera");
        eye.tag = "MainCamera";
        camera = &eye.AddComponent<Camera>();
    }
    GameObject& Model(const std::string& model, Vector3 at, Color color = Color::white()) {
        GameObject& o = world.CreateObject(model);
        o.transform.SetPosition(at);
        auto& r = o.AddComponent<MeshRenderer>();
        r.model = model;
        r.sharedMaterial = std::make_shared<Material>(Material{model, color});
        return o;
    }
    // A raptor walking as the game's dinosaurs do.
    Animator& Walker(Vector3 at) {
        auto& animator = Model("dinosaur/raptor", at).AddComponent<Animator>();
        animator.controller = "dinosaur";
        animator.SetBool("isWalking", true);
        return animator;
    }
    ParticleSystem& Explosion(Vector3 at) {
        GameObject& o = world.CreateObject("Explosion");
        o.transform.SetPosition(at);
        auto& particles = o.AddComponent<ParticleSystem>();
        particles.effect = "explosion";
        particles.duration = 1.5f;
        particles.loop = false;
        return particles;
    }
    std::vector<Instance> Batch(const std::string& model) {
        const int id = builder.models().Find(model);
        return id >= 0 && static_cast<size_t>(id) < frame.batches.size()
                   ? frame.batches[static_cast<size_t>(id)]
                   : std::vector<Instance>{};
    }
    void Build() { builder.Build(world, 1280, 720, frame); }

    World world;
    Camera* camera = nullptr;
    FrameBuilder builder;
    FrameData frame;
};

TEST(FrameBuilder, ModelsAreBatchedByNameWithTheirMaterialColour) {
    Scene s;
    s.Model("dinosaur/raptor", {0.0f, 0.0f, 10.0f}, Color{0.7f, 0.5f, 0.2f});
    GameObject& hit = s.Model("dinosaur/raptor", {3.0f, 0.0f, 12.0f}, Color{0.7f, 0.5f, 0.2f});
    hit.GetComponent<MeshRenderer>()->material().color = Color::red();  // a hit flash
    s.Model("barrel", {-2.0f, 0.0f, 8.0f});
    s.Model("dinosaur/raptor", {0.0f, 0.0f, -10.0f});  // behind the camera
    s.Model("no such model", {0.0f, 0.0f, 5.0f});
    s.Build();

    ASSERT_TRUE(s.frame.hasCamera);
    const std::vector<Instance> raptors = s.Batch("dinosaur/raptor");
    ASSERT_EQ(raptors.size(), 2u);
    EXPECT_FLOAT_EQ(raptors[0].tint[0], 0.7f);
    EXPECT_FLOAT_EQ(raptors[1].tint[0], 1.0f);
    EXPECT_FLOAT_EQ(raptors[1].tint[1], 0.0f);
    EXPECT_FLOAT_EQ(raptors[0].model[14], 10.0f);  // placed where the object stands
    EXPECT_EQ(s.Batch("barrel").size(), 1u);
    // Two raptors and one barrel: 2 + 1 = 3. The raptor behind the camera and the unknown model do
    // not count.
    EXPECT_EQ(s.frame.instanceCount, 3u);
    ASSERT_EQ(s.builder.models().unknownNames().size(), 1u);
    EXPECT_EQ(s.builder.models().unknownNames()[0], "no such model");
}

// Near, a dinosaur is its model; further, its far version; a few dozen pixels tall, a card
// showing the far version, with the same placement and colour.
TEST(FrameBuilder, ADinosaurFarAwayIsACardOfItsFarVersion) {
    Scene s;
    GameObject& dino = s.Model("dinosaur/raptor", {0.0f, 0.0f, 8.0f}, Color{0.7f, 0.5f, 0.2f});
    s.Build();
    const int full = s.builder.models().Find("dinosaur/raptor");
    const int far = s.builder.models().FindFar("dinosaur/raptor");
    ASSERT_NE(full, far);
    const auto count = [](const auto& lists, int id) {
        return static_cast<size_t>(id) < lists.size() ? lists[static_cast<size_t>(id)].size() : 0u;
    };
    EXPECT_EQ(count(s.frame.batches, full), 1u);
    EXPECT_EQ(count(s.frame.cardBatches, far), 0u);
    for (const float z : {15.0f, 80.0f}) {
        dino.transform.SetPosition({0.0f, 0.0f, z});
        s.Build();
        const bool card = z > 50.0f;
        EXPECT_EQ(count(s.frame.batches, far), card ? 0u : 1u) << z;
        ASSERT_EQ(count(s.frame.cardBatches, far), card ? 1u : 0u) << z;
        EXPECT_EQ(s.frame.instanceCount, 1u);
    }
    const Instance& card = s.frame.cardBatches[static_cast<size_t>(far)][0];
    EXPECT_FLOAT_EQ(card.model[14], 80.0f);
    EXPECT_FLOAT_EQ(card.tint[0], 0.7f);
}

TEST(FrameBuilder, WalkingPhasesAdvanceWithGameTimeOnly) {
    Scene s;
    s.Walker({0.0f, 0.0f, 10.0f}).SetFloat("RunSpeed", 2.0f);
    s.world.Step(1.0f / 60.0f);
    s.Build();
    const float first = s.Batch("dinosaur/raptor")[0].anim[0];
    s.world.Step(1.0f / 60.0f);
    s.Build();
    const float second = s.Batch("dinosaur/raptor")[0].anim[0];
    // Each dinosaur starts at its own phase, so the step may wrap past a full stride.
    const float kTwoPi = 6.2831853f;
    const float advance = std::fmod(second - first + kTwoPi, kTwoPi);
    EXPECT_GT(advance, 0.0f);
    EXPECT_LT(advance, 1.0f);
    EXPECT_GT(s.Batch("dinosaur/raptor")[0].anim[1], 0.0f);

    s.world.time.timeScale = 0.0f;  // paused
    s.world.Step(1.0f / 60.0f);
    s.Build();
    EXPECT_FLOAT_EQ(s.Batch("dinosaur/raptor")[0].anim[0], second);
}

// Each figure keeps its stride from frame to frame; a copy of a walking one, or one back from
// the pool after a frame away, starts from standing.
TEST(FrameBuilder, ACopyOrAFigureBackFromThePoolStartsFromStanding) {
    Scene s;
    GameObject& dino = s.Walker({0.0f, 0.0f, 10.0f}).gameObject();
    const auto frame = [&] {
        s.world.Step(1.0f / 60.0f);
        s.Build();
    };
    // The leg swing of the figure standing at x.
    const auto swing = [&](float x) {
        for (const Instance& i : s.Batch("dinosaur/raptor")) {
            if (std::abs(i.model[12] - x) < 0.01f) {
                return i.anim[1];
            }
        }
        ADD_FAILURE() << "no figure at " << x;
        return -1.0f;
    };
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    const float striding = swing(0.0f);
    EXPECT_GT(striding, 0.4f);
    s.world.Instantiate(dino, {2.0f, 0.0f, 10.0f}, Quaternion::identity());
    frame();
    EXPECT_GE(swing(0.0f), striding);
    EXPECT_LT(swing(2.0f), 0.1f);

    dino.SetActive(false);
    frame();
    frame();
    dino.SetActive(true);
    frame();
    EXPECT_LT(swing(0.0f), 0.1f);
    EXPECT_GT(swing(2.0f), 0.1f);
}

TEST(FrameBuilder, TriggersPlayOnceAndAShrunkBarrelIsGone) {
    Scene s;
    GameObject& barrel = s.Model("barrel", {0.0f, 0.0f, 10.0f});
    auto& animator = barrel.AddComponent<Animator>();
    animator.controller = "barrel";
    animator.SetTrigger("Spawn");
    s.world.Step(1.0f / 60.0f);
    s.Build();
    EXPECT_FALSE(animator.IsTriggerSet("Spawn"));  // consumed by the drawing
    ASSERT_EQ(s.Batch("barrel").size(), 1u);
    // Fifty frames are about 0.83 seconds, long enough for the barrel to shrink away when its
    // trigger has been played once.
    for (int i = 0; i < 50; ++i) {
        s.world.Step(1.0f / 60.0f);
        s.Build();
    }
    EXPECT_TRUE(s.Batch("barrel").empty());
}

TEST(FrameBuilder, EffectsTracersBarsAndTintShowWhileTheyLast) {
    Scene s;
    ParticleSystem& particles = s.Explosion({0.0f, 0.0f, 10.0f});
    s.world.Step(0.2f);
    s.Build();
    EXPECT_FALSE(s.frame.glowSprites.empty());
    particles.Stop();
    s.Build();
    EXPECT_TRUE(s.frame.glowSprites.empty());

    GameObject& bullet = s.world.CreateObject("Bullet(Clone)");
    bullet.tag = "Bullet";
    bullet.transform.SetPosition({0.0f, 0.0f, 5.0f});
    bullet.transform.SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));  // y along the shot
    s.Build();
    EXPECT_TRUE(s.frame.glowSprites.empty());  // no streak before it has flown
    bullet.transform.SetPosition({0.0f, 0.0f, 8.0f});
    s.Build();
    EXPECT_EQ(s.frame.glowSprites.size(), SpriteVertex::kPerQuad);

    GameObject& dino = s.Model("dinosaur/raptor", {0.0f, 0.0f, 10.0f});
    GameObject& bar = s.world.CreateObject("Health Bar", &dino);
    bar.AddComponent<RectTransform>().sizeDelta = {100.0f, 12.0f};
    bar.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    bar.AddComponent<Slider>().SetValue(0.5f);
    bar.transform.localScale = Vector3::one() * 0.012f;
    bar.SetActive(false);
    s.Build();
    const size_t unhurt = s.frame.shadeSprites.size();  // its shadow alone
    EXPECT_EQ(unhurt, SpriteVertex::kPerQuad);
    bar.SetActive(true);  // hurt
    s.Build();
    // The bar is one quad, frame and fill: uv from 2 over it, the fill's reach in alpha.
    ASSERT_EQ(s.frame.shadeSprites.size(), unhurt + SpriteVertex::kPerQuad);
    const SpriteVertex& corner = s.frame.shadeSprites.back();
    EXPECT_GE(corner.uv[0], 2.0f);
    EXPECT_EQ(corner.color[3], 128);                   // half its health
    dino.transform.SetPosition({0.0f, 0.0f, -10.0f});  // behind the camera: neither is drawn
    s.Build();
    EXPECT_TRUE(s.frame.shadeSprites.empty());

    auto& pass = s.world.CreateObject("Tint").AddComponent<FullScreenPass>();
    pass.color = Color{1.0f, 0.0f, 0.0f, 0.3f};
    s.Build();
    EXPECT_FALSE(s.frame.tint);
    pass.SetActive(true);
    s.Build();
    EXPECT_TRUE(s.frame.tint);
    EXPECT_FLOAT_EQ(s.frame.tintColor.a, 0.3f);
}

TEST(FrameBuilder, SkyFogAndTheFirstPersonGun) {
    Scene s;
    auto& environment = s.world.Subsystem<RenderEnvironment>();
    environment.skybox = "dusk";
    environment.fog = true;
    environment.fogStartDistance = 20.0f;
    environment.fogEndDistance = 90.0f;
    s.camera->fieldOfView = 25.0f;
    // At 45 degrees off the view axis this place lies outside the narrow field of view, so the gun
    // would be missed if it were treated as an ordinary object.
    s.Model(std::string(models::kGun), {5.0f, 5.0f, 5.0f});
    s.Build();
    EXPECT_TRUE(s.frame.hasSky);
    EXPECT_FLOAT_EQ(s.frame.skyTop.b, 0.4f);
    EXPECT_FLOAT_EQ(s.frame.fogColor.r, 0.7f);  // the sky's fog
    EXPECT_TRUE(s.frame.fog);
    EXPECT_FLOAT_EQ(s.frame.fogEnd, 90.0f);
    // The gun is held in the camera's frame, whatever its object's position, and drawn apart.
    const int gun = s.builder.models().Find(models::kGun);
    ASSERT_GE(gun, 0);
    EXPECT_TRUE(s.Batch(std::string(models::kGun)).empty());
    ASSERT_GT(s.frame.viewBatches.size(), static_cast<size_t>(gun));
    const Instance& held = s.frame.viewBatches[static_cast<size_t>(gun)][0];
    // Elements 12 and 13 hold the sideways and upward offset. Values near 0, not 5, show that the
    // object's own position was left out.
    EXPECT_LT(std::abs(held.model[12]), 0.5f);
    EXPECT_LT(std::abs(held.model[13]), 0.5f);
}

// Past the fog's end a figure is still drawn (its silhouette shows against the sky), but the
// shadow under it and the light of a blast there would add only the fog colour to itself.
TEST(FrameBuilder, WhatTheFogSwallowsWholeIsLeftOut) {
    Scene s;
    auto& environment = s.world.Subsystem<RenderEnvironment>();
    environment.fog = true;
    environment.fogStartDistance = 20.0f;
    environment.fogEndDistance = 90.0f;
    GameObject& dino = s.Model("dinosaur/raptor", {0.0f, 0.0f, 60.0f});
    GameObject& boom = s.Explosion({0.0f, 0.0f, 60.0f}).gameObject();
    s.world.Step(0.2f);
    s.Build();
    EXPECT_EQ(s.frame.shadeSprites.size() % SpriteVertex::kPerQuad, 0u);
    EXPECT_FALSE(s.frame.shadeSprites.empty());
    EXPECT_FALSE(s.frame.glowSprites.empty());
    dino.transform.SetPosition({0.0f, 0.0f, 200.0f});
    boom.transform.SetPosition({0.0f, 0.0f, 200.0f});
    s.Build();
    EXPECT_EQ(s.frame.instanceCount, 1u);  // drawn from its far version
    EXPECT_TRUE(s.frame.shadeSprites.empty());
    EXPECT_TRUE(s.frame.glowSprites.empty());
    environment.fog = false;
    s.Build();
    EXPECT_FALSE(s.frame.glowSprites.empty());
}

TEST(FrameBuilder, NoCameraDrawsOnlyTheClearColour) {
    World world;
    FrameBuilder builder(nullptr);
    FrameData frame;
    builder.Build(world, 640, 480, frame);
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_EQ(frame.instanceCount, 0u);
}

}  // namespace
}  // namespace dg::render
