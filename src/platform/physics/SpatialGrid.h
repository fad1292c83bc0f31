#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/ConvexShape.h"

namespace dg {

struct GridItem {
    Aabb bounds;
    int32_t id = 0;
};

// A uniform grid over boxes that all move every step, rebuilt from scratch each time: where
// nearly everything moves, sorting into cells is cheaper than keeping a tree up to date. The
// cell size follows the boxes' typical size; boxes far larger than that are kept aside and
// checked against everything.
class SpatialGrid {
  public:
    void Build(const std::vector<GridItem>& items);

    // Every pair of items whose boxes overlap, once, as visit(idA, idB).
    template <class F>
    void ForEachPair(F&& visit) const;
    // Every item whose box overlaps box, once, as visit(id).
    template <class F>
    void Query(const Aabb& box, F&& visit) const;

  private:
    struct Cell {
        int32_t x = 0, y = 0, z = 0;
    };

    Cell CellOf(Vector3 p) const;
    int32_t Index(int32_t x, int32_t y, int32_t z) const { return (z * ny_ + y) * nx_ + x; }

    std::vector<GridItem> items_;
    std::vector<Cell> low_;   // first cell of each item
    std::vector<Cell> high_;  // last cell of each item
    std::vector<int32_t> large_;
    // An item's place in a cell, with copies of what the pair loop reads, so that it runs
    // through memory in order.
    struct Entry {
        Aabb bounds;
        Cell low;
        int32_t id = 0;
    };
    std::vector<int32_t> cellStart_;  // per cell, into entries_; one extra at the end
    std::vector<Entry> entries_;
    std::vector<int32_t> fill_;
    Vector3 origin_;
    float inverseCell_ = 1.0f;
    int32_t nx_ = 0, ny_ = 0, nz_ = 0;
};

// A test's outcome as a bit, so several can be combined without a branch each.
constexpr unsigned Bit(bool b) {
    return static_cast<unsigned>(b);
}

template <class F>
void SpatialGrid::ForEachPair(F&& visit) const {
    for (int32_t z = 0; z < nz_; ++z) {
        for (int32_t y = 0; y < ny_; ++y) {
            for (int32_t x = 0; x < nx_; ++x) {
                const auto c = static_cast<size_t>(Index(x, y, z));
                const auto begin = static_cast<size_t>(cellStart_[c]);
                const auto end = static_cast<size_t>(cellStart_[c + 1]);
                for (size_t i = begin; i < end; ++i) {
                    const Entry& a = entries_[i];
                    for (size_t j = i + 1; j < end; ++j) {
                        const Entry& b = entries_[j];
                        // A pair sharing several cells is taken in the first of them only.
                        // One branch for all tests: their outcomes are too random to predict.
                        const unsigned first = Bit(std::max(a.low.x, b.low.x) == x) &
                                               Bit(std::max(a.low.y, b.low.y) == y) &
                                               Bit(std::max(a.low.z, b.low.z) == z);
                        const unsigned overlap = Bit(a.bounds.min.x <= b.bounds.max.x) &
                                                 Bit(b.bounds.min.x <= a.bounds.max.x) &
                                                 Bit(a.bounds.min.y <= b.bounds.max.y) &
                                                 Bit(b.bounds.min.y <= a.bounds.max.y) &
                                                 Bit(a.bounds.min.z <= b.bounds.max.z) &
                                                 Bit(b.bounds.min.z <= a.bounds.max.z);
                        if ((first & overlap) != 0u) {
                            visit(a.id, b.id);
                        }
                    }
                }
            }
        }
    }
    for (size_t k = 0; k < large_.size(); ++k) {
        const GridItem& big = items_[static_cast<size_t>(large_[k])];
        for (size_t i = 0; i < items_.size(); ++i) {
            const bool isLarge = low_[i].x < 0;
            // Two large items meet once: the later one visits the earlier.
            if ((isLarge && static_cast<int32_t>(i) >= large_[k]) ||
                !big.bounds.Overlaps(items_[i].bounds)) {
                continue;
            }
            visit(big.id, items_[i].id);
        }
    }
}

template <class F>
void SpatialGrid::Query(const Aabb& box, F&& visit) const {
    for (const int32_t k : large_) {
        if (items_[static_cast<size_t>(k)].bounds.Overlaps(box)) {
            visit(items_[static_cast<size_t>(k)].id);
        }
    }
    if (nx_ == 0) {
        return;
    }
    const Cell lo = CellOf(box.min);
    const Cell hi = CellOf(box.max);
    for (int32_t z = lo.z; z <= hi.z; ++z) {
        for (int32_t y = lo.y; y <= hi.y; ++y) {
            for (int32_t x = lo.x; x <= hi.x; ++x) {
                const auto c = static_cast<size_t>(Index(x, y, z));
                const auto end = static_cast<size_t>(cellStart_[c + 1]);
                for (auto i = static_cast<size_t>(cellStart_[c]); i < end; ++i) {
                    const Entry& a = entries_[i];
                    if (std::max(a.low.x, lo.x) != x || std::max(a.low.y, lo.y) != y ||
                        std::max(a.low.z, lo.z) != z || !a.bounds.Overlaps(box)) {
                        continue;
                    }
                    visit(a.id);
                }
            }
        }
    }
}

}  // namespace dg
