# Build helpers shared by every folder: one static library per subsystem, one test binary per
# test folder, and the project's warning and sanitizer flags on our own code only.
#
# Build cost: CI compiles everything twice (optimised, then with sanitizers) on two cores, and
# most of that time goes into the same third-party headers and the same inline template code
# over and over. Two standard CMake means cut it:
# - unity builds (DINOGUARD_UNITY_BUILD): a target's files are compiled a batch at a time, so
#   the inline code they share (GoogleTest's printers, nlohmann-json, the engine's events and
#   component copies) is optimised and instrumented once per batch instead of once per file.
#   Names in anonymous namespaces must therefore differ between the files of one target; a
#   file that cannot be batched sets SKIP_UNITY_BUILD_INCLUSION in its folder's list.
# - precompiled headers (DINOGUARD_PCH): the standard and third-party headers nearly every file
#   includes are parsed once per build into one header for the libraries and one for the
#   tests, and every library and test reuses them. Reuse needs the same compiler options and
#   macros, which is why they come from dinoguard_flags and nowhere else.

set(DINOGUARD_WARNINGS -Wall -Wextra -Wpedantic -Werror)
# GCC 12 at -O3 reports overlapping copies inside inlined std::string code that cannot overlap
# (GCC bug 105651); the warning is wrong there and fires on ordinary std::to_string calls.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND DINOGUARD_WARNINGS -Wno-restrict)
endif()
# The browser's libc++ 13 has only the experimental coroutine library, which clang-16 still
# accepts but calls deprecated.
if(EMSCRIPTEN)
    list(APPEND DINOGUARD_WARNINGS -Wno-deprecated-experimental-coroutine)
endif()
# The physics grid combines comparisons with & on purpose (one branch instead of six), which
# Clang reports as a mistaken &&.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND DINOGUARD_WARNINGS -Wno-bitwise-instead-of-logical)
endif()
if(DINOGUARD_PCH)
    # CMake asks GCC to warn when it refuses a precompiled header (options or macros that
    # differ from the target's); that costs speed, not correctness, so it stays a warning.
    list(APPEND DINOGUARD_WARNINGS -Wno-error=invalid-pch)
endif()

# What nearly every file of ours includes; all of it changes only with the toolchain.
set(DINOGUARD_PCH_HEADERS
    <algorithm> <array> <chrono> <cmath> <cstdint> <deque> <filesystem> <functional> <map>
    <memory> <optional> <set> <string> <string_view> <unordered_map> <utility> <vector>
    <nlohmann/json.hpp>)

function(dinoguard_flags target)
    target_compile_options(${target} PRIVATE ${DINOGUARD_WARNINGS})
    if(DINOGUARD_FUZZ)
        # Coverage for libFuzzer in everything the harnesses reach; the harnesses link the
        # fuzzer's own main (fuzz/CMakeLists.txt). Clang 14 cannot assemble the function-type
        # check's prologue data beside the coverage sections, so that one check is left out.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                                 -fno-sanitize=function -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=all)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    elseif(DINOGUARD_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=all)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
    # Batches as large as our biggest targets: a second batch compiles the shared inline code
    # all over again.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${DINOGUARD_UNITY_BUILD}
                                               UNITY_BUILD_BATCH_SIZE 16)
endfunction()

# dinoguard_shared_pch(<target> [DEPS ...]): an object library that only precompiles the
# shared headers, built with the same options as the targets that reuse it. Its DEPS must not
# bring compile definitions that some of those targets lack: GCC then refuses the header.
function(dinoguard_shared_pch target)
    cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
    set(source ${PROJECT_BINARY_DIR}/pch/${target}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Only carries the precompiled header.\n")
    add_library(${target} OBJECT ${source})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    dinoguard_flags(${target})
    target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

# dinoguard_reuse_pch(<target> <pch target>): skipped when precompiled headers are off.
function(dinoguard_reuse_pch target pch)
    if(DINOGUARD_PCH)
        target_precompile_headers(${target} REUSE_FROM ${pch})
    endif()
endfunction()

if(DINOGUARD_PCH)
    dinoguard_shared_pch(dinoguard_pch HEADERS ${DINOGUARD_PCH_HEADERS}
                         DEPS nlohmann_json::nlohmann_json)
    if(DINOGUARD_TESTS)
        dinoguard_shared_pch(dinoguard_test_pch HEADERS ${DINOGUARD_PCH_HEADERS} <gtest/gtest.h>
                             DEPS nlohmann_json::nlohmann_json GTest::gtest)
    endif()
endif()

# dinoguard_library(<name> [NO_SHARED_PCH] SOURCES ... [DEPS ...])  ->  target dinoguard_<name>
# NO_SHARED_PCH: a dependency defines macros for every file (SDL's _REENTRANT), so the shared
# precompiled header does not fit and the library parses its headers itself.
function(dinoguard_library name)
    cmake_parse_arguments(ARG "NO_SHARED_PCH" "" "SOURCES;DEPS" ${ARGN})
    add_library(dinoguard_${name} STATIC ${ARG_SOURCES})
    target_include_directories(dinoguard_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(dinoguard_${name} PUBLIC ${ARG_DEPS})
    dinoguard_flags(dinoguard_${name})
    if(NOT ARG_NO_SHARED_PCH)
        dinoguard_reuse_pch(dinoguard_${name} dinoguard_pch)
    endif()
    set_property(GLOBAL APPEND PROPERTY DINOGUARD_LIBS dinoguard_${name})
endfunction()

# dinoguard_test(<binary> PREFIX <subsystem> SOURCES ... [DEPS ...])
# Every CTest name starts with "<subsystem>." so a run can be filtered by folder.
function(dinoguard_test binary)
    cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;DEPS" ${ARGN})
    add_executable(${binary} ${ARG_SOURCES})
    target_link_libraries(${binary} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main
                                            GTest::gmock)
    target_include_directories(${binary} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    dinoguard_flags(${binary})
    dinoguard_reuse_pch(${binary} dinoguard_test_pch)
    if(EMSCRIPTEN)
        # Under node, one CTest per suite: listing each test would start node once per test.
        # The suite reads the real file system (NODERAWFS) and the real environment.
        target_sources(${binary} PRIVATE ${PROJECT_SOURCE_DIR}/tests/WasmMain.cpp)
        set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/WasmMain.cpp PROPERTIES
                                    SKIP_UNITY_BUILD_INCLUSION ON)
        target_link_options(${binary} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                            --pre-js ${PROJECT_SOURCE_DIR}/cmake/web/node-env.js)
        add_test(NAME ${ARG_PREFIX}.wasm.${binary}
                 COMMAND node --no-experimental-fetch $<TARGET_FILE:${binary}>)
        set_tests_properties(${ARG_PREFIX}.wasm.${binary} PROPERTIES
                             ENVIRONMENT "DINOGUARD_DATA=${PROJECT_SOURCE_DIR}/data")
        return()
    endif()
    # One variable per property: the discovered tests' properties are passed on as a list,
    # which would split "A=1;B=2" into a value and a stray property name.
    gtest_discover_tests(${binary} TEST_PREFIX "${ARG_PREFIX}." DISCOVERY_TIMEOUT 120
                         PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null"
                                    ENVIRONMENT_MODIFICATION
                                    "DINOGUARD_DATA=set:${PROJECT_SOURCE_DIR}/data")
endfunction()
