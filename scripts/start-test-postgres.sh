#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster for the cloud-save tests and prints its URL on stdout
# (everything else goes to stderr), so CI can run
#     export DINOGUARD_TEST_PG="$(scripts/start-test-postgres.sh)"
# The cluster lives in $DINOGUARD_PG_DIR (default /tmp/dinoguard-test-pg), listens on 127.0.0.1
# port $DINOGUARD_PG_PORT (default 54329) only, and trusts local connections: never use it for
# real data. A second call reuses a running cluster. "--stop" stops it and deletes its folder.
set -euo pipefail

PG_DIR="${DINOGUARD_PG_DIR:-/tmp/dinoguard-test-pg}"
PG_PORT="${DINOGUARD_PG_PORT:-54329}"
PG_DB="${DINOGUARD_PG_DB:-dinoguard_test}"

log() { echo "start-test-postgres: $*" >&2; }

if ! ls -d /usr/lib/postgresql/*/bin >/dev/null 2>&1; then
    log "installing postgresql"
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        postgresql >&2
fi
PG_BIN="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"

# PostgreSQL refuses to run as root: root runs the cluster as the postgres system user.
if [ "$(id -u)" -eq 0 ]; then
    PG_USER=postgres
    as_owner() { runuser -u postgres -- "$@"; }
else
    PG_USER="$(id -un)"
    as_owner() { "$@"; }
fi

if [ "${1:-}" = "--stop" ]; then
    if [ -f "$PG_DIR/PG_VERSION" ]; then
        as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR" -m fast stop >&2 || true
    fi
    rm -rf "$PG_DIR"
    exit 0
fi

if [ ! -f "$PG_DIR/PG_VERSION" ]; then
    log "creating a cluster in $PG_DIR"
    mkdir -p "$PG_DIR"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres:postgres "$PG_DIR"
    fi
    chmod 700 "$PG_DIR"
    as_owner "$PG_BIN/initdb" -D "$PG_DIR" -U "$PG_USER" --auth=trust --encoding=UTF8 \
        --locale=C.UTF-8 >&2
    cat >>"$PG_DIR/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $PG_PORT
unix_socket_directories = '$PG_DIR'
max_connections = 300
shared_buffers = 256MB
CONF
fi

if ! as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR" status >/dev/null 2>&1; then
    log "starting on 127.0.0.1:$PG_PORT"
    as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR" -l "$PG_DIR/server.log" -w -t 60 start >&2
fi

if ! as_owner "$PG_BIN/psql" -h 127.0.0.1 -p "$PG_PORT" -U "$PG_USER" -d postgres -tAc \
    "SELECT 1 FROM pg_database WHERE datname = '$PG_DB'" | grep -q 1; then
    as_owner "$PG_BIN/createdb" -h 127.0.0.1 -p "$PG_PORT" -U "$PG_USER" "$PG_DB" >&2
fi

echo "postgresql://$PG_USER@127.0.0.1:$PG_PORT/$PG_DB"
