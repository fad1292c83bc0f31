#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing. Sourced by the
# play and test commands and by CI.

DINOGUARD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    nlohmann-json3-dev libspdlog-dev libcli11-dev libbullet-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcpp-httplib-dev libboost1.81-dev libssl-dev libsqlite3-dev libpqxx-dev
    libsdl2-dev libepoxy-dev libimgui-dev libstb-dev libopenal-dev fonts-dejavu-core
)

dinoguard_install_missing() {
    local missing=()
    local pkg
    for pkg in "${DINOGUARD_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}
