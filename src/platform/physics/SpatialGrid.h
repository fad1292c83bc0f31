#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/ConvexShape.h"

namespace dg {

struct GridItem {
    Aabb bounds;
    int32_t id = 0;
    // Two items pair only when each one's mask has a bit of the other's group.
    uint64_t group = ~uint64_t{0};
    uint64_t mask = ~uint64_t{0};

    bool Meets(const GridItem& o) const { return (mask & o.group) != 0 && (o.mask & group) != 0; }
};

// A uniform grid over boxes that all move every step, rebuilt from scratch each time: where
// nearly everything moves, sorting into cells is cheaper than keeping a tree up to date. The
// cell size follows the boxes' typical size; boxes far larger than that are kept aside and
// checked against everything. Items whose groups and masks do not meet never pair.
class SpatialGrid {
  public:
    // Numbers the items in the order the pair loop meets them (by the first cell each lies
    // in, the large ones last): visits name an item by that number, and idOf gives back the
    // id it came with. Data kept in that order is read in order by the pair loop, where
    // reading it by the callers' ids would jump all over memory in a large crowd.
    // The items are taken, not copied: the list handed back holds the previous build's, for
    // the caller to clear and fill again without growing it.
    void Build(std::vector<GridItem>& items);
    int32_t idOf(int32_t number) const { return ids_[static_cast<size_t>(number)]; }
    // The number of the item at this place in the list given to Build.
    int32_t numberOf(size_t item) const { return spans_[item].number; }
    // The place in the list given to Build of the item with this number.
    int32_t placeOf(int32_t number) const { return placeOf_[static_cast<size_t>(number)]; }
    size_t size() const { return items_.size(); }

    // Every pair of items that meet and whose boxes overlap, once, as visit(numberA, numberB):
    // a large item first, else the one with the lower id (ids are told apart by the caller).
    template <class F>
    void ForEachPair(F&& visit) const;
    // Every item whose box overlaps box, once, as visit(number).
    template <class F>
    void Query(const Aabb& box, F&& visit) const;

  private:
    struct Cell {
        int32_t x = 0, y = 0, z = 0;
    };

    // The finite boxes' union and the sum of their largest extents.
    struct Spread {
        Aabb all{};
        double extentSum = 0.0;
        size_t finite = 0;
    };
    Cell CellOf(Vector3 p) const {
        // Clamped as floats, without a branch: below the origin (or not a number) to the first
        // cell, past the far side to the last. Truncation is the floor on what is left.
        const auto axis = [this](float v, float o, int32_t n) {
            const float f =
                std::min(std::max(0.0f, (v - o) * inverseCell_), static_cast<float>(n - 1));
            return static_cast<int32_t>(f);
        };
        return {axis(p.x, origin_.x, nx_), axis(p.y, origin_.y, ny_), axis(p.z, origin_.z, nz_)};
    }
    void Reset(std::vector<GridItem>& items);
    Spread SpreadOf();                       // also files the items that are not finite as large
    size_t SizeCells(const Spread& spread);  // sets the cell size and counts; returns the cells
    void CountCells(size_t cells);
    void NumberInCellOrder(size_t cells);
    void FillCells(size_t cells);
    uint8_t GroupOf(const GridItem& item);  // its group's place in the order cells are filled in
    int32_t Index(int32_t x, int32_t y, int32_t z) const { return (z * ny_ + y) * nx_ + x; }
    const GridItem& ItemOf(int32_t number) const {
        return items_[static_cast<size_t>(placeOf_[static_cast<size_t>(number)])];
    }

    std::vector<GridItem> items_;
    std::vector<int32_t> ids_;      // by number
    std::vector<int32_t> placeOf_;  // in items_, by number
    // By place in items_: the cells an item lies in and its number, together, as filling
    // the cells reads them item by item in the order of their numbers, all over the list.
    // Cells along one axis fit in 16 bits (see kMaxAxisCells).
    struct Span {
        std::array<int16_t, 3> low{-1, -1, -1};  // first cell; none for a large item
        std::array<int16_t, 3> high{-1, -1, -1};
        int32_t number = 0;

