// dinoguard-icon: writes the game's icon as a PNG of the asked size, for the desktop's icon
// theme and any other place that wants a picture of the game (run at build time).
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/widgets/Pictures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dinoguard-icon FILE.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 8 || size > 4096) {
        std::fprintf(stderr, "dinoguard-icon: SIZE wants 8 to 4096 pixels, not \"%s\"\n", argv[2]);
        return 2;
    }
    const dg::render::Pixmap icon = dg::render::PaintIcon(size);
    if (!stbi_write_png(argv[1], icon.width, icon.height, 4, icon.rgba.data(), icon.width * 4)) {
        std::fprintf(stderr, "dinoguard-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
