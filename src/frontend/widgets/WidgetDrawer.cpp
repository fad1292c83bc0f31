/*
 * Draws the screen's canvases through ImGui's background draw list and lets the pointer work their
 * widgets. Each frame walks the object trees, painting a parent before its children and recording
 * in the same order what the pointer can hit; pointer handling then searches that record
 * backwards, so what lies on top answers first. Clip, opacity and interactivity pass down the tree
 * by value, so they reach an object's children but not its siblings. A press, its drag and its
 * release share state that lasts across frames. Story pictures become textures at first use and
 * stay until the drawer is destroyed.
 */
#include "frontend/widgets/WidgetDrawer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "frontend/widgets/HudSprites.h"
#include "frontend/widgets/Pictures.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace dg {
namespace {

// The size story pictures are painted at, whatever size they are shown at; as RGBA bytes one takes
// 786432.
constexpr int kPictureWidth = 512;
constexpr int kPictureHeight = 384;
constexpr float kDragThreshold = 8.0f;  // window pixels before a press becomes a drag
constexpr float kWheelStep = 90.0f;     // screen units per wheel notch

// Clamps, then rounds to the nearest step: 0.5 becomes 128. The extra alpha multiplies the
// colour's own.
ImU32 ToImColor(Color c, float alpha = 1.0f) {
    const auto b = [](float v) {
        return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A channel that reaches 1 stops there while the others still rise, so bright colours shift a
// little towards white. Alpha is left alone.
Color Brighter(Color c, float s) {
    return {std::min(1.0f, c.r * s), std::min(1.0f, c.g * s), std::min(1.0f, c.b * s), c.a};
}

// These rectangles are in window pixels with y growing downwards, so y is the top edge.
ImVec2 Min(const Rect& r) {
    return {r.x, r.y};
}

ImVec2 Max(const Rect& r) {
    return {r.x + r.width, r.y + r.height};
}

// Rectangles that do not meet give a zero size, not a negative one: spans 0 to 10 and 20 to 30
// would give -10, which becomes 0. Callers test for a size above zero.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// On the screen side y grows upwards, so the top edge is yMax; in the window the result's y is
// that top edge.
Rect ToWindow(const Rect& screenRect, const Viewport& v) {
    const Vector2 topLeft = v.ToWindow({screenRect.x, screenRect.yMax()});
    return {topLeft.x, topLeft.y, screenRect.width * v.scale, screenRect.height * v.scale};
}

// One word, space or line break of a label, with the look of its run.
struct Piece {
    std::string text;
    RichText::Style style;
    bool lineBreak = false;
    bool space = false;
};

// Splits a label for wrapping: "Buy  now" gives "Buy", a piece of two spaces and "now". Runs are
// split separately, so a word whose style changes midway becomes two pieces and a line may break
// between them.
std::vector<Piece> Pieces(const Text& label) {
    RichText::Style base;
    base.color = label.color;
    std::vector<RichText::Run> runs;
    if (label.richText) {
        runs = RichText::Parse(label.text, base);
    } else {
        // Without rich text any tags stay in the label as ordinary characters.
        runs.push_back({label.text, base});
    }
    std::vector<Piece> out;
    for (const RichText::Run& run : runs) {
        size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            if (s[i] == '\n') {
                // The break keeps its run's style, since DrawText takes the height of an otherwise
                // empty line from it.
                out.push_back({"", run.style, true, false});
                ++i;
                continue;
            }
            const bool space = s[i] == ' ';
            size_t j = i;
            // The first character always matches its own kind, so j passes i and the loop moves
            // on. Only the blank counts as a space; a tab stays within its word.
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) {
                ++j;
            }
            out.push_back({s.substr(i, j - i), run.style, false, space});
            i = j;
        }
    }
    return out;
}

}  // namespace

WidgetDrawer::WidgetDrawer(std::shared_ptr<const Catalogues> catalogues)
    : catalogues_(catalogues ? std::move(catalogues) : std::make_shared<const Catalogues>()) {}

// The GL context that made the textures must still be current here.
WidgetDrawer::~WidgetDrawer() {
    for (const auto& [name, texture] : pictures_) {
        glDeleteTextures(1, &texture);
    }
}

bool WidgetDrawer::LoadFonts(std::string& error) {
    ImGuiIO& io = ImGui::GetIO();
    // Only the regular font is required. Without it ImGui's default goes into the atlas and fonts_
    // stays empty, which sends FontFor to ImGui's current font.
    if (!std::filesystem::exists(kFontPath)) {
        error = std::string("font not found: ") + kFontPath;
        io.Fonts->AddFontDefault();
        return false;
    }
    // A missing bold file is not an error: FontFor then uses the regular face for bold text.
    const bool hasBold = std::filesystem::exists(kBoldFontPath);
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    // Latin-1 and the arrows the upgrade previews point with.
    static constexpr ImWchar kRanges[] = {0x0020, 0x00FF, 0x2190, 0x2193, 0};
    // The sizes must rise, as FontFor takes the first one that is big enough.
    for (const float size : {15.0f, 22.0f, 32.0f, 46.0f, 66.0f, 92.0f}) {
        // ImGui keeps the pointer to the glyph ranges rather than a copy, which is why the array
        // above is static.
        fonts_.emplace_back(size, io.Fonts->AddFontFromFileTTF(kFontPath, size, &config, kRanges));
        if (hasBold && size >= 22.0f && size <= 66.0f) {
            boldFonts_.emplace_back(
                size, io.Fonts->AddFontFromFileTTF(kBoldFontPath, size, &config, kRanges));
        }
    }
    return true;
}

