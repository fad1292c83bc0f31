#pragma once

#include <string>

namespace dg {

class Log;

// Writes the current GL framebuffer's `width` x `height` pixels as an opaque PNG.
bool WriteScreenshot(const std::string& path, int width, int height, Log& log);

}  // namespace dg
