// dinoguard-manpage: writes a program's manual page from a hand-written roff template and the
// options the program itself lists in --help, so the page never misses or invents an option.
// Run at build time: dinoguard-manpage PROGRAM TEMPLATE OUTPUT VERSION
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "packaging/ManPage.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: dinoguard-manpage PROGRAM TEMPLATE OUTPUT VERSION\n");
        return 2;
    }
    std::string help;
    if (!dg::packaging::RunProgram(std::string("'") + argv[1] + "' --help", help)) {
        std::fprintf(stderr, "dinoguard-manpage: %s --help failed\n", argv[1]);
        return 1;
    }
    const auto options = dg::packaging::ParseHelp(help);
    if (options.empty()) {
        std::fprintf(stderr, "dinoguard-manpage: %s --help lists no options\n", argv[1]);
        return 1;
    }
    std::ifstream in(argv[2]);
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in) {
        std::fprintf(stderr, "dinoguard-manpage: cannot read %s\n", argv[2]);
        return 1;
    }
    std::ofstream out(argv[3]);
    out << dg::packaging::RenderManPage(page, options, argv[4]);
    if (!out) {
        std::fprintf(stderr, "dinoguard-manpage: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
