/*
 * Lays an advertisement, the store's checkout and toasts over the game through ImGui, and turns a
 * released press into a button's action. One layout function serves both hit testing and drawing,
 * so a button is pressed where it is shown. Drawing handles the pointer first and only then asks
 * the services what to show, so the frame reflects their state after the press. It paints
 * checkout, advertisement and toasts in that order, each over the last. The overlay changes
 * nothing of its own while doing this; what changes lives in the services it points to.
 */
#include "frontend/widgets/ServiceOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/services/HouseAdNetwork.h"
#include "frontend/services/NotificationToasts.h"
#include "frontend/services/SandboxStore.h"

namespace dg {
namespace {

// The edges count as inside, so a press exactly on a button's border still hits it.
bool Inside(const Rect& r, Vector2 p) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

ImVec2 Min(const Rect& r) {
    return {r.xMin(), r.yMin()};
}
ImVec2 Max(const Rect& r) {
    return {r.xMax(), r.yMax()};
}

// Rounds up, so a countdown reads 1 until the time is really gone: 4.2 gives "5", 0.1 gives "1"
// and 0 gives "0".
std::string Seconds(float s) {
    return std::to_string(static_cast<int>(std::ceil(s)));
}

// Centred in the rectangle's width, wrapped to it, from its top.
void Paragraph(ImDrawList& dl, const Rect& r, float size, ImU32 colour, const std::string& text) {
    ImFont* font = ImGui::GetFont();
    // Measured with the same wrap width that AddText gets below, so the centring fits the lines
    // drawn. The text is centred as one block: its wrapped lines share a left edge.
    const ImVec2 extent =
        font->CalcTextSizeA(size, r.width, r.width, text.c_str(), text.c_str() + text.size());
    const float x = r.xMin() + std::max(0.0f, (r.width - extent.x) * 0.5f);
    dl.AddText(font, size, ImVec2(x, r.yMin()), colour, text.c_str(), text.c_str() + text.size(),
               r.width);
}

// The label sits in a strip as high as its type, centred in the box: at scale 1 a box 60 high
// starts its text 18 below the top. A disabled box ignores the fill and is only drawn differently;
// presses are judged elsewhere.
void ButtonBox(ImDrawList& dl, const Rect& r, float scale, const std::string& label, bool enabled,
               ImU32 fill) {
    dl.AddRectFilled(Min(r), Max(r), enabled ? fill : IM_COL32(90, 90, 90, 230), 10.0f * scale);
    const float size = 24.0f * scale;
    const Rect text(r.xMin(), r.yMin() + (r.height - size) * 0.5f, r.width, size);
    Paragraph(dl, text, size, enabled ? IM_COL32(255, 255, 255, 255) : IM_COL32(190, 190, 190, 255),
              label);
}

// Takes the size in unscaled units and gives window pixels: at scale 1 in a 1920 by 1080 window,
// 600 by 320 starts at (660, 380).
Rect Centred(const Viewport& v, float width, float height) {
    const float w = width * v.scale;
    const float h = height * v.scale;
    return {(static_cast<float>(v.pixelWidth) - w) * 0.5f,
            (static_cast<float>(v.pixelHeight) - h) * 0.5f, w, h};
}

}  // namespace

ServiceOverlay::Layout ServiceOverlay::LayoutFor(const Viewport& v) {
    const float s = v.scale;
    Layout layout;
    // 260 from the right edge less the width of 236 leaves a margin of 24, the same as at the top.
    layout.adClose = {static_cast<float>(v.pixelWidth) - 260.0f * s, 24.0f * s, 236.0f * s,
                      60.0f * s};
    // Must stay the size of the box in DrawCheckout, or the buttons drift off the dialog.
    const Rect dialog = Centred(v, 600.0f, 320.0f);
    const float bw = 220.0f * s;
    const float bh = 64.0f * s;
    const float by = dialog.yMax() - bh - 28.0f * s;
    // Across the 600 units the buttons take 50 to 270 and 330 to 550, which leaves a gap of 60
    // between them.
    layout.confirm = {dialog.xMin() + 50.0f * s, by, bw, bh};
    layout.cancel = {dialog.xMax() - 50.0f * s - bw, by, bw, bh};
    return layout;
}

std::string ServiceOverlay::CheckoutTitle(const std::string& productId) const {
    const auto it = productTitles.find(productId);
    return "Buy " + (it != productTitles.end() ? it->second : productId);
}

bool ServiceOverlay::Blocks() const {
    return (ads && ads->Showing()) || (store && store->checkout());
}

// Const because only the services change. Draw calls this too, so passing the same release here
// and to Draw acts on it twice: the first could close the ad and the second press the checkout
// beneath.
bool ServiceOverlay::HandlePointer(const Viewport& viewport, const Pointer& pointer) const {
    if (!Blocks()) {
        return false;
    }
    if (!pointer.present || !pointer.released) {
        // The pointer stays taken while it merely moves or is absent, so nothing beneath reacts
        // until the overlay is gone.
        return true;
    }
    const Layout layout = LayoutFor(viewport);
    // The ad lies over the checkout, so it takes the press first.
    if (ads && ads->Showing()) {
        if (Inside(layout.adClose, pointer.position)) {
            ads->Close();
        }
        return true;
    }
    // The store is not null here: something blocks and it is not an ad, so it must be an open
    // checkout.
    if (Inside(layout.confirm, pointer.position)) {
        store->Confirm();
    } else if (Inside(layout.cancel, pointer.position)) {
        store->Cancel();
    }
    return true;
}

void ServiceOverlay::Draw(const Viewport& viewport, const Pointer& pointer) const {
    HandlePointer(viewport, pointer);
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    const Layout layout = LayoutFor(viewport);
    if (store && store->checkout()) {
        DrawCheckout(dl, viewport, layout, *store->checkout());
    }
    if (ads) {
        if (const auto view = ads->Showing()) {
            DrawAd(dl, viewport, layout, *view);
        }
    }
    if (toasts) {
        DrawToasts(dl, viewport, toasts->Shown());
    }
}

void ServiceOverlay::DrawCheckout(ImDrawList& dl, const Viewport& viewport, const Layout& layout,
                                  const SandboxStore::Checkout& c) const {
    const float s = viewport.scale;
    const Rect window(0.0f, 0.0f, static_cast<float>(viewport.pixelWidth),
                      static_cast<float>(viewport.pixelHeight));
    dl.AddRectFilled(Min(window), Max(window), IM_COL32(0, 0, 0, 150));
    const Rect box = Centred(viewport, 600.0f, 320.0f);
    dl.AddRectFilled(Min(box), Max(box), IM_COL32(34, 44, 60, 250), 16.0f * s);
    dl.AddRect(Min(box), Max(box), IM_COL32(240, 200, 80, 255), 16.0f * s, 0, 3.0f * s);
    // Only the left edge, top and width of this rectangle matter to Paragraph; the height does not
    // cut the text off.
    const Rect inner(box.xMin() + 30.0f * s, box.yMin() + 30.0f * s, box.width - 60.0f * s,
                     box.height);
    Paragraph(dl, inner, 34.0f * s, IM_COL32(255, 220, 90, 255), CheckoutTitle(c.productId));
    Paragraph(dl, {inner.xMin(), inner.yMin() + 56.0f * s, inner.width, inner.height}, 26.0f * s,
              IM_COL32(255, 255, 255, 255), "Price: " + c.price);
    Paragraph(dl, {inner.xMin(), inner.yMin() + 100.0f * s, inner.width, inner.height}, 24.0f * s,
              IM_COL32(160, 230, 160, 255), SandboxStore::NoMoneyText);
    ButtonBox(dl, layout.confirm, s, "Confirm", true, IM_COL32(40, 150, 70, 255));
    ButtonBox(dl, layout.cancel, s, "Cancel", true, IM_COL32(170, 60, 50, 255));
}

void ServiceOverlay::DrawAd(ImDrawList& dl, const Viewport& viewport, const Layout& layout,
                            const HouseAdNetwork::View& view) {
    const float s = viewport.scale;
    const Rect window(0.0f, 0.0f, static_cast<float>(viewport.pixelWidth),
                      static_cast<float>(viewport.pixelHeight));
    // Fully opaque, unlike the checkout's dimming, so it hides both the game and an open checkout.
    dl.AddRectFilled(Min(window), Max(window), IM_COL32(12, 16, 24, 255));
    const Rect panel = Centred(viewport, 900.0f, 420.0f);
    dl.AddRectFilled(Min(panel), Max(panel), IM_COL32(46, 92, 60, 255), 24.0f * s);
    Paragraph(
        dl,
        {panel.xMin() + 40.0f * s, panel.yMin() + 60.0f * s, panel.width - 80.0f * s, panel.height},
        48.0f * s, IM_COL32(255, 230, 120, 255), view.headline);
    Paragraph(dl,
              {panel.xMin() + 60.0f * s, panel.yMin() + 170.0f * s, panel.width - 120.0f * s,
               panel.height},
              30.0f * s, IM_COL32(240, 240, 240, 255), view.body);
    // Stays empty for an ad without a reward whose time has run out.
    std::string status;
    if (view.rewarded) {
        status =
            view.rewardGranted ? "Reward granted!" : "Reward in " + Seconds(view.remainingSeconds);
    } else if (view.remainingSeconds > 0.0f) {
        status = "Ad ends in " + Seconds(view.remainingSeconds);
    }
    Paragraph(dl, {panel.xMin(), panel.yMax() - 70.0f * s, panel.width, 40.0f * s}, 28.0f * s,
              IM_COL32(255, 255, 255, 255), status);
    // The countdown as a bar along the panel's foot.
    if (view.totalSeconds > 0.0f) {
        // The bar grows as the time runs down: with 12 of 30 seconds left it is 0.6 of its full
        // width. The test above keeps a zero total out of the division.
        const float done = 1.0f - view.remainingSeconds / view.totalSeconds;
        const Rect bar(panel.xMin() + 40.0f * s, panel.yMax() - 22.0f * s,
                       (panel.width - 80.0f * s) * done, 8.0f * s);
        dl.AddRectFilled(Min(bar), Max(bar), IM_COL32(255, 230, 120, 255), 4.0f * s);
    }
    std::string close = "Close";
    // The wait comes first; once closing is allowed, the label warns if that would forfeit the
    // reward.
    if (!view.canClose) {
        close = "Close in " + Seconds(view.remainingSeconds);
    } else if (view.rewarded && !view.rewardGranted) {
        close = "Close (no reward)";
    }
    ButtonBox(dl, layout.adClose, s, close, view.canClose, IM_COL32(60, 60, 70, 240));
    Paragraph(dl, {24.0f * s, 30.0f * s, 200.0f * s, 40.0f * s}, 22.0f * s,
              IM_COL32(200, 200, 200, 255), "House ad");
}

void ServiceOverlay::DrawToasts(ImDrawList& dl, const Viewport& viewport,
                                const std::vector<NotificationToasts::Toast>& shown) {
    const float s = viewport.scale;
    float y = 20.0f * s;
    const float w = 420.0f * s;
    const float x = static_cast<float>(viewport.pixelWidth) - w - 20.0f * s;
    for (const NotificationToasts::Toast& t : shown) {
        const float h = 92.0f * s;
        // Opaque until the last half second, then fading evenly: 0.25 seconds left gives 0.5, a
        // background alpha of 117.
        const float fade = std::clamp(t.remainingSeconds / 0.5f, 0.0f, 1.0f);
        const auto alpha = static_cast<int>(235.0f * fade);
        dl.AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(30, 30, 36, alpha),
                         12.0f * s);
        const auto textAlpha = static_cast<int>(255.0f * fade);
        dl.AddText(ImGui::GetFont(), 26.0f * s, ImVec2(x + 16.0f * s, y + 12.0f * s),
                   IM_COL32(255, 210, 90, textAlpha), t.title.c_str());
        // The wrap width leaves a margin of 16 on both sides. The box keeps its height of 92
        // however many lines the text takes.
        dl.AddText(ImGui::GetFont(), 22.0f * s, ImVec2(x + 16.0f * s, y + 50.0f * s),
                   IM_COL32(235, 235, 235, textAlpha), t.text.c_str(), nullptr, w - 32.0f * s);
        y += h + 12.0f * s;
    }
}

}  // namespace dg
