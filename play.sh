#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
dinoguard_install_missing

cmake --preset release >/dev/null
cmake --build --preset release --target dinoguard
exec build/release/apps/dinoguard/dinoguard "$@"
