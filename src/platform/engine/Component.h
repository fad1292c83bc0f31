#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/engine/ComponentStore.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace dg {

class World;
class GameObject;
class Transform;
class Collider;

// The behaviour of a scene object. Lifecycle, in the game's words:
//   Awake        when created (at once if the object is active, else at its first activation)
//   OnEnable     when enabled;            OnDisable  when disabled or deactivated
//   Start        before its first frame (once, before the first Update or FixedUpdate)
//   Update       every frame;             LateUpdate after every frame's updates
//   FixedUpdate  every physics step;      OnTriggerEnter  a trigger contact began
//   OnDestroy    when destroyed (only if it was ever awake)
// Derive through Behaviour<T> so copies made from templates carry the configuration.
class Component : public Object {
  public:
    Component() = default;
    // A copy carries configuration only; it belongs to no object until added to one.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    // A copy in the given world's memory.
    virtual ComponentPtr Clone(ComponentStore& store) const = 0;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty defaults tell the world this component has nothing to do every frame, so it
    // drops the component from that loop. Overrides must not call them.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void FixedUpdate() { noFixedUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Likewise: a crowd's contacts then reach only the components that listen.
    virtual void OnTriggerEnter(Collider& /*other*/) { noTriggerEnter_ = true; }
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    // A number no other component of its world has had or will have: tells a component from
    // one made later where it lay.
    uint64_t creationOrder() const { return order_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // The routine is owned by this component: it ends when the object is deactivated or
    // destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

  private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    bool queuedForStart_ = false;
    // enableCalled_ && started_ in one flag, as the frame loops ask it of every component.
    bool receivesFrameCalls_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool noFixedUpdate_ = false;
    bool noTriggerEnter_ = false;
    int routineCount_ = 0;
    uint64_t order_ = 0;  // creation sequence number
};

// CRTP base that gives a component its Clone.
template <class Derived, class Base = Component>
class Behaviour : public Base {
  public:
    using Base::Base;
    ComponentPtr Clone(ComponentStore& store) const override {
        return store.Make<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace dg
