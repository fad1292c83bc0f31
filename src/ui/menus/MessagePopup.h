#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace dg {

// A one-shot notice made from a template by whoever needs it; OK closes it for good.
class MessagePopup : public Behaviour<MessagePopup> {
  public:
    Ref<Text> messageText;
    Ref<Button> okButton;

    void Initialize(const std::string& message, std::function<void()> onOk = {});
};

}  // namespace dg
