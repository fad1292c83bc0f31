// The test suites' entry point in the browser build: under emscripten the linker leaves
// GoogleTest's own main in its library, as nothing else names it. It takes no arguments:
// emscripten 3.1.6 does not recognise clang-16's name for a main with arguments and would
// start nothing at all. GoogleTest reads GTEST_FILTER and its other options from the
// environment instead.
#include <gtest/gtest.h>

int main() {
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
