#!/usr/bin/env bash
# Renders the game's screens under a virtual X server and fails when any picture is blank or
# all one colour: the first launch's intro, the bare menu, the shop, the sandbox checkout, a
# rewarded house ad (which must cover the menu and the shop it is opened from), a reminder
# toast, level 1 in play under a power-up's wash, the shop its "Get Ammo" opens, the pause
# screen on a phone held upright, level 20 in play with the HUD, the end screen of level 1, a
# hit in level 1 with its marker and rising gold, the map after three levels won, the upgrades
# with their previews and prices, and the controls card over the first level's start.
#   scripts/screenshot-check.sh [path/to/dinoguard] [output folder]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
game="${1:-$here/../build/release/apps/dinoguard/dinoguard}"
out="${2:-${TMPDIR:-/tmp}/dinoguard-screenshots}"
mkdir -p "$out"

if [[ ! -x "$game" ]]; then
    echo "screenshot-check: no game binary at $game" >&2
    exit 2
fi

shots=()
shoot() {
    local name="$1"
    shift
    echo "screenshot-check: $name"
    # Every shot starts from a fresh player folder of its own.
    local data="$out/$name-data"
    rm -rf "$data"
    xvfb-run -a -s "-screen 0 2400x1400x24" "$game" --data-dir "$data" \
        --screenshot "$out/$name.png" "$@" > "$out/$name.log" 2>&1 || {
        echo "screenshot-check: $name failed; its log:" >&2
        tail -n 20 "$out/$name.log" >&2
        exit 1
    }
    shots+=("$out/$name.png")
}

shoot intro --frames 60
shoot home --show home --frames 60
shoot shop --show shop --frames 90
shoot store --show store --frames 300
shoot ad --show ad --frames 300
shoot reminder --show reminder --frames 300
shoot ending --show ending --frames 60
shoot campaign --show campaign --frames 240
shoot powerup --show powerup --frames 240
shoot getammo --show getammo --frames 900
shoot upright --show pause --size 720x1280 --frames 400
shoot play --level 20 --autoplay --frames 1500
shoot end --level 1 --autoplay --show end --frames 30000
shoot hit --level 1 --autoplay --show hit --frames 6000
shoot map --show map --frames 90
shoot upgrades --show upgrades --frames 90
shoot controls --show controls --frames 90

python3 "$here/check-png.py" "${shots[@]}"
for screen in home shop; do
    python3 "$here/check-png.py" --differs "$out/$screen.png" "$out/ad.png"
done
echo "screenshot-check: pictures in $out"