ImFont* WidgetDrawer::FontFor(bool bold, float pixels) const {
    const auto& list = bold && !boldFonts_.empty() ? boldFonts_ : fonts_;
    if (list.empty()) {
        return ImGui::GetFont();
    }
    // The smallest atlas size at least as big as asked, so glyphs are only ever shrunk.
    for (const auto& [size, font] : list) {
        // The slack of 5 per cent accepts a slightly smaller font: 23 pixels needs 21.85 and gets
        // 22, while 24 needs 22.8 and gets 32.
        if (size >= pixels * 0.95f) {
            return font;
        }
    }
    // Nothing was big enough, so the largest is stretched. Bold ends at 66, so bold text meets
    // this sooner than regular text.
    return list.back().second;
}

// A widget without a RectTransform gives an empty rectangle, so callers must check the width
// before dividing by it.
Rect WidgetDrawer::WindowRect(const GameObject& widget, const Viewport& viewport) {
    const RectTransform* rect = widget.GetComponent<RectTransform>();
    return rect ? ToWindow(rect->canvasRect(), viewport) : Rect{};
}

// The absolute value keeps the type size positive under a canvas that is flipped vertically.
float WidgetDrawer::TypeScale(const Text& label, const Viewport& viewport) {
    const RectTransform* rect = label.GetComponent<RectTransform>();
    return viewport.scale * (rect ? std::fabs(rect->canvasScale().y) : 1.0f);
}

void WidgetDrawer::Draw(World& world, const Viewport& viewport, const Pointer& pointer) {
    // Kept in members because the drawing and pointer helpers below read them; the draw list
    // belongs to the current ImGui frame, so it is fetched anew each time.
    viewport_ = viewport;
    draw_ = ImGui::GetBackgroundDrawList();
    // Cleared before the early return as well, so no target outlives the frame it was recorded
    // for.
    targets_.clear();
    const auto* canvases = world.FindSubsystem<Registry<Canvas>>();
    if (!canvases) {
        return;
    }
    std::vector<Canvas*> order;
    for (Canvas* c : canvases->items()) {
        const GameObject* parent = c->gameObject().parent();
        // A canvas inside another is left out, because the walk from the outer one reaches it and
        // it would be drawn twice.
        if (c->renderMode == RenderMode::ScreenSpaceOverlay && c->isActiveAndEnabled() &&
            (!parent || !parent->GetComponentInParent<Canvas>())) {
            order.push_back(c);
        }
    }
    // Only the screen's own canvases are laid out here: the world's (a health bar over each
    // dinosaur, thousands in a crowd) are drawn by the scene and need no layout pass.
    for (Canvas* c : order) {
        // A rect with a parent rect is left to that parent's pass. This has to come before
        // DrawObject, which reads the finished rectangles.
        if (RectTransform* r = c->GetComponent<RectTransform>(); r && !r->parentRect()) {
            r->ForceUpdateRectTransforms();
        }
    }
    // Nested canvases are drawn with their parents; the roots in their sorting order.
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        // The sort is stable, so canvases of equal order keep the registry's sequence instead of
        // swapping places.
        return a->sortingOrder < b->sortingOrder;
    });
    Context root;
    // The whole window is the first clip, so a widget wholly outside it is neither drawn nor
    // recorded as a target.
    root.clip = {0.0f, 0.0f, static_cast<float>(viewport.pixelWidth),
                 static_cast<float>(viewport.pixelHeight)};
    for (Canvas* canvas : order) {
        DrawObject(canvas->gameObject(), root);
    }
    // Runs last because it needs this frame's targets. The hover and press tints drawn above
    // therefore come from the previous frame's pointer.
    Interact(pointer);
}

