#!/usr/bin/env bash
# Prepares everything the browser build needs, once, under build/web-deps (kept between runs):
# Debian's emscripten 3.1.6 driven by clang-16/lld-16 through its own config file, Bullet and
# Dear ImGui compiled with em++ from Debian's sources, the header-only libraries, and
# pkg-config files so the game's CMake lists find them as on the desktop.
# Sourced: sets EM_CONFIG, NODE_PATH, PKG_CONFIG_LIBDIR and DINOGUARD_WEB_DEPS.
# Run: bash scripts/web-deps.sh [--browser]   (--browser also installs chromium for the tests)

dinoguard_web_deps() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    local deps="$root/build/web-deps"
    local extra=()
    if [ "${1:-}" = "--browser" ]; then
        extra=(chromium)
        # Debian's npm, unless node came with its own.
        command -v npm >/dev/null || extra+=(npm)
    fi
    # shellcheck source=scripts/deps.sh
    source "$root/scripts/deps.sh"
    DINOGUARD_PACKAGES=(cmake ninja-build pkg-config nlohmann-json3-dev libspdlog-dev libfmt-dev
                        libgtest-dev libstb-dev fonts-dejavu-core
                        emscripten clang-16 lld-16 llvm-16 dpkg-dev nodejs)
    dinoguard_install_missing "${extra[@]}" || return 1

    mkdir -p "$deps"
    export EM_CONFIG="$deps/emscripten.config"
    export NODE_PATH=/usr/share/nodejs
    export PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig"
    export DINOGUARD_WEB_DEPS="$deps"
    # Debian's config with clang-16 in place of clang-14: coroutines without -mtail-call.
    sed -e "s/^LLVM_ADD_VERSION = .*/LLVM_ADD_VERSION = '16'/" \
        -e "s/^CLANG_ADD_VERSION = .*/CLANG_ADD_VERSION = '16'/" \
        /usr/share/emscripten/.emscripten > "$EM_CONFIG.new"
    if ! cmp -s "$EM_CONFIG.new" "$EM_CONFIG"; then
        mv "$EM_CONFIG.new" "$EM_CONFIG"
    else
        rm -f "$EM_CONFIG.new"
    fi
    if [ -f "$deps/stamp" ]; then
        return 0
    fi
    _dinoguard_web_sources "$deps" && _dinoguard_web_build "$deps" && _dinoguard_web_pc "$deps" &&
        touch "$deps/stamp"
}

# Bullet's and ImGui's Debian sources, after a deb-src entry beside the system's deb one.
_dinoguard_web_sources() {
    local deps="$1"
    if [ -d "$deps/src/bullet" ] && [ -d "$deps/src/imgui" ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    if ! apt-get source --print-uris bullet >/dev/null 2>&1; then
        echo "Adding a deb-src entry for Debian's sources"
        printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
            "Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")" "Components: main" \
            "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
            "${sudo[@]}" tee /etc/apt/sources.list.d/dinoguard-src.sources >/dev/null
        "${sudo[@]}" apt-get update -qq || return 1
    fi
    rm -rf "$deps/src" && mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source -qq bullet imgui >/dev/null 2>&1) || {
        echo "web-deps: apt-get source bullet imgui failed" >&2
        return 1
    }
    (cd "$deps/src" && mv bullet-*/ bullet && mv imgui-*/ imgui)
}

# The three Bullet libraries the physics uses (from Bullet's own one-file-per-library
# sources), ImGui's core and the stb pieces both need, compiled in parallel.
_dinoguard_web_build() {
    local deps="$1"
    local src="$deps/src"
    mkdir -p "$deps/obj" "$deps/lib"
    local flags=(-O2 -DNDEBUG -w)
    printf '%s\n' \
        "bullet:$src/bullet/src/btLinearMathAll.cpp" \
        "bullet:$src/bullet/src/btBulletCollisionAll.cpp" \
        "bullet:$src/bullet/src/btBulletDynamicsAll.cpp" \
        "imgui:$src/imgui/imgui.cpp" "imgui:$src/imgui/imgui_draw.cpp" \
        "imgui:$src/imgui/imgui_tables.cpp" "imgui:$src/imgui/imgui_widgets.cpp" |
        xargs -P "$(nproc)" -I{} bash -c '
            lib="${1%%:*}"; file="${1#*:}"; out="$2/obj/$(basename "$file" .cpp).o"
            em++ '"${flags[*]}"' -I"$3/bullet/src" -I"$3/imgui" -c "$file" -o "$out"' \
            _ {} "$deps" "$src" || return 1
    em++ "${flags[@]}" -x c++ -DSTB_IMAGE_WRITE_IMPLEMENTATION -c /usr/include/stb/stb_image_write.h \
        -o "$deps/obj/stb_image_write.o" || return 1
    rm -f "$deps/lib/"*.a
    emar rcs "$deps/lib/libBulletWeb.a" "$deps/obj/bt"*.o &&
        emar rcs "$deps/lib/libimgui.a" "$deps/obj/imgui"*.o &&
        emar rcs "$deps/lib/libstb.a" "$deps/obj/stb_image_write.o"
}

# pkg-config files under the names the desktop's CMake lists ask for, and one include folder
# holding the header-only libraries (the system's /usr/include would bring glibc's headers).
_dinoguard_web_pc() {
    local deps="$1"
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    local inc="$deps/include"
    mkdir -p "$deps/lib/pkgconfig" "$inc"
    local lib
    for lib in nlohmann spdlog fmt stb; do
        ln -sfn "/usr/include/$lib" "$inc/$lib"
    done
    local pc="$deps/lib/pkgconfig"
    printf '%s\n' "Name: bullet" "Description: Bullet (em++)" "Version: 3.24" \
        "Libs: -L$deps/lib -lBulletWeb" "Cflags: -I$deps/src/bullet/src" > "$pc/bullet.pc"
    printf '%s\n' "Name: imgui" "Description: Dear ImGui (em++)" "Version: 1.86" \
        "Libs: -L$deps/lib -limgui -lstb" "Cflags: -I$deps/src/imgui -I$inc/stb" > "$pc/imgui.pc"
    printf '%s\n' "Name: epoxy" "Description: WebGL 2 stands in for the GL loader" \
        "Version: 1.5" "Libs:" "Cflags: -I$root/third_party/web_shims" > "$pc/epoxy.pc"
    printf '%s\n' "Name: openal" "Description: emscripten's OpenAL on Web Audio" \
        "Version: 1.1" "Libs: -lopenal" "Cflags:" > "$pc/openal.pc"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    dinoguard_web_deps "$@"
fi
