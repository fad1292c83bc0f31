#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
dinoguard_install_missing

cmake --preset release >/dev/null
cmake --build --preset release
CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}" ctest --preset release "$@"
