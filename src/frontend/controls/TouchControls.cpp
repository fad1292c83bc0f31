/*
 * Each frame, Update hands the buttons' current areas to the aiming, sets their opacity, and then
 * walks the frame's touches. The state kept between frames is fireFinger_, the id of the finger
 * holding FIRE, or -1 for none. A rocket or zoom press is a single click when a touch begins, so
 * nothing about it is remembered.
 */
#include "frontend/controls/TouchControls.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"
#include "weapons/CombinedAimingAndFiring.h"

namespace dg {
namespace {

// Where a control lies in screen units, as touches are measured; empty for none.
Rect ScreenRect(const Button* button) {
    const RectTransform* rect = button ? button->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->canvasRect() : Rect{};
}

bool Hits(const Button* button, Vector2 position) {
    const Rect r = ScreenRect(button);
    // A missing button, or one without a RectTransform, has an empty rectangle and is never hit.
    // HandleTouches relies on this: a hit proves that the button exists before Click is called on
    // it.
    return r.width > 0.0f && r.height > 0.0f && r.Contains(position);
}

}  // namespace

Rect TouchControls::AreaOf(const Button* button) const {
    const Screen& screen = world().screen;
    const Rect r = ScreenRect(button);
    // Without a screen size the divisions below would give no usable numbers, so the area is
    // empty.
    if (screen.width <= 0 || screen.height <= 0) {
        return {};
    }
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

void TouchControls::Update() {
    FollowLayout();
    ShowFor(world().input.TouchInUse());
    HandleTouches();
}

void TouchControls::FollowLayout() {
    if (CombinedAimingAndFiring* a = aiming.get()) {
        a->fireButtonArea = AreaOf(fire.get());
        a->zoomButtonArea = AreaOf(zoom.get());
        a->rocketButtonArea = AreaOf(rocket.get());
    }
}

void TouchControls::ShowFor(bool touch) {
    for (Button* button : {fire.get(), rocket.get(), zoom.get()}) {
        if (CanvasGroup* group = button ? button->GetComponent<CanvasGroup>() : nullptr) {
            group->alpha = touch ? 1.0f : 0.0f;
        }
    }
}

void TouchControls::HandleTouches() {
    Button* fireButton = fire.get();
    const UIManager* overlay = ui.get();
    const bool inPlay =
        fireButton && fireButton->isActiveAndEnabled() && !(overlay && overlay->paused);
    if (!inPlay) {
        // This runs on each frame out of play. The finger is forgotten too, and since only a Began
        // touch presses, one that stays down through a pause has to be lifted and put down again
        // to fire.
        if (fireButton) {
            fireButton->PointerUp();
        }
        fireFinger_ = -1;
        return;
    }
    bool fireFingerDown = false;
    for (const Touch& touch : world().input.touches()) {
        const bool lifted = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // The holding finger is known by its id, before any position is tested, so sliding off
        // FIRE or across ROCKET changes nothing. If it is missing from the list, fireFingerDown
        // stays false and FIRE is let go below, just as for a lift.
        if (touch.fingerId == fireFinger_) {
            fireFingerDown = !lifted;
            continue;
        }
        if (touch.phase != TouchPhase::Began) {
            continue;
        }
        if (Hits(fireButton, touch.position)) {
            if (fireButton->PointerDown()) {
                fireFinger_ = touch.fingerId;
                fireFingerDown = true;
            }
        } else if (Hits(rocket.get(), touch.position)) {
            rocket->Click();
        } else if (Hits(zoom.get(), touch.position)) {
            zoom->Click();
        }
    }
    if (fireFinger_ >= 0 && !fireFingerDown) {
        fireButton->PointerUp();
        fireFinger_ = -1;
    }
}

}  // namespace dg