// The context is a copy, so a CanvasGroup's changes end with this object's subtree. An inactive
// object takes its whole subtree with it.
void WidgetDrawer::DrawObject(GameObject& object, Context ctx) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. The two flags can only be switched
        // off on the way down; a child group cannot switch them on again.
        ctx.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        ctx.interactable = ctx.interactable && group->interactable;
        ctx.blocks = ctx.blocks && group->blocksRaycasts;
    }
    // The object itself is drawn and hit with ctx; only its children get the scroll view's clip.
    Context inner = ctx;
    const RectTransform* rt = object.GetComponent<RectTransform>();
    bool clipped = false;
    if (rt) {
        const Rect r = ToWindow(rt->canvasRect(), viewport_);
        const Rect visible = Intersect(r, ctx.clip);
        // An alpha of 0.002 is about half of one step in 255, so nothing visible is lost. Children
        // are still visited when this fails, as they may lie outside their parent.
        const bool drawn = ctx.alpha > 0.002f && visible.width > 0.0f && visible.height > 0.0f;
        if (drawn) {
            DrawImage(object, r, ctx);
            if (const auto* slider = object.GetComponent<Slider>(); slider && slider->enabled()) {
                DrawSlider(*slider, r, ctx);
            }
            if (const auto* toggle = object.GetComponent<Toggle>(); toggle && toggle->enabled()) {
                DrawToggle(*toggle, r, ctx);
            }
            if (const auto* text = object.GetComponent<Text>(); text && text->enabled()) {
                // The full rectangle is passed, not the visible part, so a label scrolled half out
                // of view keeps its line breaks.
                DrawText(*text, r, ctx.alpha);
            }
        }
        // Opacity is not tested here, so a fully transparent widget still takes the pointer unless
        // its group turns blocking off.
        if (ctx.blocks && visible.width > 0.0f && visible.height > 0.0f) {
            for (const Graphic* g : object.GetComponents<Graphic>()) {
                if (g->enabled() && g->raycastTarget) {
                    // Recorded before the object's own button, toggle or slider, so those win in
                    // the backward search. One blocker covers the rectangle, hence the break.
                    targets_.push_back({visible, Kind::Blocker, {}, ctx.scroll, false});
                    break;
                }
            }
            const auto addSelectable = [&](Selectable* s, Kind kind) {
                if (s && s->enabled()) {
                    // An unusable widget is recorded too, so it still covers what lies beneath it.
                    // The scroll view goes along so that a press on a list's button can turn into
                    // a drag of the list.
                    targets_.push_back(
                        {visible, kind, s, ctx.scroll, ctx.interactable && s->IsUsable()});
                }
            };
            addSelectable(object.GetComponent<Button>(), Kind::Button);
            addSelectable(object.GetComponent<Toggle>(), Kind::Toggle);
            addSelectable(object.GetComponent<Slider>(), Kind::Slider);
        }
        if (auto* scroll = object.GetComponent<ScrollRect>();
            scroll && scroll->isActiveAndEnabled()) {
            const RectTransform* view = scroll->viewport.get();
            // With no viewport set, the scroll view shows its content through its own rectangle.
            const Rect viewRect = view ? ToWindow(view->canvasRect(), viewport_) : r;
            inner.clip = Intersect(ctx.clip, viewRect);
            inner.scroll = scroll;
            if (ctx.blocks) {
                // Recorded before the children, so they are hit first and the gaps between them
                // still scroll the view.
                targets_.push_back({inner.clip, Kind::Scroll, {}, scroll, true});
            }
            // The flag narrows the clip already in force rather than replacing it, which keeps
            // nested scroll views inside their outer one. The clipped flag pairs this push with
            // the pop below.
            draw_->PushClipRect(Min(inner.clip), Max(inner.clip), true);
            clipped = true;
        }
    }
    // Later children are painted over earlier ones, and the targets follow the same order.
    for (GameObject* child : object.children()) {
        DrawObject(*child, inner);
    }
    if (clipped) {
        draw_->PopClipRect();
    }
}

void WidgetDrawer::DrawImage(GameObject& object, const Rect& r, const Context& ctx) {
    const Image* image = object.GetComponent<Image>();
    if (!image || !image->enabled()) {
        return;
    }
    const Color color = StateTint(object, image->color, ctx);
    Rect area = r;
    if (image->type == ImageType::Filled) {
        // A filled image is cut from the right; its height stays.
        area.width *= image->fillAmount();
    }
    if (area.width <= 0.0f || area.height <= 0.0f) {
        return;
    }
    const float a = ctx.alpha;
    const float s = viewport_.scale;
    const std::string& sprite = image->sprite;
    // The first renderer that knows the name draws it, so a built-in sprite name hides a story
    // picture of the same name.
    if (DrawFrameSprite(sprite, area, color, a)) {
        // A button, a screen's backdrop, a badge or a panel.
    } else if (sprite == "coin" || sprite == "bullets" || sprite == "rocket") {
        DrawIcon(sprite, area, color, a);
    } else if (DrawHudSprite(*draw_, sprite, area, color, a, s)) {
        // A play feedback or map mark.
    } else if (!sprite.empty() && catalogues_->pictures.Find(sprite)) {
        const unsigned texture = PictureTexture(sprite);
        // The picture is cut along with its rectangle instead of being squeezed: a fill of 0.25
        // shows its left quarter at the usual proportions. Pixmap rows run from the top, so v
        // needs no flip.
        const float u1 = image->type == ImageType::Filled ? image->fillAmount() : 1.0f;
        draw_->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)),
                               Min(area), Max(area), {0.0f, 0.0f}, {u1, 1.0f}, ToImColor(color, a),
                               6.0f * s);
        draw_->AddRect(Min(area), Max(area), ToImColor(Color{0.0f, 0.0f, 0.0f, 0.5f}, a), 6.0f * s,
                       0, std::max(1.0f, 2.0f * s));
    } else {
        // No picture by that name: the image is its colour, as a plain rectangle.
        draw_->AddRectFilled(Min(area), Max(area), ToImColor(color, a));
    }
}

