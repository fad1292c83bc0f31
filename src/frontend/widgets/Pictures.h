#pragma once

#include <cstdint>
#include <vector>

#include "content/Recipes.h"
#include "platform/math/Color.h"

namespace dg::render {

// An RGBA picture, rows from the top.
struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Color At(int x, int y) const;
};

// Paints a story picture: the recipe's motif in its palette (sky, land, figures, highlight),
// its figures placed by its seed. The same recipe always gives the same picture.
Pixmap PaintPicture(const PictureRecipe& recipe, int width, int height);

// The game's icon, `size` pixels square: a tyrannosaur stalking a cat in a gun sight, on a
// tile with rounded, transparent corners. Drawn at every size rather than scaled, so the small
// ones stay sharp.
Pixmap PaintIcon(int size);

}  // namespace dg::render
