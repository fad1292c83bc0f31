/*
 * Paints pictures and icons into pixmaps in memory and checks size, variety of colour and
 * repeatability. Pictures come from the catalogue recipes or from one written by hand; icons need
 * only a size. Repeatability is tested by painting twice and comparing the bytes, so the painting
 * may depend on nothing but its arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "content/CatalogueLoader.h"
#include "frontend/widgets/Pictures.h"

namespace dg::render {
namespace {

// How many distinct colours (to 5 bits a channel) a picture shows.
size_t Colours(const Pixmap& p) {
    std::set<int> seen;
    // The bound keeps a trailing partial pixel from being read, and an empty picture gives zero.
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        // Dropping the low three bits makes near shades count as one: 200 and 207 both become 25.
        // Alpha is left out.
        seen.insert((p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | (p.rgba[i + 2] >> 3));
    }
    return seen.size();
}

TEST(Pictures, EveryStoryPictureIsPaintedDeterministically) {
    const char* dir = std::getenv("DINOGUARD_DATA");
    const Catalogues catalogues = LoadCatalogues(dir ? dir : "data");
    ASSERT_FALSE(catalogues.pictures.recipes.empty());
    for (const PictureRecipe& recipe : catalogues.pictures.recipes) {
        SCOPED_TRACE(recipe.name);
        const Pixmap a = PaintPicture(recipe, 96, 72);
        ASSERT_EQ(a.width, 96);
        ASSERT_EQ(a.height, 72);
        ASSERT_EQ(a.rgba.size(), 96u * 72u * 4u);
        EXPECT_GT(Colours(a), 12u);  // a scene, not a flat card
        EXPECT_EQ(a.rgba, PaintPicture(recipe, 96, 72).rgba);
    }
}

TEST(Pictures, TheMotifAndSeedShapeThePicture) {
    PictureRecipe recipe{"a",
                         "raptors",
                         {Color{0.6f, 0.8f, 1.0f}, Color{0.3f, 0.5f, 0.2f}, Color{0.5f, 0.3f, 0.2f},
                          Color{1.0f, 0.8f, 0.2f}},
                         1,
                         3};
    const Pixmap base = PaintPicture(recipe, 64, 48);
    // Each copy changes a single field, so a difference in the pixels can only come from that
    // field.
    PictureRecipe reseeded = recipe;
    reseeded.seed = 2;
    EXPECT_NE(base.rgba, PaintPicture(reseeded, 64, 48).rgba);
    PictureRecipe cats = recipe;
    cats.motif = "cats";
    EXPECT_NE(base.rgba, PaintPicture(cats, 64, 48).rgba);
    // The first palette colour is the sky at the top.
    const Color top = base.At(2, 1);
    // Only the first palette colour has more blue than red, so this comparison identifies it even
    // if the painter shades it.
    EXPECT_GT(top.b, top.r);
}

TEST(Pictures, TheIconIsARoundedTileAtEverySize) {
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const Pixmap icon = PaintIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // Rows follow one another with four bytes a pixel, alpha last. At size 16 the pixel (15,
        // 15) has its alpha at byte 1023, the last of the 1024.
        const auto alpha = [&](int x, int y) { return icon.rgba[(y * size + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(size - 1, size - 1), 0);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        EXPECT_EQ(alpha(size / 2, 0), 255);  // the edges are straight between the corners
        EXPECT_GT(Colours(icon), 8u);
        EXPECT_EQ(icon.rgba, PaintIcon(size).rgba);
    }
}

}  // namespace
}  // namespace dg::render
