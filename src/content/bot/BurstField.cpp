#include "content/bot/BurstField.h"

#include <limits>

namespace dg {
namespace {

// Cells this share of the widest reach: a burst settles most of those it covers whole, and
// visits not too many.
constexpr float kCellOfReach = 0.4f;

void Widen(float (&range)[2], float v) {
    range[0] = std::min(range[0], v);
    range[1] = std::max(range[1], v);
}

// Whether a burst at `point` takes the walker `seconds` from now: the gap over the ground
// between them then is within its reach.
bool Takes(Vector3 position, Vector3 velocity, float reach, Vector3 point, float seconds) {
    const Vector3 there = position + velocity * seconds;
    const Vector3 gap = there - Vector3(point.x, there.y, point.z);
    return gap.magnitude() < reach;
}

}  // namespace

void BurstField::Clear(float radius, int damage) {
    radius_ = radius;
    damage_ = damage;
    loose_.clear();
    added_.clear();
    cellsX_ = cellsZ_ = 0;
    constexpr float kMost = std::numeric_limits<float>::max();
    spanX_[0] = spanZ_[0] = kMost;
    spanX_[1] = spanZ_[1] = -kMost;
    fastest_ = widest_ = 0.0f;
}

size_t BurstField::CellOf(float x, float z) const {
    // Within the walkers' bounds, so between the first cell and the last: the rounding of a
    // difference and a product never turns a larger value into a smaller one.
    const auto axis = [this](float v, float origin) {
        return static_cast<int>((v - origin) * perCell_);
    };
    return static_cast<size_t>(axis(z, originZ_) * cellsX_ + axis(x, originX_));
}

void BurstField::File() {
    cellsX_ = cellsZ_ = 0;
    filed_.resize(added_.size());
    if (added_.empty()) {
        return;
    }
    SizeCells();
    // A counting sort of the walkers by cell, each cell learning its walkers' bounds as they
    // come in.
    const size_t cells = static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsZ_);
    starts_.assign(cells + 1, 0);
    cellOf_.resize(added_.size());
    for (size_t i = 0; i < added_.size(); ++i) {
        const size_t c = CellOf(added_[i].x, added_[i].z);
        cellOf_[i] = static_cast<int32_t>(c);
        ++starts_[c + 1];
    }
    for (size_t c = 1; c < starts_.size(); ++c) {
        starts_[c] += starts_[c - 1];
    }
    constexpr float kMost = std::numeric_limits<float>::max();
    cells_.assign(cells, Cell{{kMost, -kMost},
                              {kMost, -kMost},
                              {kMost, -kMost},
                              {kMost, -kMost},
                              {kMost, -kMost},
                              0});
    for (size_t i = 0; i < added_.size(); ++i) {
        const Walker& w = added_[i];
        const size_t c = static_cast<size_t>(cellOf_[i]);
        filed_[static_cast<size_t>(starts_[c]++)] = w;
        Cell& cell = cells_[c];
        Widen(cell.x, w.x);
        Widen(cell.z, w.z);
        Widen(cell.vx, w.vx);
        Widen(cell.vz, w.vz);
        Widen(cell.reach, w.reach);
        cell.weight += w.weight;
    }
    // Each start was moved on to the next cell's: put them back.
    for (size_t c = cells; c > 0; --c) {
        starts_[c] = starts_[c - 1];
    }
    starts_[0] = 0;
}

void BurstField::SizeCells() {
    const float(&x)[2] = spanX_;
    const float(&z)[2] = spanZ_;
    farthest_ = std::max({std::fabs(x[0]), std::fabs(x[1]), std::fabs(z[0]), std::fabs(z[1])});
    // No more cells than walkers.
    const float extent = std::max(x[1] - x[0], z[1] - z[0]);
    const float across = std::sqrt(static_cast<float>(added_.size()));
    cell_ = std::max({widest_ * kCellOfReach, extent / across, 1e-3f});
    originX_ = x[0];
    originZ_ = z[0];
    perCell_ = 1.0f / cell_;
    cellsX_ = static_cast<int>((x[1] - x[0]) * perCell_) + 1;
    cellsZ_ = static_cast<int>((z[1] - z[0]) * perCell_) + 1;
}