        bool large() const { return low[0] < 0; }
        Cell first() const { return {low[0], low[1], low[2]}; }
        Cell last() const { return {high[0], high[1], high[2]}; }
    };
    static_assert(sizeof(Span) == 16);
    static Span Spanning(Cell lo, Cell hi) {
        const auto n = [](int32_t v) { return static_cast<int16_t>(v); };
        return {{n(lo.x), n(lo.y), n(lo.z)}, {n(hi.x), n(hi.y), n(hi.z)}, 0};
    }
    std::vector<Span> spans_;
    std::vector<int32_t> large_;
    // An item's place in a cell, with copies of what the pair loop reads, so that it runs
    // through memory in order. Within a cell the items of one group lie together, so that a
    // group that ignores itself (a crowd's bullets) is passed over as a whole. Its group and
    // mask are named by their place (see GroupOf), which keeps an entry to half a line: a
    // large crowd's entries do not stay in the caches between filling and reading them.
    struct Entry {
        Aabb bounds;
        int32_t id = 0;
        // Bit k set when this cell is not the item's first along axis k. Two items that share
        // several cells are taken in the first of them, the one where, along every axis, one
        // of the two is in its first cell: where no axis has the bit set for both.
        uint8_t notFirst = 0;
        uint8_t group = 0;
    };
    static_assert(sizeof(Entry) == 32);
    static uint8_t NotFirst(bool x, bool y, bool z) {
        return static_cast<uint8_t>(static_cast<unsigned>(x) | static_cast<unsigned>(y) << 1 |
                                    static_cast<unsigned>(z) << 2);
    }
    std::vector<int32_t> cellStart_;  // per cell, into entries_; one extra at the end
    std::vector<Entry> entries_;
    std::vector<int32_t> fill_;
    std::vector<int32_t> firstCell_;  // by place in items_; the large ones past the last cell
    std::vector<int32_t> firstCellCount_;
    // The groups (with their masks) told apart when filling the cells, the rest filled after
    // them together, in the last place.
    static constexpr size_t kMaxGroups = 8;
    struct Group {
        uint64_t group;
        uint64_t mask;
    };
    std::vector<Group> groups_;
    // Bit q of place p set when the items of the two places meet; the last place's items are
    // told apart only in the pairs they are in.
    std::array<uint16_t, kMaxGroups + 1> meets_{};
    void MeetGroups();
    std::vector<uint8_t> groupOf_;  // by place in items_
    std::array<int32_t, kMaxGroups + 2> groupCount_{};
    std::vector<int32_t> fillOrder_;  // places in items_, by group
    Vector3 origin_;
    float inverseCell_ = 1.0f;
    int32_t nx_ = 0, ny_ = 0, nz_ = 0;
};

template <class F>
void SpatialGrid::ForEachPair(F&& visit) const {
    for (int32_t z = 0; z < nz_; ++z) {
        for (int32_t y = 0; y < ny_; ++y) {
            for (int32_t x = 0; x < nx_; ++x) {
                const auto c = static_cast<size_t>(Index(x, y, z));
                const auto begin = static_cast<size_t>(cellStart_[c]);
                const auto end = static_cast<size_t>(cellStart_[c + 1]);
                size_t runEnd = begin;  // of the run of one group that holds i
                for (size_t i = begin; i < end; ++i) {
                    const Entry& a = entries_[i];
                    if (i == runEnd) {
                        while (++runEnd < end && entries_[runEnd].group == a.group) {
                        }
                    }
                    // One that does not meet its own group skips the rest of its run.
                    const unsigned meets = meets_[a.group];
                    const size_t from = (meets >> a.group & 1u) != 0 ? i + 1 : runEnd;
                    for (size_t j = from; j < end; ++j) {
                        const Entry& b = entries_[j];
                        // A pair sharing several cells is taken in the first of them only.
                        // One branch for all tests: their outcomes are too random to predict.
                        const bool first = (a.notFirst & b.notFirst) == 0;
                        const bool meet = (meets >> b.group & 1u) != 0;
                        const bool overlap = (a.bounds.min.x <= b.bounds.max.x) &
                                             (b.bounds.min.x <= a.bounds.max.x) &
                                             (a.bounds.min.y <= b.bounds.max.y) &
                                             (b.bounds.min.y <= a.bounds.max.y) &
                                             (a.bounds.min.z <= b.bounds.max.z) &
                                             (b.bounds.min.z <= a.bounds.max.z);
                        if (first & meet & overlap) {
                            if ((a.group == kMaxGroups || b.group == kMaxGroups) &&
                                !ItemOf(a.id).Meets(ItemOf(b.id))) {
                                continue;
                            }
                            if (ids_[static_cast<size_t>(a.id)] < ids_[static_cast<size_t>(b.id)]) {
                                visit(a.id, b.id);
                            } else {
                                visit(b.id, a.id);
                            }
                        }
                    }
                }
            }
        }
    }
    for (size_t k = 0; k < large_.size(); ++k) {
        const GridItem& big = items_[static_cast<size_t>(large_[k])];
        for (size_t i = 0; i < items_.size(); ++i) {
            const bool isLarge = spans_[i].large();
            // Two large items meet once: the one with the higher id visits the other.
            if ((isLarge && items_[i].id >= big.id) || !big.Meets(items_[i]) ||
                !big.bounds.Overlaps(items_[i].bounds)) {
                continue;
            }
            visit(spans_[static_cast<size_t>(large_[k])].number, spans_[i].number);
        }
    }
}

template <class F>
void SpatialGrid::Query(const Aabb& box, F&& visit) const {
    for (const int32_t k : large_) {
        if (items_[static_cast<size_t>(k)].bounds.Overlaps(box)) {
            visit(spans_[static_cast<size_t>(k)].number);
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
                // Each item once: in the first cell it shares with the box.
                const uint8_t here = NotFirst(x != lo.x, y != lo.y, z != lo.z);
                for (auto i = static_cast<size_t>(cellStart_[c]); i < end; ++i) {
                    const Entry& a = entries_[i];
                    if ((a.notFirst & here) != 0 || !a.bounds.Overlaps(box)) {
                        continue;
                    }
                    visit(a.id);
                }
            }
        }
    }
}

}  // namespace dg