// Looks for a button first, then a toggle; an object with neither keeps its colour.
Color WidgetDrawer::StateTint(GameObject& object, Color color, const Context& ctx) const {
    // The state tint of a button's or toggle's own background.
    Selectable* selectable = object.GetComponent<Button>();
    if (!selectable) {
        selectable = object.GetComponent<Toggle>();
    }
    if (selectable) {
        // Being unusable outranks pressed, and pressed outranks hovered, so just one tint applies.
        if (!ctx.interactable || !selectable->IsUsable()) {
            color = Times(color, Color{0.62f, 0.62f, 0.62f, 0.7f});
        } else if (pressed_.get() == selectable && !dragging_) {
            color = Times(color, Color{0.75f, 0.75f, 0.75f, 1.0f});
        } else if (hovered_.get() == selectable) {
            color = Brighter(color, 1.18f);
        }
    }
    return color;
}

// Returns false without drawing when the name is not one of its own, which lets DrawImage try the
// next renderer.
bool WidgetDrawer::DrawFrameSprite(const std::string& sprite, const Rect& area, Color color,
                                   float a) {
    const float s = viewport_.scale;
    if (sprite == "button") {
        // Low buttons get smaller corners: at scale 1 a height of 20 gives 6 instead of 12.
        const float round = std::min(12.0f * s, area.height * 0.3f);
        const Color top = Times(color, Color{0.27f, 0.52f, 0.82f, 0.95f});
        const Color bottom = Times(color, Color{0.14f, 0.3f, 0.55f, 0.95f});
        draw_->AddRectFilled(Min(area), Max(area), ToImColor(bottom, a), round);
        // A lighter, partly transparent upper half over the darker box gives the button its sheen;
        // only its top corners are rounded, to match the box.
        draw_->AddRectFilled(Min(area), {area.xMax(), area.y + area.height * 0.5f},
                             ToImColor(top, a * 0.55f), round, ImDrawFlags_RoundCornersTop);
        draw_->AddRect(Min(area), Max(area),
                       ToImColor(Times(color, Color{0.7f, 0.85f, 1.0f, 0.8f}), a), round, 0,
                       std::max(1.0f, 2.0f * s));
    } else if (sprite == "overlay") {
        // Opaque, so the HUD beneath never shows through the screens laid over it.
        draw_->AddRectFilledMultiColor(Min(area), Max(area),
                                       ToImColor(Times(color, Color{0.02f, 0.04f, 0.08f, 1.0f}), a),
                                       ToImColor(Times(color, Color{0.02f, 0.04f, 0.08f, 1.0f}), a),
                                       ToImColor(Times(color, Color{0.0f, 0.0f, 0.02f, 1.0f}), a),
                                       ToImColor(Times(color, Color{0.0f, 0.0f, 0.02f, 1.0f}), a));
    } else if (sprite == "dim") {
        // Behind a dialog: what it asks about stays in sight.
        draw_->AddRectFilled(Min(area), Max(area),
                             ToImColor(Times(color, Color{0.0f, 0.0f, 0.0f, 0.6f}), a));
    } else if (sprite == "badge") {
        const ImVec2 c{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
        const float radius = std::min(area.width, area.height) * 0.5f;
        draw_->AddCircleFilled(c, radius,
                               ToImColor(Times(color, Color{0.9f, 0.15f, 0.12f, 1.0f}), a));
        draw_->AddCircle(c, radius, ToImColor(Color::white(), a), 0, std::max(1.0f, 1.5f * s));
        // The mark's size follows the badge: 40 pixels across gives a radius of 20 and type of 30
        // pixels.
        ImFont* font = FontFor(true, radius * 1.5f);
        const ImVec2 size = font->CalcTextSizeA(radius * 1.5f, FLT_MAX, 0.0f, "!");
        draw_->AddText(font, radius * 1.5f, {c.x - size.x * 0.5f, c.y - size.y * 0.5f},
                       ToImColor(Color::white(), a), "!");
    } else if (sprite == "panel") {
        // Opaque, so a panel hides whatever it is opened over; a translucent card is a panel
        // with a lower alpha in its colour.
        draw_->AddRectFilled(Min(area), Max(area),
                             ToImColor(Times(color, Color{0.08f, 0.12f, 0.18f, 1.0f}), a),
                             10.0f * s);
    } else {
        return false;
    }
    return true;
}

void WidgetDrawer::DrawIcon(const std::string& sprite, const Rect& r, Color tint, float alpha) {
    // Square, centred in the rectangle, whatever its shape.
    const float side = std::min(r.width, r.height);
    const float x = r.x + (r.width - side) * 0.5f;
    const float y = r.y + (r.height - side) * 0.5f;
    // Icon shapes are given as fractions of the square, with v growing downwards, so they scale
    // with it.
    const auto at = [&](float u, float v) { return ImVec2{x + u * side, y + v * side}; };
    const auto col = [&](Color c) { return ToImColor(Times(tint, c), alpha); };
    const float line = std::max(1.0f, side * 0.06f);
    // ImGui's anti-aliased fill wants the points clockwise on the screen.
    const auto fill = [&](std::vector<ImVec2> points, ImU32 colour) {
        // Sums twice the signed area. With y downwards, clockwise points come out positive: (0,0),
        // (1,0), (1,1) gives 1. A negative sum means the list must be reversed, so callers may
        // give either direction, but the shape has to be convex.
        float area = 0.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            const ImVec2& p = points[i];
            const ImVec2& q = points[(i + 1) % points.size()];
            area += p.x * q.y - q.x * p.y;
        }
        if (area < 0.0f) {
            std::reverse(points.begin(), points.end());
        }
        draw_->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), colour);
    };
    if (sprite == "coin") {
        const ImVec2 c = at(0.5f, 0.5f);
        draw_->AddCircleFilled(c, side * 0.47f, col({0.72f, 0.5f, 0.08f, 1.0f}));
        draw_->AddCircleFilled(c, side * 0.4f, col({1.0f, 0.8f, 0.2f, 1.0f}));
        draw_->AddCircle(c, side * 0.3f, col({0.85f, 0.6f, 0.1f, 1.0f}), 0, line);
        draw_->AddCircleFilled(at(0.38f, 0.34f), side * 0.07f, col({1.0f, 0.95f, 0.7f, 0.9f}));
    } else if (sprite == "bullets") {
        // Three cartridges standing side by side: brass cases under copper tips.
        for (int i = 0; i < 3; ++i) {
            // The left edges are 0.14, 0.40 and 0.66, and the last case ends at 0.86, so the group
            // is centred.
            const float u = 0.14f + 0.26f * static_cast<float>(i);
            const float w = 0.2f;
            draw_->AddRectFilled(at(u, 0.42f), at(u + w, 0.94f), col({0.85f, 0.65f, 0.2f, 1.0f}),
                                 side * 0.02f);
            draw_->AddRectFilled(at(u - 0.01f, 0.86f), at(u + w + 0.01f, 0.94f),
                                 col({0.6f, 0.45f, 0.12f, 1.0f}));
            fill({at(u, 0.42f), at(u + w, 0.42f), at(u + w, 0.3f), at(u + w * 0.5f, 0.06f),
                  at(u, 0.3f)},
                 col({0.8f, 0.42f, 0.22f, 1.0f}));
        }
    } else if (sprite == "rocket") {
        // Nose up and to the right, the flame trailing down to the left.
        const auto along = [&](float t, float n) {
            // t along the body from tail (0) to nose (1), n across it.
            const float u = 0.18f + 0.64f * t + 0.7071f * n;
            // The tail is at (0.18, 0.82) and the nose at (0.82, 0.18). Across the body, 0.7071 in
            // both u and v is one unit at right angles to that line. The flame's tip at t = -0.2
            // lands at about (0.05, 0.95), still inside the square.
            const float v = 0.82f - 0.64f * t + 0.7071f * n;
            return at(u, v);
        };
        fill({along(0.02f, -0.07f), along(0.02f, 0.07f), along(-0.2f, 0.0f)},
             col({1.0f, 0.55f, 0.1f, 1.0f}));
        fill({along(0.05f, -0.08f), along(0.3f, -0.08f), along(0.05f, -0.2f)},
             col({0.8f, 0.18f, 0.15f, 1.0f}));
        // The other fin mirrored, with the sign of n turned; both stand on the body's edges at
        // 0.08.
        fill({along(0.05f, 0.08f), along(0.05f, 0.2f), along(0.3f, 0.08f)},
             col({0.8f, 0.18f, 0.15f, 1.0f}));
        fill({along(0.04f, -0.08f), along(0.04f, 0.08f), along(0.72f, 0.08f), along(0.72f, -0.08f)},
             col({0.88f, 0.9f, 0.92f, 1.0f}));
        fill({along(0.72f, -0.08f), along(0.72f, 0.08f), along(1.0f, 0.0f)},
             col({0.85f, 0.2f, 0.16f, 1.0f}));
        draw_->AddCircleFilled(along(0.5f, 0.0f), side * 0.045f, col({0.3f, 0.55f, 0.85f, 1.0f}));
    }
}

