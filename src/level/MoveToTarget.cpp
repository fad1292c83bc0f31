/*
 * Moves its object along a shared route by delegating to BeginRoute and WalkRoute, whose false
 * result at the end needs no handling here.
 */
#include "level/MoveToTarget.h"

#include "platform/engine/World.h"

namespace dg {

void MoveToTarget::InitializeRoute(Waypoints levelWaypoints, float newSpeed) {
    waypoints = std::move(levelWaypoints);
    speed = newSpeed;
    if (waypoints) {
        BeginRoute(*waypoints, route(), world().random);
    }
}

void MoveToTarget::Update() {
    if (waypoints) {
        WalkRoute(transform(), *waypoints, route(), speed, world().time.deltaTime, world());
    }
}

}  // namespace dg
