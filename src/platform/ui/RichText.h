#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace dg::RichText {

// The look of a stretch of label text; size 0 means the label's own font size.
struct Style {
    Color color = Color::white();
    bool bold = false;
    bool italic = false;
    float size = 0.0f;
    bool operator==(const Style&) const = default;
};

struct Run {
    std::string text;
    Style style;
    bool operator==(const Run&) const = default;
};

// Splits a label's text into runs of one style. Understood tags: <b> <i> <color=...>
// (a name such as red, or #RRGGBB / #RRGGBBAA, optionally in quotes) and <size=N> (points),
// each closed by its </...>; they nest. Anything else, a malformed tag or a closing tag with
// nothing open, is kept as plain text.
std::vector<Run> Parse(std::string_view text, const Style& base = {});
// The text without its tags: what the player reads.
std::string Strip(std::string_view text);
std::optional<Color> ParseColor(std::string_view value);

}  // namespace dg::RichText
