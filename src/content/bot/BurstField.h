#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace dg {

// A crowd filed by where its walkers stand on the ground, to weigh a burst against it: the
// health the burst takes from every walker that is inside its reach when it goes off. Each
// cell keeps how far its walkers spread and how fast they go, so that a burst settles most
// cells whole, as wholly inside or wholly out, and tests single walkers only near its edge.
// Whole or one by one, the answer is the one that testing every walker gives.
class BurstField {
  public:
    // A new filing: a burst reaches `radius` past a walker's size and takes no more than
    // `damage` from one walker.
    void Clear(float radius, int damage);
    void Add(Vector3 position, Vector3 velocity, int health, float size) {
        const float reach = radius_ + size;
        const int32_t weight = std::min(health, damage_);
        // The sum is out of bounds when any part is, and not a number when any part is not.
        const float bound = std::fabs(position.x) + std::fabs(position.y) + std::fabs(position.z) +
                            std::fabs(velocity.x) + std::fabs(velocity.y) + std::fabs(velocity.z) +
                            std::fabs(reach);
        if (bound <= kTame) {
            added_.push_back({position.x, position.z, velocity.x, velocity.z, reach, weight,
                              position.y, velocity.y});
            spanX_[0] = std::min(spanX_[0], position.x);
            spanX_[1] = std::max(spanX_[1], position.x);
            spanZ_[0] = std::min(spanZ_[0], position.z);
            spanZ_[1] = std::max(spanZ_[1], position.z);
            fastest_ = std::max({fastest_, std::fabs(velocity.x), std::fabs(velocity.z)});
            widest_ = std::max(widest_, reach);
        } else {
            loose_.push_back({position, velocity, reach, weight});
        }
    }
    // Sorts what was added into cells; Weigh reads the cells.
    void File();
    // What a burst at `point` takes `seconds` from now, the walkers having walked on at their
    // pace: the health, each up to the damage, of those then within the radius and their size
    // of the point over the ground.
    int Weigh(Vector3 point, float seconds) const;

  private:
    // Beyond this, on any axis or in time, a walker or a burst is weighed by itself: within
    // it the squares of the distances stay far inside the float range.
    static constexpr float kTame = 1.0e9f;
    static bool Tame(float v) { return std::fabs(v) <= kTame; }

    // A walker over the ground: with its height and climb within bounds, the gap between it
    // and a burst is the one on the ground.
    struct Walker {
        float x = 0.0f;
        float z = 0.0f;
        float vx = 0.0f;
        float vz = 0.0f;
        float reach = 0.0f;  // the radius and the walker's size
        int32_t weight = 0;  // what the burst takes from it
        // Read only for a burst too far off in time for the ground alone to tell.
        float y = 0.0f;
        float vy = 0.0f;
    };
    struct LooseWalker {
        Vector3 position;
        Vector3 velocity;
        float reach = 0.0f;
        int32_t weight = 0;
    };
    // Where a cell's walkers stand and how fast they go, each from its least to its most.
    struct Cell {
        float x[2];
        float z[2];
        float vx[2];
        float vz[2];
        float reach[2];
        int32_t weight;
    };
    void SizeCells();
    size_t CellOf(float x, float z) const;

    float radius_ = 0.0f;
    int damage_ = 0;
    // Walkers too far out for the cells to be sure of; every burst weighs each of them.
    std::vector<LooseWalker> loose_;
    std::vector<Walker> added_;    // the rest, as added
    std::vector<Walker> filed_;    // the same, by cell
    std::vector<int32_t> starts_;  // per cell, into filed_; one extra at the end
    std::vector<int32_t> cellOf_;  // per added walker
    std::vector<Cell> cells_;
    float cell_ = 1.0f;
    float perCell_ = 1.0f;  // its inverse, the same in filing and in weighing
    float originX_ = 0.0f;  // the first cell's corner
    float originZ_ = 0.0f;
    int cellsX_ = 0;
    int cellsZ_ = 0;
    // Over the filed walkers: where they stand from least to most on each axis of the ground,
    // the farthest from the origin of the world on either, the fastest on either, and the
    // largest reach.
    float spanX_[2] = {};
    float spanZ_[2] = {};
    float farthest_ = 0.0f;
    float fastest_ = 0.0f;
    float widest_ = 0.0f;
};

}  // namespace dg
