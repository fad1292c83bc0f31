#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace dg {

// A reusable yes/no question. The dialog's object is hidden until Show and after an answer.
class ConfirmationDialog : public Behaviour<ConfirmationDialog> {
  public:
    Ref<Text> messageText;
    Ref<Button> yesButton;
    Ref<Button> noButton;
    // Told the answer; kept after an answer until the next Show replaces it.
    std::function<void(bool)> onClose;

    void Awake() override;

    void Show(const std::string& message, std::function<void(bool)> callback);
    void Close(bool result);
};

}  // namespace dg
