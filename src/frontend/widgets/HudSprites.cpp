/*
 * Draws small feedback marks straight into an ImGui draw list, chosen by name. DrawHudSprite works
 * out the centre, the shorter side and a stroke width from the rectangle and scale, then draws the
 * mark itself or hands over to a helper. Nothing is kept between calls, and what is drawn later
 * lies on top, so dark edges go first, except the marker's outline.
 */
#include "frontend/widgets/HudSprites.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace dg {
namespace {

// The fade multiplies the colour's own alpha: 0.5 faded by 0.5 gives 0.25.
ImU32 HudColour(Color c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a * alpha});
}

// Every mark has a dark edge under it, so it reads on a bright sky as on dark ground.
void Line(ImDrawList& draw, ImVec2 a, ImVec2 b, Color c, float alpha, float width) {
    // Two pixels wider than the mark, so one pixel shows on each side; its alpha follows the
    // mark's and fades with it.
    draw.AddLine(a, b, HudColour({0.0f, 0.0f, 0.0f, 0.6f * c.a}, alpha), width + 2.0f);
    draw.AddLine(a, b, HudColour(c, alpha), width);
}

void Crosshair(ImDrawList& draw, ImVec2 c, float side, Color color, float alpha, float w) {
    // For a side of 100 the arms run from 16 to 50 pixels from the centre, leaving the aim point
    // free for the dot.
    const float gap = side * 0.16f;
    const float arm = side * 0.5f;
    Line(draw, {c.x - arm, c.y}, {c.x - gap, c.y}, color, alpha, w);
    Line(draw, {c.x + gap, c.y}, {c.x + arm, c.y}, color, alpha, w);
    Line(draw, {c.x, c.y - arm}, {c.x, c.y - gap}, color, alpha, w);
    Line(draw, {c.x, c.y + gap}, {c.x, c.y + arm}, color, alpha, w);
    draw.AddCircleFilled(c, std::max(1.5f, w * 0.8f), HudColour(color, alpha));
}

void HitMarker(ImDrawList& draw, ImVec2 c, float side, Color color, float alpha, float w) {
    const float inner = side * 0.18f;
    const float outer = side * 0.5f;
    // The sign pairs give the four diagonals, each starting off-centre so that the middle stays
    // open.
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            Line(draw, {c.x + sx * inner, c.y + sy * inner}, {c.x + sx * outer, c.y + sy * outer},
                 color, alpha, w * 1.4f);
        }
    }
}

void Lock(ImDrawList& draw, const Rect& r, Color color, float alpha, float w) {
    const float side = std::min(r.width, r.height);
    const ImVec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const ImVec2 bodyMin{c.x - side * 0.36f, c.y - side * 0.05f};
    const ImVec2 bodyMax{c.x + side * 0.36f, c.y + side * 0.45f};
    // With y pointing down, the angles from pi to two pi run over the top. The arc's centre is
    // level with the body's upper edge, so the shackle's ends meet it.
    draw.PathArcTo({c.x, c.y - side * 0.05f}, side * 0.24f, 3.14159f, 6.28318f, 12);
    draw.PathStroke(HudColour(color, alpha), 0, w * 1.6f);
    draw.AddRectFilled(bodyMin, bodyMax, HudColour(color, alpha), side * 0.08f);
}

}  // namespace

bool DrawHudSprite(ImDrawList& draw, const std::string& sprite, const Rect& r, Color color,
                   float alpha, float scale) {
    const ImVec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const float side = std::min(r.width, r.height);
    // The floor keeps strokes visible on small screens: a scale of 0.5 would give 1.25 and is
    // raised to 1.5.
    const float w = std::max(1.5f, 2.5f * scale);
    if (sprite == "crosshair") {
        Crosshair(draw, c, side, color, alpha, w);
    } else if (sprite == "hitmarker") {
        HitMarker(draw, c, side, color, alpha, w);
    } else if (sprite == "ring") {
        draw.AddCircle(c, side * 0.5f, HudColour({0.0f, 0.0f, 0.0f, 0.4f * color.a}, alpha), 0,
                       w * 2.4f + 2.0f);
        draw.AddCircle(c, side * 0.5f, HudColour(color, alpha), 0, w * 2.4f);
    } else if (sprite == "marker") {
        // Spans the full rectangle rather than the centred square, so its proportions follow the
        // caller's.
        const ImVec2 a{r.x, r.y};
        const ImVec2 b{r.x + r.width, r.y};
        const ImVec2 tip{c.x, r.y + r.height};
        draw.AddTriangleFilled(a, b, tip, HudColour(color, alpha));
        draw.AddTriangle(a, b, tip, HudColour({0.0f, 0.0f, 0.0f, 0.7f}, alpha), w * 0.6f);
    } else if (sprite == "check") {
        Line(draw, {c.x - side * 0.35f, c.y}, {c.x - side * 0.08f, c.y + side * 0.3f}, color, alpha,
             w * 1.6f);
        Line(draw, {c.x - side * 0.08f, c.y + side * 0.3f}, {c.x + side * 0.4f, c.y - side * 0.35f},
             color, alpha, w * 1.6f);
    } else if (sprite == "lock") {
        Lock(draw, r, color, alpha, w);
    } else {
        return false;
    }
    return true;
}

}  // namespace dg
