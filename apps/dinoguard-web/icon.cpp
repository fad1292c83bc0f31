// Paints the home-screen icons with the game's own picture code, the same icon as the
// desktop's. Run under node when the page is built; writes
// icon-192.png and icon-512.png into the current folder. (No arguments: emscripten 3.1.6
// does not start a main that takes them when clang-16 compiled it.)
#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "frontend/widgets/Pictures.h"

namespace {

bool WriteIcon(int size) {
    const dg::render::Pixmap icon = dg::render::PaintIcon(size);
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
