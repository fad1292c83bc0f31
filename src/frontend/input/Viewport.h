#pragma once

#include <algorithm>

#include "platform/math/Vector2.h"

namespace dg {

// How the window's pixels map onto the screen the game sees. The widgets are laid out for a
// 1280 x 720 screen; a bigger or smaller window scales them by the same factor on both axes
// (the smaller of the two ratios), and the game's screen grows along the other axis, so
// anchored widgets keep their size and follow their edges.
struct Viewport {
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    int pixelWidth = 1280;
    int pixelHeight = 720;
    float scale = 1.0f;  // window pixels per screen unit
    int screenWidth = 1280;
    int screenHeight = 720;

    static Viewport For(int pixelWidth, int pixelHeight) {
        Viewport v;
        v.pixelWidth = std::max(1, pixelWidth);
        v.pixelHeight = std::max(1, pixelHeight);
        v.scale = std::min(static_cast<float>(v.pixelWidth) / kReferenceWidth,
                           static_cast<float>(v.pixelHeight) / kReferenceHeight);
        v.scale = std::max(v.scale, 0.05f);
        v.screenWidth =
            std::max(1, static_cast<int>(static_cast<float>(v.pixelWidth) / v.scale + 0.5f));
        v.screenHeight =
            std::max(1, static_cast<int>(static_cast<float>(v.pixelHeight) / v.scale + 0.5f));
        return v;
    }

    // The same window with every widget drawn `uiScale` times as big (the player's UI scale).
    // The layouts need at least the reference screen, so the widgets only ever shrink.
    Viewport Scaled(float uiScale) const {
        Viewport v = *this;
        v.scale = std::max(scale * std::clamp(uiScale, 0.5f, 1.0f), 0.05f);
        v.screenWidth =
            std::max(1, static_cast<int>(static_cast<float>(pixelWidth) / v.scale + 0.5f));
        v.screenHeight =
            std::max(1, static_cast<int>(static_cast<float>(pixelHeight) / v.scale + 0.5f));
        return v;
    }
    // A window pixel (from the top-left corner) in screen units from the bottom-left corner.
    Vector2 ToScreen(Vector2 windowPixel) const {
        return {windowPixel.x / scale, static_cast<float>(screenHeight) - windowPixel.y / scale};
    }
    Vector2 ToWindow(Vector2 screenPoint) const {
        return {screenPoint.x * scale, (static_cast<float>(screenHeight) - screenPoint.y) * scale};
    }
};

}  // namespace dg
