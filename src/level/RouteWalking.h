#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {

// A level's route, shared by every walker of the level and never copied per walker.
using Waypoints = std::shared_ptr<const std::vector<Vector3>>;

// What a walker's last turn was worked out from and came to. A walker going straight asks
// for the same heading frame after frame, and one done turning for the same step of its
// turn: the same inputs, to the bit, give the same rotation, so it is not worked out again.
struct TurnMemo {
    Vector3 direction;
    Vector3 up;
    Quaternion wanted;
    Quaternion from;  // the turn's start, towards wanted
    float rate = 0.0f;
    Quaternion turned;
    bool heading = false;
    bool turn = false;
};

// Where a walker stands on its route; what Enemy and MoveToTarget share.
struct RouteState {
    int& currentWaypointIndex;
    Vector3& targetPosition;
    int& rL;
    int walkDifferentAmount;
    TurnMemo& turn;
};

// Within this distance of its target a walker turns to the next waypoint.
inline constexpr float kWaypointArrivalDistance = 2.0f;

// The sideways offset of a route: one number applied to x and z alike, from
// -walkDifferentAmount up to walkDifferentAmount - 1.
int DrawRouteOffset(Random& random, int walkDifferentAmount);

// Starts the route at its first waypoint.
void BeginRoute(const std::vector<Vector3>& waypoints, RouteState state, Random& random);

// One frame of walking: turn towards the target, step, and move on to the next waypoint on
// arrival. Returns false once the route is finished.
bool WalkRoute(Transform& body, const std::vector<Vector3>& waypoints, RouteState state,
               float speed, float deltaTime, World& world);

}  // namespace dg
