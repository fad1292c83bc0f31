#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "content/bot/BurstField.h"

namespace dg {
namespace {

struct Walker {
    Vector3 position;
    Vector3 velocity;
    int health = 0;
    float size = 1.0f;
};

// Every walker tested on its own, as the bot weighed a burst before it filed the crowd.
int WeighEach(const std::vector<Walker>& crowd, float radius, int damage, Vector3 point,
              float seconds) {
    int sum = 0;
    for (const Walker& w : crowd) {
        const Vector3 there = w.position + w.velocity * seconds;
        const Vector3 gap = there - Vector3(point.x, there.y, point.z);
        if (gap.magnitude() < radius + w.size) {
            sum += std::min(w.health, damage);
        }
    }
    return sum;
}

struct CrowdCase {
    const char* what;
    int walkers;
    float spread;      // the crowd stands in a square this wide
    Vector3 pace;      // every walker's velocity, give or take...
    float paceSpread;  // ...this much on each axis
    float radius;
    int damage;
    bool whole;   // places, paces, sizes and times in whole units, so that many walkers stand
                  // exactly on the edge of a burst
    bool strays;  // and a few walkers out of all bounds
};

const CrowdCase kCrowds[] = {
    {"a crowd walking one way", 2000, 300.0f, {0.0f, 0.0f, 3.0f}, 0.01f, 36.0f, 500, false, false},
    {"a crowd walking every way at many paces", 1500, 200.0f, {}, 8.0f, 20.0f, 80, false, true},
    {"a knot smaller than a burst", 300, 3.0f, {1.0f, 0.0f, -1.0f}, 0.5f, 6.0f, 40, false, false},
    {"a line along a route", 400, 0.0f, {0.0f, 0.0f, 2.0f}, 0.0f, 10.0f, 100, false, false},
    {"walkers on whole units", 600, 24.0f, {}, 1.0f, 4.0f, 60, true, false},
    {"one walker", 1, 10.0f, {0.0f, 0.0f, 1.0f}, 1.0f, 5.0f, 100, false, false},
    {"no walkers", 0, 10.0f, {}, 0.0f, 5.0f, 100, false, false},
};

// A walker lost in the far distance, one climbing without end, one with no place at all and
// one far overhead.
void AddStrays(std::vector<Walker>& crowd) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    crowd.push_back({{1e20f, 0.0f, 5.0f}, {-1e19f, 0.0f, 0.0f}, 40, 1.0f});
    crowd.push_back({{10.0f, 0.0f, 20.0f}, {0.0f, kInf, 0.0f}, 40, 1.0f});
    crowd.push_back({{std::numeric_limits<float>::quiet_NaN(), 0.0f, 20.0f}, {}, 40, 1.0f});
    crowd.push_back({{12.0f, 1e12f, 24.0f}, {0.0f, 1e12f, 0.0f}, 40, 2.0f});
}

std::vector<Walker> MakeCrowd(const CrowdCase& c, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
    const auto pick = [&](float wide) {
        const float v = unit(random) * wide;
        return c.whole ? std::round(v) : v;
    };
    std::uniform_int_distribution<int> health(1, 2 * std::max(c.damage, 1));
    std::vector<Walker> crowd;
    for (int i = 0; i < c.walkers; ++i) {
        Walker w;
        w.position = {pick(c.spread) + 40.0f, pick(1.0f), pick(c.spread) - 20.0f};
        w.velocity =
            c.pace + Vector3(pick(2.0f * c.paceSpread), pick(0.2f), pick(2.0f * c.paceSpread));
        w.health = health(random);
        w.size = c.whole ? std::round(1.0f + 2.0f * (unit(random) + 0.5f))
                         : 1.0f + 3.0f * (unit(random) + 0.5f);
        crowd.push_back(w);
    }
    if (c.strays) {
        AddStrays(crowd);
    }
    return crowd;
}

void File(BurstField& field, const std::vector<Walker>& crowd, float radius, int damage) {
    field.Clear(radius, damage);
    for (const Walker& w : crowd) {
        field.Add(w.position, w.velocity, w.health, w.size);
    }
    field.File();
}

TEST(BurstField, WeighsAsTestingEveryWalkerWould) {
    // One field for every crowd: a filing must not keep anything of the one before it.
    BurstField field;
    std::mt19937 random(7);
    for (const CrowdCase& c : kCrowds) {
        SCOPED_TRACE(c.what);
        const std::vector<Walker> crowd = MakeCrowd(c, random);
        File(field, crowd, c.radius, c.damage);
        std::uniform_real_distribution<float> around(-0.75f, 0.75f);
        // Mostly ahead, as a rocket flies, some behind.
        std::uniform_real_distribution<float> time(-1.0f, 3.0f);
        for (int burst = 0; burst < 300; ++burst) {
            Vector3 point{40.0f + around(random) * (c.spread + 2.0f * c.radius), 0.0f,
                          -20.0f + around(random) * (c.spread + 2.0f * c.radius)};
            float seconds = time(random);
            if (!crowd.empty() && burst % 3 == 0) {
                // On a walker, or a burst's reach from one.
                const Walker& w = crowd[static_cast<size_t>(burst) % crowd.size()];
                point = w.position + Vector3(burst % 2 ? c.radius + w.size : 0.0f, 0.0f, 0.0f);
            }
            if (c.whole) {
                point = {std::round(point.x), 0.0f, std::round(point.z)};
                seconds = std::round(seconds);
            }
            ASSERT_EQ(field.Weigh(point, seconds),
                      WeighEach(crowd, c.radius, c.damage, point, seconds))
                << "burst at " << point.ToString() << " after " << seconds << " s";
        }
    }
}

TEST(BurstField, WalkersAndBurstsOutOfBoundsAreWeighedAsTheyAre) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Walker> crowd;
    for (int i = 0; i < 50; ++i) {
        const float f = static_cast<float>(i);
        crowd.push_back({{f, 0.0f, 2.0f * f}, {0.0f, 0.0f, 1.0f}, 30 + i, 1.0f});
    }
    AddStrays(crowd);
    BurstField field;
    File(field, crowd, 6.0f, 35);
    const struct {
        Vector3 point;
        float seconds;
    } bursts[] = {
        {{10.0f, 0.0f, 20.0f}, 0.0f}, {{10.0f, 0.0f, 20.0f}, 1.0f},  {{12.0f, 0.0f, 24.0f}, 0.5f},
        {{-5.0f, 0.0f, 5.0f}, 10.0f}, {{10.0f, 0.0f, 20.0f}, 1e30f}, {{10.0f, 0.0f, 20.0f}, -2.0f},
        {{1e20f, 0.0f, 5.0f}, 0.0f},  {{0.0f, 0.0f, 5.0f}, 1e19f},   {{10.0f, 0.0f, 20.0f}, kInf},
        {{10.0f, 0.0f, 20.0f}, nan},  {{nan, 0.0f, 20.0f}, 1.0f},    {{kInf, 0.0f, 0.0f}, 1.0f},
    };
    for (const auto& b : bursts) {
        EXPECT_EQ(field.Weigh(b.point, b.seconds), WeighEach(crowd, 6.0f, 35, b.point, b.seconds))
            << "burst at " << b.point.ToString() << " after " << b.seconds << " s";
    }
}

}  // namespace
}  // namespace dg
