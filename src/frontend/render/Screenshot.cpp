/*
 * Reads the picture back from GL, turns it the right way up, makes it opaque and saves it, logging
 * either outcome.
 */
#include "frontend/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <vector>

#include "platform/log/Log.h"

namespace dg {

// Needs a current GL context, and must run while the wanted picture is still in the framebuffer
// being read.
bool WriteScreenshot(const std::string& path, int width, int height, Log& log) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
    // Rows are packed without padding, as the row arithmetic below expects. The setting stays in
    // place afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width * 4);
    // With a height of 3, output rows 0, 1, 2 come from rows 2, 1, 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row,
                    &flipped[static_cast<size_t>(y) * row]);
    }
    // Alpha is every fourth byte; whatever drawing left there would otherwise show as
    // transparency.
    for (size_t i = 3; i < flipped.size(); i += 4) {
        flipped[i] = 255;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        log.Error("Cannot write the screenshot " + path);
        return false;
    }
    log.Info("Screenshot written to " + path);
    return true;
}

}  // namespace dg
