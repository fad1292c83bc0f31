#!/usr/bin/env bash
# The browser build's checks: builds the web game and its test suites with em++, runs the
# suites under node, then the end-to-end tests (web.*) in headless Chromium as a phone, the
# cloud ones against the desktop build's dinoguard-cloud (built when missing).
# Installs what is missing (emscripten, clang-16, chromium, npm, playwright-core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-deps.sh
dinoguard_web_deps --browser

cmake --preset web >/dev/null
cmake --build --preset web
ctest --preset web -j "$(nproc)"

# playwright-core drives the system's chromium; it downloads no browser of its own.
node_dir=build/web-node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] ||
    ! cmp -s tests/web/package.json "$node_dir/package.json"; then
    mkdir -p "$node_dir"
    cp tests/web/package.json "$node_dir/package.json"
    (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --silent)
fi
# The cloud tests sign the page in to a real dinoguard-cloud: the desktop build's server.
if [ -z "${DINOGUARD_CLOUD_SERVER:-}" ] && [ ! -x build/release/apps/dinoguard-cloud/dinoguard-cloud ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target dinoguard-cloud
fi
NODE_PATH="$PWD/$node_dir/node_modules" node --test --test-concurrency=1 tests/web/
