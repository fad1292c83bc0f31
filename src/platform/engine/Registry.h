#pragma once

#include <algorithm>
#include <vector>

#include "platform/engine/World.h"

namespace dg {

// Every awake component of one type in a world, in the order they woke: what a frontend's
// renderer, mixer or widget drawer walks each frame instead of searching the scene.
// Components add themselves in Awake and leave in OnDestroy.
template <class T>
class Registry : public WorldSubsystem {
  public:
    explicit Registry(World& /*world*/) {}

    void Add(T& item) { items_.push_back(&item); }
    void Remove(const T& item) { std::erase(items_, &item); }
    const std::vector<T*>& items() const { return items_; }

  private:
    std::vector<T*> items_;
};

}  // namespace dg
