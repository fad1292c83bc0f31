// dinoguard-manpage: writes a program's manual page from a hand-written roff template and the
// options the program itself lists in --help, so the page never misses or invents an option.
// Run at build time: dinoguard-manpage PROGRAM TEMPLATE OUTPUT VERSION
// The test suite checks a written page against its program: dinoguard-manpage --check PROGRAM PAGE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "packaging/ManPage.h"

namespace {

bool Read(const char* path, std::string& text) {
    std::ifstream in(path);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in) {
        std::fprintf(stderr, "dinoguard-manpage: cannot read %s\n", path);
        return false;
    }
    return true;
}

bool Ask(const char* program, const char* option, std::string& output) {
    if (!dg::packaging::RunProgram(std::string("'") + program + "' " + option, output)) {
        std::fprintf(stderr, "dinoguard-manpage: %s %s failed\n", program, option);
        return false;
    }
    return true;
}

int Write(const char* program, const char* templatePath, const char* outputPath,
          const char* version) {
    std::string help;
    std::string page;
    if (!Ask(program, "--help", help) || !Read(templatePath, page)) {
        return 1;
    }
    const auto options = dg::packaging::ParseHelp(help);
    if (options.empty()) {
        std::fprintf(stderr, "dinoguard-manpage: %s --help lists no options\n", program);
        return 1;
    }
    std::ofstream out(outputPath);
    out << dg::packaging::RenderManPage(page, options, version);
    if (!out) {
        std::fprintf(stderr, "dinoguard-manpage: cannot write %s\n", outputPath);
        return 1;
    }
    return 0;
}

int Check(const char* program, const char* pagePath) {
    std::string help;
    std::string version;
    std::string page;
    if (!Ask(program, "--help", help) || !Ask(program, "--version", version) ||
        !Read(pagePath, page)) {
        return 1;
    }
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) {
        version.pop_back();
    }
    const auto faults = dg::packaging::CheckManPage(page, help, version);
    for (const std::string& fault : faults) {
        std::fprintf(stderr, "%s: %s\n", pagePath, fault.c_str());
    }
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--check") {
        return Check(argv[2], argv[3]);
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: dinoguard-manpage PROGRAM TEMPLATE OUTPUT VERSION\n"
                     "       dinoguard-manpage --check PROGRAM PAGE\n");
        return 2;
    }
    return Write(argv[1], argv[2], argv[3], argv[4]);
}
