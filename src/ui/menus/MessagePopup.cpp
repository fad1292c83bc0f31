/*
 * Fills in a notice's text and wires its OK button to run an optional callback, then destroy the
 * popup's object.
 */
#include "ui/menus/MessagePopup.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace dg {

void MessagePopup::Initialize(const std::string& message, std::function<void()> onOk) {
    if (Text* text = messageText.get()) {
        text->text = message;
    }
    Button* ok = okButton.get();
    if (!ok) {
        return;
    }
    // Initializing again replaces the earlier callback instead of adding a second one.
    ok->onClick.RemoveAllListeners();
    ok->onClick.AddListener(*this, [this, onOk = std::move(onOk)] {
        if (onOk) {
            onOk();
        }
        world().Destroy(gameObject());
    });
}

}  // namespace dg
