#include "ui/menus/ConfirmationDialog.h"

#include <utility>

#include "platform/engine/GameObject.h"

namespace dg {

void ConfirmationDialog::Awake() {
    if (Button* yes = yesButton.get()) {
        yes->onClick.AddListener(*this, [this] { Close(true); });
    }
    if (Button* no = noButton.get()) {
        no->onClick.AddListener(*this, [this] { Close(false); });
    }
    gameObject().SetActive(false);
}

void ConfirmationDialog::Show(const std::string& message, std::function<void(bool)> callback) {
    if (Text* text = messageText.get()) {
        text->text = message;
    }
    onClose = std::move(callback);
    gameObject().SetActive(true);
}

void ConfirmationDialog::Close(bool result) {
    gameObject().SetActive(false);
    // A copy runs, so an answer that asks the next question (replacing onClose) does not
    // free the very callback that is running.
    if (const std::function<void(bool)> callback = onClose) {
        callback(result);
    }
}

}  // namespace dg
