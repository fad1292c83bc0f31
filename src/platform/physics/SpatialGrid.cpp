#include "platform/physics/SpatialGrid.h"

#include <cmath>

namespace dg {

namespace {

// An item spanning more cells than this along any axis is kept aside as large.
constexpr int32_t kMaxSpan = 4;
// As many cells along one axis as an entry's first cell can name.
constexpr double kMaxAxisCells = 32767.0;

constexpr size_t kFillAhead = 8;

// Inlined: GCC takes a function that does nothing but prefetch for one without effects, and
// drops the calls to it.
[[gnu::always_inline]] inline void Prefetch(const void* p) {
    __builtin_prefetch(p);
}

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
           std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

}  // namespace

void SpatialGrid::NumberInCellOrder(size_t cells) {
    // Counting sorts: the numbers by first cell, the large items (no first cell) last; then
    // the order the cells are filled in, by group and within one by first cell, so that the
    // writes of one group sweep through the cells in order instead of all over them.
    for (size_t c = 0; c <= cells; ++c) {
        firstCellCount_[c + 1] += firstCellCount_[c];
    }
    for (size_t g = 0; g + 1 < groupCount_.size(); ++g) {
        groupCount_[g + 1] += groupCount_[g];
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        const int32_t number = firstCellCount_[static_cast<size_t>(firstCell_[i])]++;
        spans_[i].number = number;
        ids_[static_cast<size_t>(number)] = items_[i].id;
        placeOf_[static_cast<size_t>(number)] = static_cast<int32_t>(i);
    }
    const auto gridded = static_cast<size_t>(groupCount_.back());
    fillOrder_.resize(gridded);
    for (size_t number = 0; number < gridded; ++number) {
        const int32_t place = placeOf_[number];
        fillOrder_[static_cast<size_t>(groupCount_[groupOf_[static_cast<size_t>(place)]]++)] =
            place;
    }
}

uint8_t SpatialGrid::GroupOf(const GridItem& item) {
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].group == item.group && groups_[g].mask == item.mask) {
            return static_cast<uint8_t>(g);
        }
    }
    if (groups_.size() < kMaxGroups) {
        groups_.push_back({item.group, item.mask});
        return static_cast<uint8_t>(groups_.size() - 1);
    }
    return static_cast<uint8_t>(kMaxGroups);  // the rest share one place
}

void SpatialGrid::MeetGroups() {
    meets_.fill(0);
    for (size_t p = 0; p < groups_.size(); ++p) {
        for (size_t q = 0; q < groups_.size(); ++q) {
            const Group& a = groups_[p];
            const Group& b = groups_[q];
            if ((a.mask & b.group) != 0 && (b.mask & a.group) != 0) {
                meets_[p] = static_cast<uint16_t>(meets_[p] | 1u << q);
            }
        }
    }
    // The rest may meet anything, themselves included: their pairs are asked one by one.
    for (uint16_t& m : meets_) {
        m = static_cast<uint16_t>(m | 1u << kMaxGroups);
    }
    meets_[kMaxGroups] = static_cast<uint16_t>((1u << (kMaxGroups + 1)) - 1);
}

void SpatialGrid::Build(std::vector<GridItem>& items) {
    Reset(items);
    const Spread spread = SpreadOf();
    if (spread.finite == 0) {
        cellStart_.assign(1, 0);
        spans_.assign(items_.size(), Span{});
        for (size_t i = 0; i < items_.size(); ++i) {
            spans_[i].number = static_cast<int32_t>(i);
            ids_[i] = items_[i].id;
            placeOf_[i] = static_cast<int32_t>(i);
        }
        return;
    }
    const size_t cells = SizeCells(spread);
    CountCells(cells);
    MeetGroups();
    NumberInCellOrder(cells);
    FillCells(cells);
}

void SpatialGrid::Reset(std::vector<GridItem>& items) {
    items_.swap(items);
    const size_t n = items_.size();
    // Not cleared: CountCells writes every item's span (none for a large one).
    spans_.resize(n);
    large_.clear();
    firstCell_.resize(n);
    groupOf_.resize(n);
    ids_.resize(n);
    placeOf_.resize(n);
    nx_ = ny_ = nz_ = 0;
}

SpatialGrid::Spread SpatialGrid::SpreadOf() {
    Spread spread;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Aabb& b = items_[i].bounds;
        if (!Finite(b)) {
            large_.push_back(static_cast<int32_t>(i));
            continue;
        }
        const Aabb& all = spread.all;
        spread.all = spread.finite == 0
                         ? b
                         : Aabb{{std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y),
                                 std::min(all.min.z, b.min.z)},
                                {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y),
                                 std::max(all.max.z, b.max.z)}};
        spread.extentSum += std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
        ++spread.finite;
    }
    return spread;
}

