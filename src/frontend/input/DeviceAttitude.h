#pragma once

#include "platform/math/Quaternion.h"

namespace dg {

// The device attitude the aiming reads, from a browser's deviceorientation angles (degrees:
// alpha about the screen's normal, beta about its x axis, gamma about its y axis, applied in
// that order, right-handed as the platform reports them) and the screen's orientation angle
// (0 upright, 90 turned counter-clockwise into landscape, 270 clockwise). The game is held in
// landscape with the screen turned counter-clockwise; in any other orientation the device axes
// are turned to match, so tilting towards the screen's top or right aims the same way in both
// landscapes.
Quaternion AttitudeFromOrientation(float alpha, float beta, float gamma, float screenAngle);

}  // namespace dg
