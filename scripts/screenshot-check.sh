#!/usr/bin/env bash
# Renders the main menu, a level in play with dinosaurs and the HUD, and an end screen under
# a virtual X server, and fails when any picture is blank or all one colour.
#   scripts/screenshot-check.sh [path/to/dinoguard-demo] [output folder]
# The binary takes --screenshot FILE --frames N [--level L] [--autoplay] [--end].
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
game="${1:-$here/../build/release/src/frontend/scene/dinoguard-demo}"
out="${2:-${TMPDIR:-/tmp}/dinoguard-screenshots}"
mkdir -p "$out"

if [[ ! -x "$game" ]]; then
    echo "screenshot-check: no game binary at $game" >&2
    exit 2
fi

shoot() {
    local name="$1"
    shift
    echo "screenshot-check: $name"
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --screenshot "$out/$name.png" "$@" \
        > "$out/$name.log" 2>&1 || {
        echo "screenshot-check: $name failed; its log:" >&2
        tail -n 20 "$out/$name.log" >&2
        exit 1
    }
}

shoot menu --frames 30
shoot play --level 20 --autoplay --frames 1500
shoot end --level 1 --autoplay --end --frames 30000

python3 "$here/check-png.py" "$out/menu.png" "$out/play.png" "$out/end.png"
echo "screenshot-check: pictures in $out"
