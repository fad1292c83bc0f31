#pragma once

#include "level/RouteWalking.h"
#include "platform/engine/Component.h"

namespace dg {

// Walks a route exactly as an enemy does, and nothing else: no health, contacts or events.
// Without a route it stands still.
class MoveToTarget : public Behaviour<MoveToTarget> {
  public:
    void InitializeRoute(Waypoints levelWaypoints, float newSpeed);
    void Update() override;

    Waypoints waypoints;
    int currentWaypointIndex = 0;
    float speed = 8.0f;
    int walkDifferentAmount = 8;
    Vector3 targetPosition;
    int rL = 0;

  private:
    RouteState route() {
        return {currentWaypointIndex, targetPosition, rL, walkDifferentAmount, turn_};
    }

    TurnMemo turn_;
};

}  // namespace dg
