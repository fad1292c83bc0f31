#!/usr/bin/env bash
# Lists the functions of the game's own code (src/, apps/, bench/, fuzz/) longer than a limit,
# longest first, and fails when there is any: functions read at once stay under ~80 lines.
#   scripts/long-functions.sh [limit, default 80] [folders...]   (needs Universal Ctags)
set -euo pipefail
cd "$(dirname "$0")/.."
limit="${1:-80}"
shift || true
folders=("$@")
[[ ${#folders[@]} -gt 0 ]] || folders=(src apps bench fuzz)

long="$(ctags -R --languages=C++ --kinds-C++=f --fields=+ne -x \
    --_xformat='%F	%n	%{end}	%N' "${folders[@]}" |
    awk -F'\t' -v limit="$limit" '$3 != "" && $3 - $2 + 1 > limit {
        printf "%4d  %s:%d  %s\n", $3 - $2 + 1, $1, $2, $4 }' | sort -rn)"
if [[ -n "$long" ]]; then
    echo "functions over $limit lines:"
    echo "$long"
    exit 1
fi
echo "no function over $limit lines"
