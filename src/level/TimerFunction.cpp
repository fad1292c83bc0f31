/*
 * Runs delayed actions by name. Create gives each timer a host object whose driver calls Step,
 * which counts down, runs the action once and calls DestroySelf. Both the driver and the world's
 * TimerFunctionList own the timer, so ending it means destroying the host and removing the list
 * entry.
 */
#include "level/TimerFunction.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace dg {

void TimerFunctionList::Awake() {
    world().SetInstance(this);
}

TimerFunctionList& TimerFunction::InitIfNeeded(World& world) {
    if (auto* list = world.Instance<TimerFunctionList>();
        list && !list->gameObject().isDestroyed()) {
        return *list;
    }
    // A replacement list starts empty: timers from the old one still run through their drivers,
    // but StopTimer can no longer find them.
    return world.CreateObject(MarkerObjectName).AddComponent<TimerFunctionList>();
}

TimerFunction::TimerFunction(World& world, std::function<void()> action, float timer,
                             std::string timerName, GameObject& host)
    : world_(&world),
      _action(std::move(action)),
      _timer(timer),
      _timerName(std::move(timerName)),
      host_(&host) {}

std::shared_ptr<TimerFunction> TimerFunction::Create(World& world, std::function<void()> action,
                                                     float timer, std::string timerName) {
    TimerFunctionList& list = InitIfNeeded(world);
    GameObject& host = world.CreateObject(HostObjectName);
    auto& driver = host.AddComponent<TimerFunctionDriver>();
    auto made = std::make_shared<TimerFunction>(world, std::move(action), timer,
                                                std::move(timerName), host);
    // The driver holds the timer alive for as long as its host exists, list or no list.
    driver.OnUpdate = [made] { made->Step(); };
    list.activeTimers.push_back(made);
    return made;
}

void TimerFunction::Step() {
    if (_isDestroyed) {
        return;
    }
    _timer -= world_->time.fixedDeltaTime;
    // Strictly below zero: a timer of 1.0 with steps of 0.25 reaches zero on the fourth step and
    // fires on the fifth.
    if (_timer < 0.0f) {
        if (_action) {
            // The timer is still listed while its action runs, so the action may stop it by name;
            // DestroySelf then returns early.
            _action();
        }
        DestroySelf();
    }
}

void TimerFunction::DestroySelf() {
    if (_isDestroyed) {
        return;
    }
    _isDestroyed = true;
    // Keeps this timer alive until the end of this call: the driver may hold the last owner.
    const auto self = shared_from_this();
    if (GameObject* host = host_.get()) {
        world_->Destroy(*host);
    }
    RemoveTimer(*world_, self);
}

void TimerFunction::RemoveTimer(World& world, const std::shared_ptr<TimerFunction>& functionTimer) {
    TimerFunctionList& list = InitIfNeeded(world);
    if (!functionTimer) {
        return;
    }
    // Compares pointers, so other timers with the same name stay.
    std::erase(list.activeTimers, functionTimer);
}

void TimerFunction::StopTimer(World& world, const std::string& timerName) {
    TimerFunctionList& list = InitIfNeeded(world);
    // Stops every timer with this name without running its action. At index 0 the decrement wraps,
    // and the loop's increment brings it back to 0.
    for (size_t i = 0; i < list.activeTimers.size(); ++i) {
        if (list.activeTimers[i]->_timerName == timerName) {
            list.activeTimers[i]->DestroySelf();
            --i;  // the destroyed timer left the list; the next one moved into its place
        }
    }
}

const std::vector<std::shared_ptr<TimerFunction>>& TimerFunction::ActiveTimers(World& world) {
    // This is the live list, not a copy: creating or ending a timer while iterating over it
    // invalidates iterators.
    return InitIfNeeded(world).activeTimers;
}

}  // namespace dg
