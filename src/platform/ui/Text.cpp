/*
 * Gives the label's readable text, parsing tags if richText is on.
 */
#include "platform/ui/Text.h"

#include "platform/ui/RichText.h"

namespace dg {

std::string Text::plainText() const {
    return richText ? RichText::Strip(text) : text;
}

}  // namespace dg