void WidgetDrawer::DrawSlider(const Slider& slider, const Rect& r, const Context& ctx) {
    const float a = ctx.alpha;
    // Clamped so that the filled part and the knob's centre stay within the track whatever the
    // slider reports.
    const float t = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    // The track is thinner than the widget: 11.2 pixels in a height of 40, and never under 4.
    const float h = std::max(4.0f, r.height * 0.28f);
    const float cy = r.y + r.height * 0.5f;
    const float round = h * 0.5f;
    draw_->AddRectFilled({r.x, cy - h * 0.5f}, {r.xMax(), cy + h * 0.5f},
                         ToImColor(Color{0.26f, 0.31f, 0.4f, 0.9f}, a), round);
    draw_->AddRectFilled({r.x, cy - h * 0.5f}, {r.x + r.width * t, cy + h * 0.5f},
                         ToImColor(Color{0.3f, 0.7f, 1.0f, 1.0f}, a), round);
    // A slider that cannot be moved has no knob and reads as a progress bar.
    if (slider.interactable) {
        draw_->AddCircleFilled({r.x + r.width * t, cy}, std::max(h, r.height * 0.42f),
                               ToImColor(Color{0.95f, 0.97f, 1.0f, 1.0f}, a));
    }
}

void WidgetDrawer::DrawToggle(const Toggle& toggle, const Rect& r, const Context& ctx) {
    const float a = ctx.alpha * (toggle.IsUsable() && ctx.interactable ? 1.0f : 0.55f);
    const float side = std::min(r.height, r.width);
    // A square at the left end, centred in height: 200 by 40 gives a box 40 wide. The recorded
    // target is the widget's whole visible rectangle, so a press beside the box counts too.
    const Rect box{r.x, r.y + (r.height - side) * 0.5f, side, side};
    const float s = viewport_.scale;
    draw_->AddRectFilled(Min(box), Max(box), ToImColor(Color{0.1f, 0.12f, 0.16f, 0.9f}, a),
                         6.0f * s);
    draw_->AddRect(Min(box), Max(box), ToImColor(Color{0.7f, 0.85f, 1.0f, 1.0f}, a), 6.0f * s, 0,
                   std::max(1.0f, 2.0f * s));
    if (toggle.isOn()) {
        const ImVec2 p[3] = {{box.x + side * 0.22f, box.y + side * 0.52f},
                             {box.x + side * 0.42f, box.y + side * 0.72f},
                             {box.x + side * 0.8f, box.y + side * 0.28f}};
        draw_->AddPolyline(p, 3, ToImColor(Color{0.4f, 0.9f, 0.4f, 1.0f}, a), 0,
                           std::max(2.0f, side * 0.12f));
    }
}

