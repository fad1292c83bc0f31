#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace dg {

// Turns the aimed rig (camera and fire point) from two sources at once: the phone's attitude
// and swipes on the screen. Each source keeps its own pitch and yaw; their sum is held inside
// a fixed cone, and so is each source on its own.
class CombinedAimingAndFiring : public Behaviour<CombinedAimingAndFiring> {
  public:
    static constexpr float CalibrationDelaySeconds = 0.9f;
    static constexpr int NeverSleep = -1;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void HandleAiming();
    void ApplyGyroAiming();
    void ApplySwipeAiming(Vector2 deltaPosition);
    void ApplyCombinedAiming();

    // The platform reports the attitude right-handed; the scene is left-handed.
    static Quaternion GyroToScene(Quaternion gyroRotation) {
        return {gyroRotation.x, gyroRotation.y, -gyroRotation.z, -gyroRotation.w};
    }

    // Left and bottom edges are inside an area, right and top edges outside.
    bool IsInFireButtonArea(Vector2 touchPosition) const;
    bool IsInZoomButtonArea(Vector2 touchPosition) const;
    bool IsInRocketButtonArea(Vector2 touchPosition) const;
    bool IsFiringButtonPressed() const;

    // Both rotations start with every component 0; they mean nothing until captured.
    Quaternion initialRotation{0.0f, 0.0f, 0.0f, 0.0f};
    Quaternion calibrationRotation{0.0f, 0.0f, 0.0f, 0.0f};
    bool isGyroEnabled = false;
    bool isGyroOpen = true;
    float minXRotation = -75.0f;
    float maxXRotation = 75.0f;
    float minYRotation = -60.0f;
    float maxYRotation = 60.0f;
    float xRotation = 0.0f;
    float yRotation = 0.0f;
    float swipeSensitivity = 0.0f;
    float gyroscopeSensitivity = 0.0f;
    bool invertVerticalAim = false;  // the player's choice, read when enabled
    // One swipe state for every finger on the screen.
    bool isTouching = false;
    Vector2 lastTouchPosition;
    Vector2 swipeRotationAccumulator;  // x pitch, y yaw
    Vector2 gyroRotationAccumulator;   // x pitch, y yaw
    // Normalised screen units from the bottom-left corner.
    Rect fireButtonArea{0.4f, 0.0f, 0.25f, 0.25f};
    Rect zoomButtonArea{0.4f, 0.0f, 0.2f, 0.2f};
    // The rocket button's, skipped like the other two; empty until a HUD sets it.
    Rect rocketButtonArea{0.0f, 0.0f, 0.0f, 0.0f};

    // Whether a calibration has ever run; before that the gyroscope has no rest pose.
    bool isCalibrated() const { return calibrated_; }

  private:
    Routine CalibrateGyroAfterDelay();
    static bool InArea(const Rect& area, Vector2 touchPosition, float width, float height);

    bool calibrated_ = false;
};

}  // namespace dg
