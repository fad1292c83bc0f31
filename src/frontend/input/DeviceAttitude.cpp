/*
 * Multiplies three axis rotations into one attitude, then turns it about its own z axis to make up
 * for how the screen is turned.
 */
#include "frontend/input/DeviceAttitude.h"

namespace dg {

Quaternion AttitudeFromOrientation(float alpha, float beta, float gamma, float screenAngle) {
    constexpr float kHeldAngle = 90.0f;
    const Quaternion device = Quaternion::AngleAxis(alpha, Vector3{0.0f, 0.0f, 1.0f}) *
                              Quaternion::AngleAxis(beta, Vector3{1.0f, 0.0f, 0.0f}) *
                              Quaternion::AngleAxis(gamma, Vector3{0.0f, 1.0f, 0.0f});
    // The added turn is 0 degrees at a screen angle of 90, 90 at 0 and -180 at 270.
    return device * Quaternion::AngleAxis(kHeldAngle - screenAngle, Vector3{0.0f, 0.0f, 1.0f});
}

}  // namespace dg