// Works in two passes: the first places the pieces on lines, with x counted from the line's start;
// the second aligns and paints, which needs the finished widths and the total height.
void WidgetDrawer::DrawText(const Text& label, const Rect& r, float alpha) {
    const std::vector<Piece> pieces = Pieces(label);
    if (pieces.empty()) {
        return;
    }
    const float s = TypeScale(label, viewport_);
    const float basePixels = std::max(1.0f, label.fontSize * s);
    struct Placed {
        // Points into the pieces vector above, which must stay unchanged until the painting is
        // done.
        const Piece* piece;
        ImFont* font;
        float pixels;
        float x;
        float width;
    };
    struct Line {
        std::vector<Placed> items;
        float width = 0.0f;
        float height = 0.0f;
    };
    std::vector<Line> lines(1);
    for (const Piece& p : pieces) {
        // A style size of zero or less means that the label's own size applies.
        const float pixels = p.style.size > 0.0f ? p.style.size * s : basePixels;
        Line* line = &lines.back();
        // The tallest piece sets the line's height, breaks included: 20 pixels gives 23.6.
        line->height = std::max(line->height, pixels * 1.18f);
        if (p.lineBreak) {
            lines.emplace_back();
            continue;
        }
        ImFont* font = FontFor(p.style.bold, pixels);
        const float width = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, p.text.c_str(),
                                                p.text.c_str() + p.text.size())
                                .x;
        // Words wrap at the rectangle's width; a line never starts with spaces.
        if (!p.space && line->width > 0.0f && line->width + width > r.width + 0.5f) {
            // Reached only when the line already has some width, so a word too wide for the
            // rectangle stays on its own line. Spaces before the wrap are dropped, or they would
            // shift centred and right-aligned lines.
            while (!line->items.empty() && line->items.back().piece->space) {
                line->width -= line->items.back().width;
                line->items.pop_back();
            }
            lines.emplace_back();
            // Adding a line may move the vector's storage, so the pointer must be taken again.
            line = &lines.back();
            // The height was updated above for the previous line, so the word that moves down sets
            // the new one's here.
            line->height = pixels * 1.18f;
        }
        // The very first line keeps its leading spaces; the lines after a wrap or a break lose
        // theirs.
        if (p.space && line->items.empty() && lines.size() > 1) {
            continue;
        }
        line->items.push_back({&p, font, pixels, line->width, width});
        line->width += width;
    }
    float total = 0.0f;
    for (const Line& line : lines) {
        // A line with no height has no pieces, as after a break at the very end; it still takes up
        // one line of the label's own size.
        total += line.height > 0.0f ? line.height : basePixels * 1.18f;
    }
    // The alignment counts row by row: 5 gives column 2 and row 1, which is right and middle.
    const int anchor = static_cast<int>(label.alignment);
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    // With a height of 100 and 40 of text, the middle row starts 30 down and the lower one 60
    // down. Text too tall for the rectangle runs over both edges in the middle row and over the
    // top in the lower.
    float y = r.y + (row == 0 ? 0.0f : row == 1 ? (r.height - total) * 0.5f : r.height - total);
    // The shadow's offset grows with the type: 36 pixels gives 2.
    const float shadow = std::max(1.0f, basePixels / 18.0f);
    for (const Line& line : lines) {
        const float lh = line.height > 0.0f ? line.height : basePixels * 1.18f;
        const float x0 = r.x + (column == 0   ? 0.0f
                                : column == 1 ? (r.width - line.width) * 0.5f
                                              : r.width - line.width);
        for (const Placed& item : line.items) {
            if (item.piece->space) {
                continue;
            }
            const char* b = item.piece->text.c_str();
            const char* e = b + item.piece->text.size();
            // Smaller pieces are moved down so that they share the line's bottom: on a line set by
            // 40 pixels, a piece of 20 starts 23.6 lower, plus its own small inset.
            const ImVec2 pos{x0 + item.x, y + (lh - item.pixels * 1.18f) + item.pixels * 0.06f};
            const Color c = item.piece->style.color;
            // The shadow takes its strength from the text's alpha, so the two fade together.
            draw_->AddText(item.font, item.pixels, {pos.x + shadow, pos.y + shadow},
                           ToImColor(Color{0.0f, 0.0f, 0.0f, 0.55f * c.a}, alpha), b, e);
            draw_->AddText(item.font, item.pixels, pos, ToImColor(c, alpha), b, e);
        }
        y += lh;
    }
}