int BurstField::Weigh(Vector3 point, float seconds) const {
    int sum = 0;
    for (const LooseWalker& w : loose_) {
        sum += Takes(w.position, w.velocity, w.reach, point, seconds) ? w.weight : 0;
    }
    if (cellsX_ == 0) {
        return sum;
    }
    if (!Tame(seconds) || !Tame(point.x) || !Tame(point.z)) {
        for (const Walker& w : filed_) {
            sum +=
                Takes({w.x, w.y, w.z}, {w.vx, w.vy, w.vz}, w.reach, point, seconds) ? w.weight : 0;
        }
        return sum;
    }
    // The same test on the ground alone: with height and time in bounds, the height of the
    // gap is nought.
    const auto each = [&](int32_t begin, int32_t end) {
        for (int32_t k = begin; k < end; ++k) {
            const Walker& w = filed_[static_cast<size_t>(k)];
            const float gx = (w.x + w.vx * seconds) - point.x;
            const float gz = (w.z + w.vz * seconds) - point.z;
            // Without a branch: at a burst's edge, in or out is a toss-up.
            const int32_t taken = -static_cast<int32_t>(std::sqrt(gx * gx + gz * gz) < w.reach);
            sum += w.weight & taken;
        }
    };
    // Room for the rounding of a walker's own test and of the cells' boxes, many times over.
    const float time = std::fabs(seconds);
    const float slack = 1e-4f * (1.0f + std::fabs(point.x) + std::fabs(point.z) + farthest_ +
                                 fastest_ * time + widest_);
    const float reach = widest_ + fastest_ * time + slack;
    const auto cellRange = [&](float at, float origin, int cells, int& lo, int& hi) {
        const float last = static_cast<float>(cells - 1);
        lo = static_cast<int>(std::clamp(std::floor((at - reach - origin) * perCell_), 0.0f, last));
        hi = static_cast<int>(std::clamp(std::floor((at + reach - origin) * perCell_), 0.0f, last));
    };
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    cellRange(point.x, originX_, cellsX_, x0, x1);
    cellRange(point.z, originZ_, cellsZ_, z0, z1);
    // Where a cell's walkers can be by then, as a span of one axis.
    const auto span = [seconds](const float(&at)[2], const float(&v)[2], float(&out)[2]) {
        const float a = v[0] * seconds;
        const float b = v[1] * seconds;
        out[0] = at[0] + std::min(a, b);
        out[1] = at[1] + std::max(a, b);
    };
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const size_t c = static_cast<size_t>(z * cellsX_ + x);
            const int32_t begin = starts_[c];
            const int32_t end = starts_[c + 1];
            if (begin == end) {
                continue;
            }
            const Cell& cell = cells_[c];
            float bx[2];
            float bz[2];
            span(cell.x, cell.vx, bx);
            span(cell.z, cell.vz, bz);
            const float nearX = std::max({bx[0] - point.x, point.x - bx[1], 0.0f});
            const float nearZ = std::max({bz[0] - point.z, point.z - bz[1], 0.0f});
            const float outside = cell.reach[1] + slack;
            if (nearX * nearX + nearZ * nearZ >= outside * outside) {
                continue;
            }
            const float farX = std::max(point.x - bx[0], bx[1] - point.x);
            const float farZ = std::max(point.z - bz[0], bz[1] - point.z);
            const float inside = cell.reach[0] - slack;
            if (inside > 0.0f && farX * farX + farZ * farZ < inside * inside) {
                sum += cell.weight;
            } else {
                each(begin, end);
            }
        }
    }
    return sum;
}

}  // namespace dg
