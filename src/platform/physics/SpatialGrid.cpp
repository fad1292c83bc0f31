#include "platform/physics/SpatialGrid.h"

#include <cmath>

namespace dg {

namespace {

// An item spanning more cells than this along any axis is kept aside as large.
constexpr int32_t kMaxSpan = 4;

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
           std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

}  // namespace

void SpatialGrid::NumberInCellOrder(size_t cells) {
    // A counting sort by first cell; the large items (no first cell) come last.
    firstCellCount_.assign(cells + 2, 0);
    const auto key = [&](size_t i) {
        return low_[i].x < 0 ? cells : static_cast<size_t>(Index(low_[i].x, low_[i].y, low_[i].z));
    };
    for (size_t i = 0; i < items_.size(); ++i) {
        ++firstCellCount_[key(i) + 1];
    }
    for (size_t c = 0; c <= cells; ++c) {
        firstCellCount_[c + 1] += firstCellCount_[c];
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        const int32_t number = firstCellCount_[key(i)]++;
        numbers_[i] = number;
        ids_[static_cast<size_t>(number)] = items_[i].id;
    }
}

void SpatialGrid::Build(std::vector<GridItem>& items) {
    Reset(items);
    const Spread spread = SpreadOf();
    if (spread.finite == 0) {
        cellStart_.assign(1, 0);
        for (size_t i = 0; i < items_.size(); ++i) {
            numbers_[i] = static_cast<int32_t>(i);
            ids_[i] = items_[i].id;
        }
        return;
    }
    const size_t cells = SizeCells(spread);
    CountCells(cells);
    NumberInCellOrder(cells);
    FillCells(cells);
}

void SpatialGrid::Reset(std::vector<GridItem>& items) {
    items_.swap(items);
    const size_t n = items_.size();
    low_.assign(n, Cell{-1, -1, -1});
    high_.assign(n, Cell{-1, -1, -1});
    large_.clear();
    entries_.clear();
    numbers_.resize(n);
    ids_.resize(n);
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
        if (cx * cy * cz <= maxCells) {
            nx_ = static_cast<int32_t>(cx);
            ny_ = static_cast<int32_t>(cy);
            nz_ = static_cast<int32_t>(cz);
            break;
        }
        cell *= std::cbrt(cx * cy * cz / maxCells) * 1.01;
    }
    origin_ = all.min;
    inverseCell_ = static_cast<float>(1.0 / cell);
    return static_cast<size_t>(nx_) * static_cast<size_t>(ny_) * static_cast<size_t>(nz_);
}

void SpatialGrid::CountCells(size_t cells) {
    cellStart_.assign(cells + 1, 0);
    size_t nextInfinite = 0;  // large_ holds the infinite ones so far, in order
    const size_t infinite = large_.size();
    for (size_t i = 0; i < items_.size(); ++i) {
        if (nextInfinite < infinite && large_[nextInfinite] == static_cast<int32_t>(i)) {
            ++nextInfinite;
            continue;
        }
        const Cell lo = CellOf(items_[i].bounds.min);
        const Cell hi = CellOf(items_[i].bounds.max);
        if (hi.x - lo.x >= kMaxSpan || hi.y - lo.y >= kMaxSpan || hi.z - lo.z >= kMaxSpan) {
            large_.push_back(static_cast<int32_t>(i));
            continue;
        }
        low_[i] = lo;
        high_[i] = hi;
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
    entries_.resize(static_cast<size_t>(cellStart_[cells]));
    fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < items_.size(); ++i) {
        const Cell lo = low_[i];
        if (lo.x < 0) {
            continue;
        }
        const Cell hi = high_[i];
        for (int32_t z = lo.z; z <= hi.z; ++z) {
            for (int32_t y = lo.y; y <= hi.y; ++y) {
                for (int32_t x = lo.x; x <= hi.x; ++x) {
                    entries_[static_cast<size_t>(fill_[static_cast<size_t>(Index(x, y, z))]++)] = {
                        items_[i].bounds, lo, numbers_[i], items_[i].group, items_[i].mask};
                }
            }
        }
    }
}

}  // namespace dg
