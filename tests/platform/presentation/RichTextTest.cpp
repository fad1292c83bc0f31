/*
 * Pins down which markup counts as a tag and what a tag does to the text around it. Strip and
 * Parse are called directly on short strings, one checked for the words left over and the other
 * for runs of text with their style; the last test reaches the same stripping through a Text
 * label.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace dg {
namespace {

TEST(RichText, StripKeepsWhatThePlayerReads) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // A tag goes only when its name and value are both accepted. Otherwise its characters stay as
    // text, so a negative, infinite or overflowing size such as 1e400 remains in view, as does a
    // closing tag with nothing open.
    const std::vector<Case> cases{
        {"You earned\n\n<color=yellow>500</color>\n\nGold!!", "You earned\n\n500\n\nGold!!"},
        {"<b>Level</b> <size=40><i>3</i></size>", "Level 3"},
        {"<color=\"#FF8800\">Hot</color>", "Hot"},
        {"3 < 5 > 1", "3 < 5 > 1"},
        {"<unknown>tag</b>", "<unknown>tag</b>"},
        {"<color=notacolour>x</color>", "<color=notacolour>x</color>"},
        {"<size=-3>x", "<size=-3>x"},
        {"<size=inf>x", "<size=inf>x"},
        {"<size=nan>x", "<size=nan>x"},
        {"<size=1e400>x", "<size=1e400>x"},
        {"open <b", "open <b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::Strip(c.text), c.plain) << c.text;
    }
}

TEST(RichText, ParseSplitsTextIntoStyledRuns) {
    RichText::Style base;
    base.color = Color::black();
    // Bold closes while the colour is still open, so tags may overlap: c is red and bold, d is red
    // alone.
    const auto runs = RichText::Parse("a<b>b<color=#FF000080>c</b>d</color>e", base);
    ASSERT_EQ(runs.size(), 5u);
    const Color red{1.0f, 0.0f, 0.0f, 128.0f / 255.0f};
    EXPECT_EQ(runs[0], (RichText::Run{"a", {Color::black(), false, false, 0}}));
    EXPECT_EQ(runs[1], (RichText::Run{"b", {Color::black(), true, false, 0}}));
    EXPECT_EQ(runs[2], (RichText::Run{"c", {red, true, false, 0}}));
    EXPECT_EQ(runs[3], (RichText::Run{"d", {red, false, false, 0}}));
    EXPECT_EQ(runs[4], (RichText::Run{"e", {Color::black(), false, false, 0}}));

    // Closing the inner size goes back to the enclosing 30, not to the base style.
    const auto sized = RichText::Parse("<size=30>x<size=12>y</size>z</size>");
    ASSERT_EQ(sized.size(), 3u);
    EXPECT_EQ(sized[1].style.size, 12.0f);
    EXPECT_EQ(sized[2].style.size, 30.0f);
}

TEST(RichText, LabelKeepsItsTextVerbatim) {
    Text label;
    label.text = "<b>PAUSED</b>";
    EXPECT_EQ(label.plainText(), "PAUSED");
    label.richText = false;
    EXPECT_EQ(label.plainText(), "<b>PAUSED</b>");
}

}  // namespace
}  // namespace dg
