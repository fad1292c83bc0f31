#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/input/InputMapper.h"
#include "frontend/input/Viewport.h"
#include "frontend/services/HouseAdNetwork.h"
#include "frontend/services/NotificationToasts.h"
#include "frontend/services/SandboxStore.h"
#include "platform/math/Rect.h"

struct ImDrawList;

namespace dg {

// What the local services put over the game: a house ad full screen with its countdown and
// close button, the sandbox store's checkout, and reminder toasts. Any of them may be absent.
struct ServiceOverlay {
    HouseAdNetwork* ads = nullptr;
    SandboxStore* store = nullptr;
    const NotificationToasts* toasts = nullptr;
    // What the player calls each store product ("1000 Gold"); the checkout names a product
    // missing here by its id.
    std::map<std::string, std::string> productTitles = {};

    // The checkout's heading for a product.
    std::string CheckoutTitle(const std::string& productId) const;

    // Where the buttons are, in window pixels from the top-left corner.
    struct Layout {
        Rect adClose;
        Rect confirm;
        Rect cancel;
    };
    static Layout LayoutFor(const Viewport& viewport);

    // An ad or the checkout covers the game: the widgets beneath should get no pointer.
    bool Blocks() const;
    // A press released on a button of the ad or the checkout presses it; true when the
    // overlay took the pointer.
    bool HandlePointer(const Viewport& viewport, const Pointer& pointer) const;
    // Inside an ImGui frame: handles the pointer, then draws on the foreground draw list, so
    // it lies over everything else whenever it is called.
    void Draw(const Viewport& viewport, const Pointer& pointer) const;

  private:
    void DrawCheckout(ImDrawList& dl, const Viewport& viewport, const Layout& layout,
                      const SandboxStore::Checkout& checkout) const;
    static void DrawAd(ImDrawList& dl, const Viewport& viewport, const Layout& layout,
                       const HouseAdNetwork::View& view);
    static void DrawToasts(ImDrawList& dl, const Viewport& viewport,
                           const std::vector<NotificationToasts::Toast>& shown);
};

}  // namespace dg
