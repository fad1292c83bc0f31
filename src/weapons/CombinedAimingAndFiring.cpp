/*
 * Each unpaused frame turns the phone's tilt and the finger drags into two separate pairs of pitch
 * and yaw, then writes their clamped sum to the object's local rotation. OnEnable has to run
 * first: it loads the player's settings and, with gyro aiming chosen, records the rig's rest
 * rotation and starts the delayed calibration that tilt is measured against. Tilt is worked out
 * afresh from the current attitude, while swipes add up from frame to frame. Touches inside the
 * button areas are left out of the swipes.
 */
#include "weapons/CombinedAimingAndFiring.h"

#include <string>

#include "core/GamePause.h"
#include "persistence/PreferenceKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"

namespace dg {
namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// Euler angles come in [0, 360); aiming works with signed ones.
float Signed(float degrees) {
    // 350 becomes -10, while 180 stays 180. Without this, a slight tilt that reads as 350 would
    // clamp to the upper limit instead of staying near zero.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

}  // namespace

void CombinedAimingAndFiring::Start() {
    // Nobody touches the screen while aiming by tilt alone; the display must stay on.
    world().screen.sleepTimeout = NeverSleep;
}

void CombinedAimingAndFiring::OnEnable() {
    const PlayerPrefs& prefs = world().prefs;
    swipeSensitivity =
        prefs.GetFloat(PreferenceKeys::SwipeAiming, PreferenceKeys::SwipeAimingDefault);
    isGyroOpen = prefs.GetInt(PreferenceKeys::IsGyroOpen, PreferenceKeys::IsGyroOpenDefault) == 1;
    invertVerticalAim =
        prefs.GetInt(PreferenceKeys::InvertAim, PreferenceKeys::InvertAimDefault) == 1;
    Input& input = world().input;
    // isGyroEnabled tells what the device has, isGyroOpen what the player chose; HandleAiming
    // needs both before it uses the tilt.
    if (input.gyroSupported) {
        input.gyroEnabled = true;
        isGyroEnabled = true;
    } else {
        isGyroEnabled = false;
    }
    if (isGyroOpen) {
        initialRotation = transform().localRotation;
        StartRoutine(CalibrateGyroAfterDelay());
        gyroscopeSensitivity =
            prefs.GetFloat(PreferenceKeys::GyroAiming, PreferenceKeys::GyroAimingDefault);
    } else {
        // Clears the tilt left from an earlier enable, which ApplyCombinedAiming would otherwise
        // keep adding to the swipes.
        gyroRotationAccumulator = Vector2::zero();
    }
    world().log.Info(std::string("Is gyro open ") + BoolText(isGyroOpen) + " isGyroEnabled " +
                     BoolText(isGyroEnabled));
}

Routine CombinedAimingAndFiring::CalibrateGyroAfterDelay() {
    co_await Wait(CalibrationDelaySeconds);
    // The pose held when the wait ends becomes neutral. It goes through the same conversion as the
    // readings in ApplyGyroAiming, so the two can be compared.
    calibrationRotation = GyroToScene(world().input.attitude);
    calibrated_ = true;
    world().log.Info("Gyro calibrated: " + calibrationRotation.eulerAngles().ToString());
}

void CombinedAimingAndFiring::Update() {
    if (GamePause::Of(world()).paused()) {
        return;
    }
    // Input first, rotation second, so a drag shows in the same frame.
    HandleAiming();
    ApplyCombinedAiming();
}

void CombinedAimingAndFiring::HandleAiming() {
    // Until the first calibration there is no rest pose to measure the tilt from.
    if (isGyroEnabled && isGyroOpen && calibrated_) {
        ApplyGyroAiming();
    }
    for (const Touch& touch : world().input.touches()) {
        if (IsInFireButtonArea(touch.position) || IsInZoomButtonArea(touch.position) ||
            IsInRocketButtonArea(touch.position)) {
            continue;
        }
        switch (touch.phase) {
            case TouchPhase::Began:
                isTouching = true;
                lastTouchPosition = touch.position;
                break;
            case TouchPhase::Moved:
                // Only a Began outside the button areas sets isTouching, so a move needs such a
                // start before there is a position to measure it from.
                if (isTouching) {
                    ApplySwipeAiming(touch.position - lastTouchPosition);
                    lastTouchPosition = touch.position;
                }
                break;
            case TouchPhase::Ended:
                isTouching = false;
                break;
            case TouchPhase::Stationary:
            case TouchPhase::Canceled:
                break;
        }
    }
}

void CombinedAimingAndFiring::ApplyGyroAiming() {
    const Quaternion q = GyroToScene(world().input.attitude);
    // At the calibrated pose the inverse cancels q and r equals initialRotation; any other pose
    // adds the turn made since calibration.
    const Quaternion r = initialRotation * Quaternion::Inverse(calibrationRotation) * q;
    const Vector3 euler = r.eulerAngles();
    // Assigned, not added, so a phone held still holds the aim. With a sensitivity of 2, an angle
    // of 350 counts as -10 and gives a pitch of -20.
    gyroRotationAccumulator.x =
        Mathf::Clamp(Signed(euler.x) * gyroscopeSensitivity, minXRotation, maxXRotation);
    gyroRotationAccumulator.y =
        Mathf::Clamp(Signed(euler.y) * gyroscopeSensitivity, minYRotation, maxYRotation);
}

void CombinedAimingAndFiring::ApplySwipeAiming(Vector2 deltaPosition) {
    // Dragging up raises the view, which is a smaller pitch; the player may want it the other
    // way round.
    const float vertical = invertVerticalAim ? -deltaPosition.y : deltaPosition.y;
    // Clamping the stored total keeps overshoot from piling up: however far a drag runs past the
    // limit, the first move back takes effect at once. With a sensitivity of 0.1, dragging up by
    // 50 lowers the pitch by 5.
    swipeRotationAccumulator.x = Mathf::Clamp(
        swipeRotationAccumulator.x - vertical * swipeSensitivity, minXRotation, maxXRotation);
    swipeRotationAccumulator.y =
        Mathf::Clamp(swipeRotationAccumulator.y + deltaPosition.x * swipeSensitivity, minYRotation,
                     maxYRotation);
}

void CombinedAimingAndFiring::ApplyCombinedAiming() {
    // Both sources can be within their limits and the sum still outside: 50 from swipes and 40
    // from tilt make 90, held at 75. The accumulators themselves are not changed here.
    xRotation = Mathf::Clamp(swipeRotationAccumulator.x + gyroRotationAccumulator.x, minXRotation,
                             maxXRotation);
    yRotation = Mathf::Clamp(swipeRotationAccumulator.y + gyroRotationAccumulator.y, minYRotation,
                             maxYRotation);
    transform().SetLocalEulerAngles({xRotation, yRotation, 0.0f});
}

bool CombinedAimingAndFiring::InArea(const Rect& area, Vector2 touchPosition, float width,
                                     float height) {
    // Dividing by the screen size makes the areas independent of resolution: on a 2000 by 1000
    // screen, a touch at (900, 100) becomes (0.45, 0.1), inside the default fire area.
    return area.Contains({touchPosition.x / width, touchPosition.y / height});
}

bool CombinedAimingAndFiring::IsInFireButtonArea(Vector2 touchPosition) const {
    const Screen& screen = world().screen;
    return InArea(fireButtonArea, touchPosition, static_cast<float>(screen.width),
                  static_cast<float>(screen.height));
}

bool CombinedAimingAndFiring::IsInZoomButtonArea(Vector2 touchPosition) const {
    const Screen& screen = world().screen;
    return InArea(zoomButtonArea, touchPosition, static_cast<float>(screen.width),
                  static_cast<float>(screen.height));
}

bool CombinedAimingAndFiring::IsInRocketButtonArea(Vector2 touchPosition) const {
    const Screen& screen = world().screen;
    return InArea(rocketButtonArea, touchPosition, static_cast<float>(screen.width),
                  static_cast<float>(screen.height));
}

bool CombinedAimingAndFiring::IsFiringButtonPressed() const {
    for (const Touch& touch : world().input.touches()) {
        // The touch counts whatever its phase and wherever it began, so a finger that slides onto
        // the button fires too.
        if (IsInFireButtonArea(touch.position)) {
            return true;
        }
    }
    return false;
}

}  // namespace dg
