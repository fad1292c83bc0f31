/*
 * Checks the chain from a program's help text to its manual page: the text is parsed into options,
 * the options are rendered into a roff template, and the finished page is compared with the help
 * text again. One sample help text feeds every test, so changing it shifts the parsed fields, the
 * rendered strings and the expected faults together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packaging/ManPage.h"

namespace dg::packaging {
namespace {

// The layout CLI11 prints: a flag, a typed option with a default, a range that pushes the
// description onto the next line, and a choice list.
constexpr const char* kHelp =
    "demo: a program\n"
    "Usage: demo [OPTIONS]\n"
    "\n"
    "Options:\n"
    "  -h,--help                   Print this help message and exit\n"
    "  --data-dir TEXT=here        Player data folder\n"
    "  --threads INT:INT in [1 - 4096]=128\n"
    "                              connections served at once\n"
    "  --show TEXT:{menu,shop}     Open before the last frame\n";

TEST(ManPage, ParsesEveryOptionOfTheHelp) {
    const std::vector<HelpOption> options = ParseHelp(kHelp);
    // Fatal, because the checks below index as far as options[3].
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0].names, (std::vector<std::string>{"-h", "--help"}));
    EXPECT_EQ(options[0].type, "");
    EXPECT_EQ(options[1].type, "TEXT");
    EXPECT_EQ(options[1].defaultValue, "here");
    // The text after the colon is cut at the equals sign: "INT in [1 - 4096]" is the constraint
    // and "128" the default.
    EXPECT_EQ(options[2].constraint, "INT in [1 - 4096]");
    EXPECT_EQ(options[2].defaultValue, "128");
    EXPECT_EQ(options[2].description, "connections served at once");
    EXPECT_EQ(options[3].constraint, "{menu,shop}");
}

TEST(ManPage, RendersOptionsAsCopyableRoff) {
    const std::string page = RenderManPage(".TH DEMO 1 2026-01-01 \"demo @VERSION@\"\n@OPTIONS@\n",
                                           ParseHelp(kHelp), "1.2.3");
    EXPECT_NE(page.find("\"demo 1.2.3\""), std::string::npos);
    // Each hyphen is written as \-, which roff prints as a plain minus, so an option copied from
    // the page can be pasted into a shell.
    EXPECT_NE(page.find(".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"), std::string::npos) << page;
    EXPECT_NE(page.find("\\fB\\-\\-data\\-dir\\fR \\fIVALUE\\fR\nPlayer data folder (default: "
                        "here).\n"),
              std::string::npos)
        << page;
    // The bracketed range turns into words and joins the default in one parenthesis, and the first
    // letter of the description is raised.
    EXPECT_NE(page.find("Connections served at once (from 1 to 4096; default: 128)."),
              std::string::npos);
    EXPECT_NE(page.find("(one of menu, shop)."), std::string::npos);
    EXPECT_TRUE(CheckManPage(page, kHelp, "demo 1.2.3").empty());
}

TEST(ManPage, ReportsAPageOutOfStepWithItsProgram) {
    const std::string head = ".TH DEMO 1 2026-01-01 \"demo 1.2.3\"\n";
    const std::string options = RenderManPage("@OPTIONS@", ParseHelp(kHelp), "1.2.3");
    struct Case {
        std::string page;
        std::string version;
        std::vector<std::string> faults;
    };
    // Fault lists are compared whole and in order. Missing options come sorted by name, so
    // --data-dir precedes --help although the help prints --help first.
    const Case cases[] = {
        // Another program's command line may use options of its own.
        {head + options + ".EX\nother \\-\\-listen 1\n.EE\n", "demo 1.2.3", {}},
        {head + options + "With \\fB\\-\\-seed\\fR the run repeats.\n",
         "demo 1.2.3",
         {"the page mentions --seed, which the program does not have"}},
        {head + options + ".EX\ndemo \\-\\-frames 2\n.EE\n",
         "demo 1.2.3",
         {"the page mentions --frames, which the program does not have"}},
        {head + "@OPTIONS@\n",
         "demo 1.2.3",
         {"the page does not describe --data-dir", "the page does not describe --help",
          "the page does not describe --show", "the page does not describe --threads"}},
        {head + options,
         "demo 1.3.0",
         {"the page's header does not name the version \"demo 1.3.0\""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckManPage(c.page, kHelp, c.version), c.faults) << c.page;
    }
}

}  // namespace
}  // namespace dg::packaging
