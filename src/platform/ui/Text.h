#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace dg {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A label. The text is kept exactly as the game wrote it, rich-text tags included
// (see RichText.h); "\n" breaks lines.
class Text : public Behaviour<Text, Graphic> {
  public:
    std::string text;
    float fontSize = 24.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    // What the player reads, without the tags.
    std::string plainText() const;
};

}  // namespace dg
