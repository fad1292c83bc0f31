/*
 * Splits label text with b, i, color and size tags into runs of one style each. Parse scans for
 * tags and gathers plain text, while a Parser tracks which tags are open and works out the style
 * for each stretch. A tag that is not understood, or closes nothing, stays in the text as written.
 * Strip reuses Parse, so it removes exactly the tags that Parse would apply.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/text/FloatText.h"

namespace dg::RichText {
namespace {

// The colour names label texts may use, with the values players know from web colours.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kNamedColors{{
    {"aqua", "#00ffff"},   {"black", "#000000"},     {"blue", "#0000ff"},    {"brown", "#a52a2a"},
    {"cyan", "#00ffff"},   {"darkblue", "#0000a0"},  {"fuchsia", "#ff00ff"}, {"green", "#008000"},
    {"grey", "#808080"},   {"lightblue", "#add8e6"}, {"lime", "#00ff00"},    {"magenta", "#ff00ff"},
    {"maroon", "#800000"}, {"navy", "#000080"},      {"olive", "#808000"},   {"orange", "#ffa500"},
    {"purple", "#800080"}, {"red", "#ff0000"},       {"silver", "#c0c0c0"},  {"teal", "#008080"},
    {"white", "#ffffff"},  {"yellow", "#ffff00"},
}};

// Takes the digits without the '#': six for an opaque colour, eight with alpha last. "ffa500"
// gives 1, 165/255 = 0.647, 0 and alpha 1.
std::optional<Color> ParseHex(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) {
        return std::nullopt;
    }
    std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i * 2 < hex.size(); ++i) {
        uint32_t byte = 0;
        const char* first = hex.data() + i * 2;
        const auto [end, error] = std::from_chars(first, first + 2, byte, 16);
        // Both characters must be hex digits: "1g" would otherwise pass as 1.
        if (error != std::errc() || end != first + 2) {
            return std::nullopt;
        }
        channels[i] = static_cast<float>(byte) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Removes only a matching pair; the length check keeps a lone quote from counting as both ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The open tags of one text. Each kind is tracked apart, so tags of different kinds may overlap
// without being closed in reverse order.
class Parser {
  public:
    explicit Parser(const Style& base) : base_(base) {}

    // Applies a tag's effect; false when it is not a tag this parser understands.
    bool Apply(std::string_view tag) {
        if (tag == "b" || tag == "i") {
            // Counted rather than flagged, so the inner close in nested bold tags does not end the
            // outer one.
            ++(tag == "b" ? bold_ : italic_);
            return true;
        }
        if (tag == "/b" || tag == "/i") {
            int& depth = tag == "/b" ? bold_ : italic_;
            if (depth == 0) {
                return false;
            }
            --depth;
            return true;
        }
        if (tag.starts_with("color=")) {
            const auto color = ParseColor(Unquote(tag.substr(6)));
            if (color) {
                // A bad colour opens nothing, so a later /color closes an outer colour if there is
                // one, or else shows as text.
                colors_.push_back(*color);
            }
            return color.has_value();
        }
        if (tag.starts_with("size=")) {
            const std::string_view v = Unquote(tag.substr(5));
            float size = 0.0f;
            // "inf" and "nan" parse as numbers but size no glyph.
            if (!text::ParseFloat(v, size) || !std::isfinite(size) || size <= 0.0f) {
                return false;
            }
            sizes_.push_back(size);
            return true;
        }
        if (tag == "/color") {
            return Close(colors_);
        }
        if (tag == "/size") {
            return Close(sizes_);
        }
        return false;
    }

    // Tags can add bold or italic to the base style but not take them away; for colour and size
    // the innermost open tag wins.
    Style Current() const {
        Style s = base_;
        s.bold = s.bold || bold_ > 0;
        s.italic = s.italic || italic_ > 0;
        if (!colors_.empty()) {
            s.color = colors_.back();
        }
        if (!sizes_.empty()) {
            s.size = sizes_.back();
        }
        return s;
    }

  private:
    template <class T>
    static bool Close(std::vector<T>& open) {
        if (open.empty()) {
            return false;
        }
        open.pop_back();
        return true;
    }

    Style base_;
    int bold_ = 0;
    int italic_ = 0;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
};

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
    if (value.starts_with('#')) {
        return ParseHex(value.substr(1));
    }
    // Names must match exactly, in lower case; "Red" is not found.
    for (const auto& [name, hex] : kNamedColors) {
        if (name == value) {
            return ParseHex(hex.substr(1));
        }
    }
    return std::nullopt;
}

std::vector<Run> Parse(std::string_view text, const Style& base) {
    Parser parser(base);
    std::vector<Run> runs;
    std::string pending;
    const auto flush = [&] {
        if (pending.empty()) {
            return;
        }
        const Style style = parser.Current();
        // Joins text that was split at a '<' without a style change: "a<x>b" is flushed after "a"
        // but still ends up as one run.
        if (!runs.empty() && runs.back().style == style) {
            runs.back().text += pending;
        } else {
            runs.push_back({std::move(pending), style});
        }
        // A moved-from string has no specified content, so it is emptied before being used again.
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        // A '<' with no '>' after it is ordinary text.
        const size_t close = text[i] == '<' ? text.find('>', i + 1) : std::string_view::npos;
        if (close != std::string_view::npos) {
            const std::string_view tag = text.substr(i + 1, close - i - 1);
            // Text before the tag keeps the style it was written in.
            flush();
            if (parser.Apply(tag)) {
                i = close + 1;
                continue;
            }
        }
        // Only the '<' is taken as text and the scan goes on right after it, so in "<<b>" the
        // first bracket is shown and the b tag still works.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string Strip(std::string_view text) {
    std::string out;
    for (const Run& run : Parse(text)) {
        out += run.text;
    }
    return out;
}

}  // namespace dg::RichText
