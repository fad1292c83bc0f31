#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"

# --web [--web-port N]: the browser build, served on 127.0.0.1 until Ctrl+C.
if [[ "${1:-}" == "--web" ]]; then
    shift
    port=8080
    while [[ $# -gt 0 ]]; do
        case "$1" in
            --web-port) port="${2:?--web-port wants a number}"; shift 2 ;;
            --web-port=*) port="${1#*=}"; shift ;;
            *) echo "play.sh --web: unknown option $1 (only --web-port N)" >&2; exit 2 ;;
        esac
    done
    source scripts/web-deps.sh
    dinoguard_web_deps
    cmake --preset web >/dev/null
    cmake --build --preset web --target dinoguard-web
    exec node scripts/web-serve.js build/web/apps/dinoguard-web "$port"
fi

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
