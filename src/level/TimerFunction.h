#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace dg {

class World;

// Calls OnUpdate every physics step; the host object of one pending timer.
class TimerFunctionDriver : public Behaviour<TimerFunctionDriver> {
  public:
    std::function<void()> OnUpdate;

    void FixedUpdate() override {
        if (OnUpdate) {
            OnUpdate();
        }
    }
};

class TimerFunction;

// The timers still pending in a world. It lives on a marker object: while the marker exists
// the list is initialised; if the marker goes, the list starts afresh.
class TimerFunctionList : public Behaviour<TimerFunctionList> {
  public:
    void Awake() override;
    std::vector<std::shared_ptr<TimerFunction>> activeTimers;
};

// Runs a callback once after a delay counted in physics steps; pending timers can be
// cancelled by name. For components that want a one-shot delay without a routine of their own.
class TimerFunction : public std::enable_shared_from_this<TimerFunction> {
  public:
    static constexpr const char* HostObjectName = "FunctionTimer";
    static constexpr const char* MarkerObjectName = "TimerFunction_Global";

    static std::shared_ptr<TimerFunction> Create(World& world, std::function<void()> action,
                                                 float timer, std::string timerName = {});
    // Cancels every pending timer with this name; their callbacks never run.
    static void StopTimer(World& world, const std::string& timerName);
    static void RemoveTimer(World& world, const std::shared_ptr<TimerFunction>& functionTimer);
    // The pending timers, in creation order.
    static const std::vector<std::shared_ptr<TimerFunction>>& ActiveTimers(World& world);

    TimerFunction(World& world, std::function<void()> action, float timer, std::string timerName,
                  GameObject& host);

    const std::string& timerName() const { return _timerName; }
    float timeLeft() const { return _timer; }
    bool isDestroyed() const { return _isDestroyed; }

  private:
    static TimerFunctionList& InitIfNeeded(World& world);
    void Step();
    void DestroySelf();

    World* world_;
    std::function<void()> _action;
    float _timer;
    std::string _timerName;
    Ref<GameObject> host_;
    bool _isDestroyed = false;
};

}  // namespace dg
