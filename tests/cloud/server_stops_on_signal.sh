#!/usr/bin/env bash
# dinoguard-cloud answers, then stops cleanly (exit status 0) on SIGTERM and on SIGINT.
set -euo pipefail
server="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for signal in TERM INT; do
    "$server" --listen 127.0.0.1:0 --db "sqlite:$work/cloud-$signal.db" >"$work/log" 2>&1 &
    pid=$!
    port=""
    for _ in $(seq 600); do  # up to 30 s: a sanitizer build on a busy machine starts slowly
        port="$(sed -n 's/.*serving http on 127\.0\.0\.1:\([0-9]*\) with .*/\1/p' "$work/log")"
        [ -n "$port" ] && break
        sleep 0.05
    done
    [ -n "$port" ] || { echo "the server did not start:"; cat "$work/log"; exit 1; }
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
    answer="$(cat <&3)"
    exec 3<&-
    grep -q '{"status":"ok"}' <<<"$answer" || { echo "health: $answer"; exit 1; }
    kill -s "$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { echo "SIG$signal: exit status $status"; cat "$work/log"; exit 1; }
    grep -q "Received SIG$signal, shutting down" "$work/log" || { cat "$work/log"; exit 1; }
    grep -q "dinoguard-cloud stopped" "$work/log" || { cat "$work/log"; exit 1; }
done
echo "stops cleanly on SIGTERM and SIGINT"
