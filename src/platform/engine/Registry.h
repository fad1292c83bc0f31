#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/World.h"

namespace dg {

// Every awake component of one type in a world, in the order they woke: what a frontend's
// renderer, mixer or widget drawer walks each frame instead of searching the scene.
// Components add themselves in Awake and leave in OnDestroy.
//
// A crowd's dinosaurs each bring a model and a health bar's canvas, and many die in one
// frame: leaving marks the place empty, and the list closes up once, when next read, rather
// than shifting the whole list for every one that leaves.
template <class T>
class Registry : public WorldSubsystem {
  public:
    explicit Registry(World& /*world*/) {}

    void Add(T& item) {
        turns_[&item] = nextTurn_;
        items_.push_back(&item);
        itemTurns_.push_back(nextTurn_++);
    }
    void Remove(const T& item) {
        const auto it = turns_.find(&item);
        if (it == turns_.end()) {
            return;
        }
        // The turns stay in order through the closing up: the place is found by halving.
        const auto at = std::lower_bound(itemTurns_.begin(), itemTurns_.end(), it->second);
        items_[static_cast<size_t>(at - itemTurns_.begin())] = nullptr;
        turns_.erase(it);
        ++holes_;
    }
    const std::vector<T*>& items() const {
        if (holes_ > 0) {
            size_t kept = 0;
            for (size_t i = 0; i < items_.size(); ++i) {
                if (items_[i]) {
                    items_[kept] = items_[i];
                    itemTurns_[kept] = itemTurns_[i];
                    ++kept;
                }
            }
            items_.resize(kept);
            itemTurns_.resize(kept);
            holes_ = 0;
        }
        return items_;
    }

  private:
    mutable std::vector<T*> items_;
    mutable std::vector<uint64_t> itemTurns_;  // when each came, rising
    std::unordered_map<const T*, uint64_t> turns_;
    uint64_t nextTurn_ = 0;
    mutable size_t holes_ = 0;
};

}  // namespace dg
