// Paints the home-screen icons with the game's own picture code: a tyrannosaur against the
// evening sky, as the story pictures draw it. Run under node when the page is built; writes
// icon-192.png and icon-512.png into the current folder. (No arguments: emscripten 3.1.6
// does not start a main that takes them when clang-16 compiled it.)
#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "frontend/widgets/Pictures.h"

namespace {

bool WriteIcon(int size) {
    dg::PictureRecipe recipe;
    recipe.name = "icon";
    recipe.motif = "trex";
    recipe.palette = {dg::Color{0.96f, 0.72f, 0.42f}, dg::Color{0.37f, 0.56f, 0.23f},
                      dg::Color{0.45f, 0.55f, 0.25f}, dg::Color{0.19f, 0.19f, 0.19f}};
    recipe.seed = 7;
    recipe.count = 1;
    const dg::render::Pixmap icon = dg::render::PaintPicture(recipe, size, size);
    const std::string path = "icon-" + std::to_string(size) + ".png";
    if (!stbi_write_png(path.c_str(), icon.width, icon.height, 4, icon.rgba.data(),
                        icon.width * 4)) {
        std::fprintf(stderr, "dinoguard-icon: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main() {
    return WriteIcon(192) && WriteIcon(512) ? 0 : 1;
}
