#!/usr/bin/env bash
# Builds the libFuzzer harnesses (preset fuzz: clang, address + undefined sanitizers) and runs
# each for a bounded time, several at once, starting from the shipped content and a few typical
# inputs. Exits non-zero if any finds a fault; its input is left in build/fuzz/findings/.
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

# One harness for its time; its exit status is left beside its log.
fuzz_one() {
    local name="$1" corpus="$build/corpus/$1" seeds="fuzz/seeds/$1" rc=0
    mkdir -p "$corpus"
    [ "$name" = Catalogues ] && seeds=data
    # Leaks are findings too; a minute on one input is a hang.
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$build/fuzz/fuzz_$name" "$corpus" "$seeds" -max_total_time="$seconds" \
        -timeout=60 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/$name-" 2>"$build/fuzz_$name.log" || rc=$?
    echo "$rc" >"$build/fuzz_$name.rc"
}

# The harnesses are independent and each runs for a fixed time, so as many run at once as
# there are cores (DINOGUARD_FUZZ_JOBS).
jobs_at_once="${DINOGUARD_FUZZ_JOBS:-$(nproc)}"
for name in "${harnesses[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do
        wait -n || true
    done
    echo "== fuzz_$name for ${seconds} s"
    rm -f "$build/fuzz_$name.rc"
    fuzz_one "$name" &
done
wait

failed=0
for name in "${harnesses[@]}"; do
    if [ "$(cat "$build/fuzz_$name.rc" 2>/dev/null || echo missing)" != 0 ]; then
        tail -n 60 "$build/fuzz_$name.log"
        echo "fuzz_$name found a fault"
        failed=1
        continue
    fi
    echo "== fuzz_$name"
    grep -E "^stat::number_of_executed_units|^Done" "$build/fuzz_$name.log" || true
done
[ "$failed" = 0 ] || exit 1
echo "no findings"
