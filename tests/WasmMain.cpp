// The test suites' entry point in the browser build: under emscripten the linker leaves
// GoogleTest's own main in its library, as nothing else names it.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