// Answers from the targets of the last Draw. A disabled widget is returned as well, while a
// blocker or a bare scroll area on top gives null.
Selectable* WidgetDrawer::SelectableAt(Vector2 windowPixel) const {
    const Target* top = TopAt(windowPixel);
    return top && top->kind != Kind::Blocker && top->kind != Kind::Scroll ? top->selectable.get()
                                                                          : nullptr;
}

// The result points into targets_ and is good only until the next Draw clears the list.
const WidgetDrawer::Target* WidgetDrawer::TopAt(Vector2 point) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (it->rect.Contains(point)) {
            return &*it;
        }
    }
    return nullptr;
}

namespace {

// The rectangle a scroll view shows its content through: its viewport, else itself.
const RectTransform* ScrollView(const ScrollRect& scroll) {
    const RectTransform* view = scroll.viewport.get();
    return view ? view : scroll.GetComponent<RectTransform>();
}

}  // namespace

void WidgetDrawer::Interact(const Pointer& pointer) {
    const Target* top = pointer.present ? TopAt(pointer.position) : nullptr;
    // With no pointer, or only an unusable widget beneath it, the hover is cleared.
    hovered_ = top && top->usable && top->kind != Kind::Scroll && top->kind != Kind::Blocker
                   ? top->selectable
                   : Ref<Selectable>{};
    if (pointer.present && pointer.wheel != Vector2::zero() && top) {
        Wheel(pointer, *top);
    }
    // Separate tests rather than alternatives: a press and release that arrive in the same frame
    // still make a click. Press must run first, because it sets what the other two read.
    if (pointer.pressed) {
        Press(pointer, top);
    }
    if (pointer.held) {
        Hold(pointer);
    }
    if (pointer.released) {
        Release(top);
    }
}

void WidgetDrawer::Wheel(const Pointer& pointer, const Target& top) {
    // Comes from the topmost target, so the wheel works over a list's buttons as well as between
    // them.
    ScrollRect* scroll = top.scroll.get();
    if (!scroll || !scroll->wheelScrolls) {
        return;
    }
    const RectTransform* content = scroll->content.get();
    const RectTransform* view = ScrollView(*scroll);
    if (!content || !view) {
        return;
    }
    const Rect c = content->canvasRect();
    const Rect v = view->canvasRect();
    // Scrolling needs content larger than the view; that also keeps the division below away from
    // zero. When both directions could scroll, the vertical one takes the wheel.
    if (scroll->vertical && c.height > v.height) {
        // The position runs over the part that does not fit: content 1000 high in a view of 400
        // moves by 90 / 600 = 0.15 for one notch.
        scroll->SetVerticalNormalizedPosition(scroll->verticalNormalizedPosition() +
                                              pointer.wheel.y * kWheelStep / (c.height - v.height));
    } else if (scroll->horizontal && c.width > v.width) {
        // A plain wheel also works a sideways list: without horizontal movement the vertical one
        // is used with its sign turned, so rolling down moves the position forward.
        const float notches = pointer.wheel.x != 0.0f ? pointer.wheel.x : -pointer.wheel.y;
        scroll->SetHorizontalNormalizedPosition(scroll->horizontalNormalizedPosition() +
                                                notches * kWheelStep / (c.width - v.width));
    }
}

