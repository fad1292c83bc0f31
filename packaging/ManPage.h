#pragma once

#include <string>
#include <vector>

namespace dg::packaging {

// One option as a program's --help lists it (CLI11's layout): "  -h,--help  Print ...", or
// "  --threads INT:INT in [1 - 4096]=128" with the description on the next, indented line.
struct HelpOption {
    std::vector<std::string> names;  // "-h", "--help"
    std::string type;                // "INT", "TEXT"; empty for a flag
    std::string constraint;          // "INT in [1 - 4096]", "POSITIVE", "{a,b}"
    std::string defaultValue;
    std::string description;
};

std::vector<HelpOption> ParseHelp(const std::string& help);

// What a program prints for the arguments, and whether it exited with 0.
bool RunProgram(const std::string& command, std::string& output);

// The template with its "@OPTIONS@" line replaced by one roff entry per option and every
// "@VERSION@" by the version.
std::string RenderManPage(const std::string& page, const std::vector<HelpOption>& options,
                          const std::string& version);

// The long options ("--listen") a roff page mentions for its own program, written as
// "\-\-listen": another program's command lines in the examples do not count.
std::vector<std::string> MentionedOptions(const std::string& roff);

// What keeps a page true to its program: every long option the program's --help lists is
// described, every option the page mentions exists, and the header names the program's
// --version text. One line per fault; none when the page is in sync.
std::vector<std::string> CheckManPage(const std::string& roff, const std::string& help,
                                      const std::string& version);

}  // namespace dg::packaging
