#pragma once

#include <memory>

namespace dg {

// Base of everything that lives in a world and can be destroyed while others still point at
// it. The life token expires when the object is freed, so holders of a Ref or an event
// subscription find out instead of dereferencing a dangling pointer.
class Object {
  public:
    Object() : life_(std::make_shared<char>(0)) {}
    // A copy is a new object with an identity of its own.
    Object(const Object&) : life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<const void> LifeToken() const { return life_; }

  private:
    std::shared_ptr<char> life_;
};

// A weak reference to an Object: get() answers nullptr once the object is gone.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* object)  // NOLINT: implicit from a pointer, as a plain reference field would be
        : ptr_(object), life_(object ? object->LifeToken() : std::weak_ptr<const void>{}) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    // Where the object lies or lay, without asking whether it lives: only for bringing its
    // memory toward the caches ahead of a get().
    const void* address() const { return ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace dg