// Starts afresh, dropping whatever an earlier press left behind, and records what Hold and Release
// need. A press on nothing usable leaves pressed_ empty.
void WidgetDrawer::Press(const Pointer& pointer, const Target* top) {
    pressed_ = {};
    dragging_ = false;
    dragScroll_ = {};
    pressPosition_ = pointer.position;
    if (top && top->usable && top->kind != Kind::Blocker && top->kind != Kind::Scroll) {
        pressed_ = top->selectable;
        pressedKind_ = top->kind;
    }
    // A slider keeps the drag to itself, so moving it does not scroll the list around it. Other
    // targets pass on their scroll view even when they are unusable.
    if (top && top->kind != Kind::Slider) {
        dragScroll_ = top->scroll;
        if (ScrollRect* scroll = dragScroll_.get()) {
            // The drag is measured from this start, not added up frame by frame, so the content
            // stays with the pointer without drifting.
            dragStartNormalized_ = {scroll->horizontalNormalizedPosition(),
                                    scroll->verticalNormalizedPosition()};
        }
    }
}

void WidgetDrawer::Hold(const Pointer& pointer) {
    if (auto* slider = dynamic_cast<Slider*>(pressed_.get());
        slider && pressedKind_ == Kind::Slider) {
        const Rect r = WindowRect(slider->gameObject(), viewport_);
        if (r.width > 0.0f) {
            // Follows the pointer from the first held frame, even after it leaves the widget: with
            // a rectangle from 100 to 300, x = 150 gives 0.25.
            slider->SetNormalizedValue((pointer.position.x - r.x) / r.width);
        }
        return;
    }
    ScrollRect* scroll = dragScroll_.get();
    if (!scroll) {
        return;
    }
    const Vector2 moved = pointer.position - pressPosition_;
    // A move of (6, 6) is about 8.5 pixels and starts a drag; (5, 6) is about 7.8 and does not.
    // Once started, the drag lasts until the release, even if the pointer comes back.
    if (!dragging_ && moved.magnitude() > kDragThreshold) {
        dragging_ = true;
        pressed_ = {};  // a drag is not a click
    }
    const RectTransform* content = scroll->content.get();
    const RectTransform* view = ScrollView(*scroll);
    if (!dragging_ || !content || !view) {
        return;
    }
    const Rect c = content->canvasRect();
    const Rect v = view->canvasRect();
    // Turns window pixels into the units of the canvas rectangles, with y upwards: at scale 2, 100
    // pixels down becomes -50.
    const Vector2 screenMoved{moved.x / viewport_.scale, -moved.y / viewport_.scale};
    if (scroll->horizontal && c.width > v.width) {
        // Subtracted so that the content follows the pointer: 60 units to the left with 600 out of
        // view raises the position by 0.1. Unlike the wheel, a drag can move both directions at
        // once.
        scroll->SetHorizontalNormalizedPosition(dragStartNormalized_.x -
                                                screenMoved.x / (c.width - v.width));
    }
    if (scroll->vertical && c.height > v.height) {
        scroll->SetVerticalNormalizedPosition(dragStartNormalized_.y -
                                              screenMoved.y / (c.height - v.height));
    }
}

// A click needs the release to land on the widget that was pressed, still usable and with no drag
// in between. Sliding off it or losing the pointer cancels the click.
void WidgetDrawer::Release(const Target* top) {
    Selectable* pressed = pressed_.get();
    if (pressed && !dragging_ && top && top->selectable.get() == pressed && top->usable) {
        if (pressedKind_ == Kind::Button) {
            // The cast relies on pressedKind_, which Press sets together with pressed_. Sliders
            // need nothing here, as Hold has already set their value.
            static_cast<Button*>(pressed)->Click();
        } else if (pressedKind_ == Kind::Toggle) {
            static_cast<Toggle*>(pressed)->Click();
        }
    }
    // Cleared whether or not there was a click, so the next press starts with no drag or widget
    // held.
    pressed_ = {};
    dragScroll_ = {};
    dragging_ = false;
}

// Paints and uploads a picture the first time its name is asked for, then returns the stored
// texture. Needs a current GL context.
unsigned WidgetDrawer::PictureTexture(const std::string& name) {
    if (const auto it = pictures_.find(name); it != pictures_.end()) {
        return it->second;
    }
    const PictureRecipe* recipe = catalogues_->pictures.Find(name);
    const render::Pixmap pixmap =
        recipe ? render::PaintPicture(*recipe, kPictureWidth, kPictureHeight) : render::Pixmap{};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // No mipmaps are made, and GL's default minifying filter needs them, so without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Stops the linear filter from blending in the opposite edge at the picture's border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!pixmap.rgba.empty()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixmap.width, pixmap.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixmap.rgba.data());
    }
    // Stored even when there was no recipe, so the name is not tried again; the destructor deletes
    // what is stored here.
    pictures_.emplace(name, texture);
    return texture;
}

}  // namespace dg
