#!/usr/bin/env bash
# Builds the libFuzzer harnesses (preset fuzz: clang, address + undefined sanitizers) and runs
# each in turn for a bounded time, starting from the shipped content and a few typical inputs.
# Exits non-zero on the first finding; its input is left in build/fuzz/findings/.
#   scripts/run-fuzzers.sh                 every harness, 30 s each (DINOGUARD_FUZZ_SECONDS)
#   scripts/run-fuzzers.sh ServerRequests  one harness
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
dinoguard_install_missing clang-14

seconds="${DINOGUARD_FUZZ_SECONDS:-30}"
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    harnesses=(SaveFile Preferences Catalogues CloudFiles RichText ServerRequests)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
findings="$build/findings"
mkdir -p "$findings"
for name in "${harnesses[@]}"; do
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/$name"
    [ "$name" = Catalogues ] && seeds=data
    echo "== fuzz_$name for ${seconds} s"
    # Leaks are findings too; a minute on one input is a hang.
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$build/fuzz/fuzz_$name" "$corpus" "$seeds" -max_total_time="$seconds" \
        -timeout=60 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/$name-" 2>"$build/fuzz_$name.log" ||
        { tail -n 60 "$build/fuzz_$name.log"; echo "fuzz_$name found a fault"; exit 1; }
    grep -E "^stat::number_of_executed_units|^Done" "$build/fuzz_$name.log" || true
done
echo "no findings"
