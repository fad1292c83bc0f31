# The browser build (cmake --preset web, after scripts/web-deps.sh): the same libraries
# compiled by em++ to WebAssembly. Bullet and ImGui come from build/web-deps through
# pkg-config as on the desktop; the header-only libraries are declared here because the
# system's CMake packages sit outside emscripten's sysroot. The desktop's window (SDL) stays
# out, and of the cloud only the game's client is built, on the page's fetch; the browser's
# own layer is src/frontend/web.
set(DINOGUARD_WEB_DEPS "$ENV{DINOGUARD_WEB_DEPS}")
if(NOT DINOGUARD_WEB_DEPS)
    set(DINOGUARD_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps)
endif()
if(NOT EXISTS ${DINOGUARD_WEB_DEPS}/stamp)
    message(FATAL_ERROR "The browser build's libraries are missing: run bash scripts/web-deps.sh")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${DINOGUARD_WEB_DEPS}/lib/pkgconfig)

# Exceptions carry the content's validation errors (the desktop refuses bad content the same
# way); emscripten turns them off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

add_library(dinoguard_web_headers INTERFACE)
target_include_directories(dinoguard_web_headers SYSTEM INTERFACE ${DINOGUARD_WEB_DEPS}/include)
add_library(nlohmann_json::nlohmann_json ALIAS dinoguard_web_headers)
add_library(dinoguard_web_spdlog INTERFACE)
target_link_libraries(dinoguard_web_spdlog INTERFACE dinoguard_web_headers)
target_compile_definitions(dinoguard_web_spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(spdlog::spdlog ALIAS dinoguard_web_spdlog)

if(DINOGUARD_TESTS)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest's own list declares the GTest:: names too.
    foreach(lib gtest gtest_main gmock)
        target_compile_options(${lib} PRIVATE -w)
    endforeach()
endif()

# Folders of src/, apps/ and tests/ the browser build leaves out.
set(DINOGUARD_WEB_SKIPPED_SOURCES ${PROJECT_SOURCE_DIR}/src/frontend/sdl)