size_t SpatialGrid::SizeCells(const Spread& spread) {
    // Cells are twice as wide as a typical box, so most boxes lie in one to four cells of a
    // flat scene.
    const Aabb& all = spread.all;
    double cell = std::fmax(2.0 * spread.extentSum / static_cast<double>(spread.finite), 1e-3);
    const double ex = static_cast<double>(all.max.x) - all.min.x;
    const double ey = static_cast<double>(all.max.y) - all.min.y;
    const double ez = static_cast<double>(all.max.z) - all.min.z;
    // Far-flung boxes would make the grid huge: then its cells grow instead.
    const double maxCells = static_cast<double>(std::max<size_t>(64, 4 * spread.finite));
    for (;;) {
        const double cx = std::floor(ex / cell) + 1, cy = std::floor(ey / cell) + 1,
                     cz = std::floor(ez / cell) + 1;
        const double longest = std::max({cx, cy, cz});
        if (cx * cy * cz <= maxCells && longest <= kMaxAxisCells) {
            nx_ = static_cast<int32_t>(cx);
            ny_ = static_cast<int32_t>(cy);
            nz_ = static_cast<int32_t>(cz);
            break;
        }
        cell *= std::max(std::cbrt(cx * cy * cz / maxCells), longest / kMaxAxisCells) * 1.01;
    }
    origin_ = all.min;
    inverseCell_ = static_cast<float>(1.0 / cell);
    return static_cast<size_t>(nx_) * static_cast<size_t>(ny_) * static_cast<size_t>(nz_);
}

void SpatialGrid::CountCells(size_t cells) {
    cellStart_.assign(cells + 1, 0);
    firstCellCount_.assign(cells + 2, 0);
    groupCount_.fill(0);
    groups_.clear();
    size_t nextInfinite = 0;  // large_ holds the infinite ones so far, in order
    const size_t infinite = large_.size();
    // Items come in long runs of one group (a crowd's dinosaurs, then its bullets): the last
    // one's place is asked for only when the group or the mask changes.
    uint64_t lastGroup = 0;
    uint64_t lastMask = 0;
    uint8_t lastPlace = 0;
    bool anyGroup = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        firstCell_[i] = static_cast<int32_t>(cells);
        spans_[i] = Span{};
        if (nextInfinite < infinite && large_[nextInfinite] == static_cast<int32_t>(i)) {
            ++nextInfinite;
            ++firstCellCount_[cells + 1];
            continue;
        }
        const Cell lo = CellOf(items_[i].bounds.min);
        const Cell hi = CellOf(items_[i].bounds.max);
        if (hi.x - lo.x >= kMaxSpan || hi.y - lo.y >= kMaxSpan || hi.z - lo.z >= kMaxSpan) {
            large_.push_back(static_cast<int32_t>(i));
            ++firstCellCount_[cells + 1];
            continue;
        }
        spans_[i] = Spanning(lo, hi);
        firstCell_[i] = Index(lo.x, lo.y, lo.z);
        ++firstCellCount_[static_cast<size_t>(firstCell_[i]) + 1];
        if (!anyGroup || items_[i].group != lastGroup || items_[i].mask != lastMask) {
            lastGroup = items_[i].group;
            lastMask = items_[i].mask;
            lastPlace = GroupOf(items_[i]);
            anyGroup = true;
        }
        groupOf_[i] = lastPlace;
        ++groupCount_[lastPlace + 1u];
        for (int32_t z = lo.z; z <= hi.z; ++z) {
            for (int32_t y = lo.y; y <= hi.y; ++y) {
                for (int32_t x = lo.x; x <= hi.x; ++x) {
                    ++cellStart_[static_cast<size_t>(Index(x, y, z)) + 1];
                }
            }
        }
    }
    std::sort(large_.begin(), large_.end());
    for (size_t c = 0; c < cells; ++c) {
        cellStart_[c + 1] += cellStart_[c];
    }
}

void SpatialGrid::FillCells(size_t cells) {
    // Resized without clearing: every entry is written below.
    entries_.resize(static_cast<size_t>(cellStart_[cells]));
    fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t k = 0; k < fillOrder_.size(); ++k) {
        // What is filed lies all over the lists kept by place: asked for some items ahead.
        if (k + kFillAhead < fillOrder_.size()) {
            const auto ahead = static_cast<size_t>(fillOrder_[k + kFillAhead]);
            Prefetch(&items_[ahead]);
            Prefetch(reinterpret_cast<const char*>(&items_[ahead] + 1) - 1);
            Prefetch(&spans_[ahead]);
        }
        const auto i = static_cast<size_t>(fillOrder_[k]);
        const Span& span = spans_[i];
        const Cell lo = span.first();
        const Cell hi = span.last();
        const GridItem& item = items_[i];
        const int32_t number = span.number;
        const uint8_t group = groupOf_[i];
        for (int32_t z = lo.z; z <= hi.z; ++z) {
            for (int32_t y = lo.y; y <= hi.y; ++y) {
                for (int32_t x = lo.x; x <= hi.x; ++x) {
                    // Field by field: GCC would build a copy of the whole on the stack for
                    // each cell and read it back across the stores just made, which stalls.
                    Entry& e =
                        entries_[static_cast<size_t>(fill_[static_cast<size_t>(Index(x, y, z))]++)];
                    e.bounds = item.bounds;
                    e.id = number;
                    e.notFirst = NotFirst(x != lo.x, y != lo.y, z != lo.z);
                    e.group = group;
                }
            }
        }
    }
}

}  // namespace dg
