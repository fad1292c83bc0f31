#include "platform/physics/SpatialGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace dg {
namespace {

struct Scene {
    const char* name;
    int items;
    float field;     // items lie in a cube this wide
    float largest;   // and are at most this large along each axis
    bool unbounded;  // some without finite bounds
    bool noneLarge;  // all about the same size: none is kept aside as large
    int kinds = 4;   // of layers, each with its own group and mask
};

std::vector<GridItem> RandomItems(const Scene& scene, std::mt19937& rng) {
    std::uniform_real_distribution<float> at(-scene.field * 0.5f, scene.field * 0.5f);
    std::uniform_real_distribution<float> size(0.0f, scene.largest);
    std::uniform_int_distribution<int> layer(0, scene.kinds - 1);
    // Ids in no particular order: pairs are oriented by id, not by place in the list.
    std::vector<int32_t> ids(static_cast<size_t>(scene.items));
    std::iota(ids.begin(), ids.end(), 100);
    std::shuffle(ids.begin(), ids.end(), rng);
    std::vector<GridItem> items;
    for (int i = 0; i < scene.items; ++i) {
        const Vector3 lo{at(rng), at(rng), at(rng)};
        GridItem item{{lo, lo + Vector3{size(rng), size(rng), size(rng)}},
                      ids[static_cast<size_t>(i)]};
        // Layer 0 meets everything; the others meet all but their own kind.
        const int l = layer(rng);
        item.group = uint64_t{1} << l;
        item.mask = l == 0 ? ~uint64_t{0} : ~item.group;
        if (scene.unbounded && i % 17 == 0) {
            const float inf = std::numeric_limits<float>::infinity();
            item.bounds = i % 34 == 0 ? Aabb{{-inf, -inf, -inf}, {inf, inf, inf}}
                                      : Aabb{{std::nanf(""), 0, 0}, {0, 0, 0}};
        }
        items.push_back(item);
    }
    return items;
}

TEST(SpatialGrid, FindsThePairsAndBoxesThatTouchOnceEach) {
    const std::vector<Scene> scenes = {
        {"a sparse field of small boxes", 300, 100.0f, 3.0f, false, true},
        {"a dense crowd sharing many cells", 400, 20.0f, 4.0f, false, true},
        {"a few far larger than the rest", 200, 50.0f, 40.0f, false, false},
        {"some without finite bounds", 200, 30.0f, 3.0f, true, false},
        {"more kinds than the grid tells apart when filing", 400, 20.0f, 4.0f, false, true, 12},
    };
    std::mt19937 rng(9);
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const std::vector<GridItem> items = RandomItems(scene, rng);
        std::vector<GridItem> given = items;
        SpatialGrid grid;
        grid.Build(given);
        ASSERT_EQ(grid.size(), items.size());
        // Each pair by its places in the list given, the lower first.
        std::set<std::pair<size_t, size_t>> expected;
        for (size_t a = 0; a < items.size(); ++a) {
            for (size_t b = a + 1; b < items.size(); ++b) {
                if (items[a].Meets(items[b]) && items[a].bounds.Overlaps(items[b].bounds)) {
                    expected.emplace(a, b);
                }
            }
        }
        std::set<std::pair<size_t, size_t>> found;
        size_t visits = 0;
        grid.ForEachPair([&](int32_t x, int32_t y) {
            const auto a = static_cast<size_t>(grid.placeOf(x));
            const auto b = static_cast<size_t>(grid.placeOf(y));
            EXPECT_EQ(grid.idOf(x), items[a].id);
            if (scene.noneLarge) {
                EXPECT_LT(grid.idOf(x), grid.idOf(y)) << "the one with the lower id first";
            }
            found.emplace(std::min(a, b), std::max(a, b));
            ++visits;
        });
        EXPECT_EQ(found, expected);
        EXPECT_EQ(visits, expected.size()) << "a pair visited twice";

        const Aabb box{{-5, -5, -5}, {5, 5, 5}};
        std::vector<size_t> inBox;
        grid.Query(box, [&](int32_t n) { inBox.push_back(static_cast<size_t>(grid.placeOf(n))); });
        std::set<size_t> expectedInBox;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].bounds.Overlaps(box)) {
                expectedInBox.insert(i);
            }
        }
        EXPECT_EQ(std::set<size_t>(inBox.begin(), inBox.end()), expectedInBox);
        EXPECT_EQ(inBox.size(), expectedInBox.size()) << "an item visited twice";
    }
}

}  // namespace
}  // namespace dg
