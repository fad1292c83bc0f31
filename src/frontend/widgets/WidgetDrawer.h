#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/Catalogues.h"
#include "frontend/input/InputMapper.h"
#include "frontend/input/Viewport.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

struct ImDrawList;
struct ImFont;

namespace dg {

class Button;
class GameObject;
class ScrollRect;
class Selectable;
class Slider;
class Text;
class Toggle;
class World;

// Draws every screen-space canvas of the world with Dear ImGui, scaled with the window, and
// lets the pointer use them: buttons call Click(), toggles flip, sliders drag, scroll views
// follow the wheel and drags. Canvas groups fade and lock their subtrees; a graphic that
// takes presses hides what lies under it. Story pictures are painted from their recipes
// into GL textures the first time they are shown.
class WidgetDrawer {
  public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    explicit WidgetDrawer(std::shared_ptr<const Catalogues> catalogues);
    WidgetDrawer(const WidgetDrawer&) = delete;
    WidgetDrawer& operator=(const WidgetDrawer&) = delete;
    ~WidgetDrawer();

    // Adds the fonts to ImGui's atlas; call before the renderer backend builds it. False (and
    // ImGui's built-in font) when the font files are missing.
    bool LoadFonts(std::string& error);
    // Inside an ImGui frame, on its background draw list.
    void Draw(World& world, const Viewport& viewport, const Pointer& pointer);

    // A widget's rectangle in window pixels from the top-left corner, as drawn (for tests and
    // bots that aim the pointer at a widget).
    static Rect WindowRect(const GameObject& widget, const Viewport& viewport);
    // How many window pixels one point of a label's type measures: the window's scale times
    // the scale of the widgets it lies in, so type grows with a zoomed map.
    static float TypeScale(const Text& label, const Viewport& viewport);
    // The control on top at this window pixel as of the last Draw, usable or not: null where
    // a panel, a dialog or nothing at all lies on top.
    Selectable* SelectableAt(Vector2 windowPixel) const;

  private:
    enum class Kind { Blocker, Button, Toggle, Slider, Scroll };
    struct Target {
        Rect rect;  // window pixels, top-left origin
        Kind kind = Kind::Blocker;
        Ref<Selectable> selectable;
        Ref<ScrollRect> scroll;  // the scroll view it lies in, if any
        bool usable = false;
    };
    struct Context {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocks = true;
        Ref<ScrollRect> scroll;
        Rect clip;
    };

    void DrawObject(GameObject& object, Context context);
    void DrawText(const Text& text, const Rect& r, float alpha);
    void DrawImage(GameObject& object, const Rect& r, const Context& context);
    // A button's or toggle's colour as it stands: unusable, pressed or under the pointer.
    Color StateTint(GameObject& object, Color color, const Context& context) const;
    // The drawn frames "button", "overlay", "dim", "badge" and "panel"; false for other sprites.
    bool DrawFrameSprite(const std::string& sprite, const Rect& r, Color color, float alpha);
    // The counters' pictures: "coin", "bullets", "rocket".
    void DrawIcon(const std::string& sprite, const Rect& r, Color tint, float alpha);
    void DrawSlider(const Slider& slider, const Rect& r, const Context& context);
    void DrawToggle(const Toggle& toggle, const Rect& r, const Context& context);
    void Interact(const Pointer& pointer);
    // The steps of Interact: the wheel, a press, a held pointer, a release.
    void Wheel(const Pointer& pointer, const Target& top);
    void Press(const Pointer& pointer, const Target* top);
    void Hold(const Pointer& pointer);
    void Release(const Target* top);
    const Target* TopAt(Vector2 point) const;
    unsigned PictureTexture(const std::string& name);
    ImFont* FontFor(bool bold, float pixels) const;

    std::shared_ptr<const Catalogues> catalogues_;
    Viewport viewport_;
    ImDrawList* draw_ = nullptr;
    std::vector<Target> targets_;
    std::vector<std::pair<float, ImFont*>> fonts_;
    std::vector<std::pair<float, ImFont*>> boldFonts_;
    std::unordered_map<std::string, unsigned> pictures_;

    // What the pointer holds across frames.
    Ref<Selectable> pressed_;
    Kind pressedKind_ = Kind::Blocker;
    Ref<Selectable> hovered_;
    Ref<ScrollRect> dragScroll_;
    Vector2 pressPosition_;
    Vector2 dragStartNormalized_;
    bool dragging_ = false;
};

}  // namespace dg
