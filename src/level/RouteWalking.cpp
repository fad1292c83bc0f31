/*
 * Moves a body along a list of waypoints, one frame per call, with a random offset added to each
 * target. BeginRoute sets the first target, and WalkRoute turns, steps and picks the next one.
 * Progress lives in the walker's own fields, which RouteState refers to, so passing it by value
 * still updates the walker.
 */
#include "level/RouteWalking.h"

#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"

namespace dg {

namespace {

// Equal to the bit, as 0 and -0 may turn out differently: the same bits in give the same
// bits out.
template <class T>
bool SameBits(const T& a, const T& b) {
    // Identical NaNs also match here, while == would never accept them.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

int DrawRouteOffset(Random& random, int walkDifferentAmount) {
    return random.Range(-walkDifferentAmount, walkDifferentAmount);
}

void BeginRoute(const std::vector<Vector3>& waypoints, RouteState state, Random& random) {
    state.currentWaypointIndex = 0;
    state.rL = DrawRouteOffset(random, state.walkDifferentAmount);
    // With no waypoints the target stays as it was, and WalkRoute returns false at once because
    // index 0 already equals the count.
    if (!waypoints.empty()) {
        const float r = static_cast<float>(state.rL);
        state.targetPosition = waypoints[0] + Vector3{r, 0.0f, r};
    }
}

bool WalkRoute(Transform& body, const std::vector<Vector3>& waypoints, RouteState state,
               float speed, float deltaTime, World& world) {
    const int count = static_cast<int>(waypoints.size());
    if (state.currentWaypointIndex >= count) {
        return false;
    }
    const Vector3 position = body.position();
    const Vector3 direction = (state.targetPosition - position).normalized();
    const Vector3 up = body.gameObject().CompareTag("Bonus") ? Vector3::forward() : Vector3::up();
    TurnMemo& memo = state.turn;
    if (!memo.heading || !SameBits(memo.direction, direction) || !SameBits(memo.up, up)) {
        memo.direction = direction;
        memo.up = up;
        const Quaternion wanted = Quaternion::LookRotation(direction, up);
        // The remembered step survives a new direction only if the wanted rotation came out the
        // same, which is why the test below need not compare wanted.
        memo.turn = memo.turn && SameBits(memo.wanted, wanted);
        memo.wanted = wanted;
        memo.heading = true;
    }
    const Quaternion from = body.rotation();
    // The share of the remaining turn made this frame: at speed 4 and 0.02 s it is 0.24, so the
    // turn slows as it nears the heading.
    const float rate = deltaTime * speed * 3.0f;
    if (!memo.turn || !SameBits(memo.from, from) || !SameBits(memo.rate, rate)) {
        memo.from = from;
        memo.rate = rate;
        memo.turned = Quaternion::Slerp(from, memo.wanted, rate);
        memo.turn = true;
    }
    const Vector3 stepped = Vector3::MoveTowards(position, state.targetPosition, speed * deltaTime);
    body.SetPositionAndRotation(stepped, memo.turned);

    if (Vector3::Distance(stepped, state.targetPosition) < kWaypointArrivalDistance) {
        state.currentWaypointIndex += 1;
        // Drawn before the end check, so the final arrival uses up a random number too.
        state.rL = DrawRouteOffset(world.random, state.walkDifferentAmount);
        // The index stays at the count, so later calls leave at the top and the message is logged
        // once per route.
        if (state.currentWaypointIndex >= count) {
            world.log.Info("Enemy reached the final point.");
            return false;
        }
        const float r = static_cast<float>(state.rL);
        state.targetPosition = waypoints[state.currentWaypointIndex] + Vector3{r, 0.0f, r};
    }
    return true;
}

}  // namespace dg
