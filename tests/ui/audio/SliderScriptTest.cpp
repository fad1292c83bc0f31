/*
 * Checks that a bar in the world turns with the camera: after a step its forward axis must equal
 * the unit vector from the camera to the bar, so it points away from the viewer. Each test places
 * a tagged main camera and a bar, steps the world and compares directions, since the turning
 * happens inside the step. The cases cover bars with and without a moving parent, a camera that
 * jumps, and a camera that is switched off or absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "ui/audio/SliderScript.h"

namespace dg {
namespace {

// On its own, and as on a dinosaur: above a turned, scaled body that it follows.
struct FacingCase {
    const char* name;
    Vector3 camera;
    // Chooses whether the bar is a child of the body. The body exists either way, but affects the
    // bar just when it is the parent.
    bool onBody;
};

TEST(SliderScript, TheWidgetShowsItsFrontToTheMainCamera) {
    for (const FacingCase& c :
         {FacingCase{"alone", {10.0f, 5.0f, -3.0f}, false},
          FacingCase{"from straight behind", {2.0f, 2.3f, -30.0f}, false},
          FacingCase{"from ahead and below", {1.0f, -4.0f, 40.0f}, false},
          FacingCase{"nearly behind, off to the left", {1.999f, 9.0f, -8.0f}, false},
          FacingCase{"on a turned body", {-6.0f, 8.0f, -20.0f}, true}}) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.AddComponent<Camera>();
        cameraObject.transform.SetPosition(c.camera);
        GameObject& body = world.CreateObject("Dinosaur");
        body.transform.SetPositionAndRotation(Vector3(3.0f, 0.0f, 12.0f),
                                              Quaternion::Euler(0.0f, 130.0f, 0.0f));
        body.transform.localScale = Vector3::one() * 2.5f;
        GameObject& bar = world.CreateObject("Health Bar", c.onBody ? &body : nullptr);
        // Without a parent this is also the world position. On the body, the scale of 2.5 and the
        // turn of 130 degrees apply to it, which lifts the bar to a height of 2.3 * 2.5 = 5.75.
        bar.transform.localPosition = Vector3(2.0f, 2.3f, 4.0f);
        bar.AddComponent<SliderScript>();

        world.Step(0.02f);
        const Vector3 away =
            (bar.transform.position() - cameraObject.transform.position()).normalized();
        const Vector3 forward = bar.transform.forward();
        EXPECT_NEAR(forward.x, away.x, 1e-4f);
        EXPECT_NEAR(forward.y, away.y, 1e-4f);
        EXPECT_NEAR(forward.z, away.z, 1e-4f);
        // The up axis tips as the bar pitches towards a higher or lower camera, hence the wide
        // tolerance. In the nearly behind case the camera is 6.7 above and 12 away, which leaves
        // up.y at about 0.87 without any roll.
        EXPECT_NEAR(bar.transform.up().y, 1.0f, 0.2f) << "kept upright";
    }
}

TEST(SliderScript, EveryFrameFacesWhereTheCameraIsThen) {
    World world;
    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.AddComponent<Camera>();
    GameObject& bar = world.CreateObject("Health Bar");
    bar.transform.localPosition = Vector3(0.0f, 2.0f, 10.0f);
    bar.AddComponent<SliderScript>();
    // The second position lies on the other side of the bar, so a direction worked out once and
    // kept would fail.
    for (const Vector3 at : {Vector3(10.0f, 5.0f, -3.0f), Vector3(-8.0f, 1.0f, 30.0f)}) {
        cameraObject.transform.SetPosition(at);
        world.Step(0.02f);
        const Vector3 away = (bar.transform.position() - at).normalized();
        EXPECT_NEAR(Vector3::Dot(bar.transform.forward(), away), 1.0f, 1e-5f);
    }
    cameraObject.SetActive(false);
    // Read after the camera is switched off but before the step, so the comparison covers just the
    // frame without a camera.
    const Quaternion before = bar.transform.rotation();
    world.Step(0.02f);
    EXPECT_EQ(bar.transform.rotation(), before) << "no main camera, no turn";
}

// A bar may keep its turn while it still looks straight at the camera: however its body walks
// and turns, frame after frame, it never falls more than half a degree behind.
TEST(SliderScript, AWalkingTurningBodysBarKeepsFacingTheCamera) {
    World world;
    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.AddComponent<Camera>();
    cameraObject.transform.SetPosition(Vector3(0.0f, 6.0f, -20.0f));
    GameObject& body = world.CreateObject("Dinosaur");
    body.transform.localScale = Vector3::one() * 1.5f;
    GameObject& bar = world.CreateObject("Health Bar", &body);
    bar.transform.localPosition = Vector3(0.0f, 2.5f, 0.0f);
    bar.AddComponent<SliderScript>();
    // Keeps the largest error of all 600 frames, ten seconds of walking, so a lag in the middle
    // cannot hide behind a good last frame.
    float worst = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        body.transform.SetPositionAndRotation(Vector3(8.0f * std::sin(t * 0.7f), 0.0f, 30.0f - t),
                                              Quaternion::Euler(0.0f, 4.0f * t, 0.0f));
        world.Step(1.0f / 60.0f);
        const Vector3 away =
            (bar.transform.position() - cameraObject.transform.position()).normalized();
        // Rounding can lift the dot product of two unit vectors slightly above 1, where acos
        // returns NaN. The max below would then silently keep the old worst value.
        const float cosine = std::min(Vector3::Dot(bar.transform.forward(), away), 1.0f);
        worst = std::max(worst, std::acos(cosine) * Mathf::Rad2Deg);
    }
    EXPECT_LT(worst, 0.5f);
}

TEST(SliderScript, WithoutACameraNothingTurns) {
    World world;
    GameObject& bar = world.CreateObject("Health Bar");
    bar.AddComponent<SliderScript>();
    world.Step(0.02f);
    EXPECT_EQ(bar.transform.rotation(), Quaternion::identity());
}

}  // namespace
}  // namespace dg
