#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
dinoguard_install_missing

cmake --preset release >/dev/null
cmake --build --preset release --target dinoguard
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "play.sh: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set);" \
         "running the headless bot instead: dinoguard --headless --autoplay" >&2
    exec build/release/apps/dinoguard/dinoguard --headless --autoplay "$@"
fi
exec build/release/apps/dinoguard/dinoguard "$@"
