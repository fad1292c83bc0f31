#!/usr/bin/env bash
# dinoguard-cloud's --log-file holds each line as soon as it is logged: a kill -9 loses none.
set -euo pipefail
server="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$server" --listen 127.0.0.1:0 --db "sqlite:$work/cloud.db" --log-file "$work/server.log" \
    >/dev/null 2>&1 &
pid=$!
for _ in $(seq 600); do  # up to 30 s: a sanitizer build on a busy machine starts slowly
    grep -q "serving http on 127.0.0.1:" "$work/server.log" 2>/dev/null && break
    sleep 0.05
done
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
grep -q "serving http on 127.0.0.1:" "$work/server.log" ||
    { echo "the start line is not in the log file:"; cat "$work/server.log"; exit 1; }
echo "the log file keeps the start line through a kill -9"
