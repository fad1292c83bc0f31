# Build helpers shared by every folder: one static library per subsystem, one test binary per
# test folder, and the project's warning and sanitizer flags on our own code only.

set(DINOGUARD_WARNINGS -Wall -Wextra -Wpedantic -Werror)
# GCC 12 at -O3 reports overlapping copies inside inlined std::string code that cannot overlap
# (GCC bug 105651); the warning is wrong there and fires on ordinary std::to_string calls.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND DINOGUARD_WARNINGS -Wno-restrict)
endif()

function(dinoguard_flags target)
    target_compile_options(${target} PRIVATE ${DINOGUARD_WARNINGS})
    if(DINOGUARD_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=all)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()

# dinoguard_library(<name> SOURCES ... [DEPS ...])  ->  target dinoguard_<name>
function(dinoguard_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(dinoguard_${name} STATIC ${ARG_SOURCES})
    target_include_directories(dinoguard_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(dinoguard_${name} PUBLIC ${ARG_DEPS})
    dinoguard_flags(dinoguard_${name})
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
    # One variable per property: the discovered tests' properties are passed on as a list,
    # which would split "A=1;B=2" into a value and a stray property name.
    gtest_discover_tests(${binary} TEST_PREFIX "${ARG_PREFIX}." DISCOVERY_TIMEOUT 120
                         PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null"
                                    ENVIRONMENT_MODIFICATION
                                    "DINOGUARD_DATA=set:${PROJECT_SOURCE_DIR}/data")
endfunction()
