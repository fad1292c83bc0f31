#!/usr/bin/env bash
# Makes the two Debian packages from a finished release build and tries them as a player and an
# operator would: lintian, the AppStream metainfo, the desktop entry and the systemd unit are
# checked; both packages are installed with apt-get; the installed game plays level 1 from the
# PATH on a fresh player folder; the installed server signs up one player on 127.0.0.1; both
# packages are purged, and the check fails when anything but the player's and the server's data
# stays behind. It installs packages and plays as another user, so it runs as root.
#   scripts/package-check.sh [build folder]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "package-check: run it as root" >&2; exit 2; }
build="$(realpath "${1:-build/release}")"
source scripts/deps.sh
dinoguard_install_missing lintian appstream desktop-file-utils systemd curl

work="$(mktemp -d)"
chmod 0755 "$work"
server=""
# The server's data this check makes is removed at the end; an operator's is never touched.
own_state=1
[ -e /var/lib/dinoguard-cloud ] && own_state=0
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
    fi
    env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq dinoguard \
        dinoguard-cloud >/dev/null 2>&1 || true
    if [ "$own_state" -eq 1 ]; then
        rm -rf /var/lib/dinoguard-cloud
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package-check: $*" >&2
    exit 1
}

echo "== the packages"
rm -f "$build"/dinoguard*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
mkdir "$work/debs"
mv "$build"/dinoguard*.deb "$work/debs/"
ls "$work/debs"
for package in dinoguard dinoguard-cloud; do
    [ -f "$(echo "$work/debs/${package}_"*.deb)" ] || fail "no $package package"
    dpkg-deb --field "$work/debs/${package}_"*.deb Depends | tr ',' '\n' | sed 's/^ *//' |
        grep -- '-dev\b' && fail "$package depends on a development package"
done
lintian --fail-on error --info "$work"/debs/*.deb

# Every file outside the packages' own lists and the package manager's bookkeeping, to find
# what an install and a purge leave behind.
snapshot() {
    find /etc /usr /var /opt /srv \( -path /var/cache -o -path /var/log -o -path /var/tmp \
        -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/lib/ucf \) -prune -o -print |
        sort
}
snapshot >"$work/before"

echo "== installed"
(cd "$work/debs" && env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq ./dinoguard*.deb >"$work/install.log") ||
    { cat "$work/install.log"; exit 1; }
appstreamcli validate --no-net /usr/share/metainfo/example.dinoguard.Dinoguard.metainfo.xml
desktop-file-validate /usr/share/applications/example.dinoguard.Dinoguard.desktop
systemd-analyze verify /usr/lib/systemd/system/dinoguard-cloud.service
[ -d /var/lib/dinoguard-cloud ] || fail "no state folder /var/lib/dinoguard-cloud"
version="$(dpkg-query -W -f '${Version}' dinoguard-cloud)"
for program in /usr/games/dinoguard /usr/bin/dinoguard-cloud; do
    [ "$("$program" --version)" = "$(basename "$program") $version" ] ||
        fail "$program --version: $("$program" --version)"
done

echo "== the installed game, from a player's PATH, on a fresh player folder"
# A player: no privileges, the PATH a Debian login gives (with /usr/games), a new home.
player="$work/player"
mkdir -m 0700 "$player"
chown nobody:nogroup "$player"
player_path="$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs)"
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$player" PATH="${player_path:-/usr/local/bin:/usr/bin:/bin:/usr/games}" \
    ALSOFT_DRIVERS=null dinoguard --headless --autoplay --levels 1-1 --seed 1 \
    --data-dir "$player/.local/share/dinoguard" >"$work/game.log" 2>&1 ||
    { tail -n 20 "$work/game.log"; fail "the installed game failed"; }
grep '^level  1  won' "$work/game.log" || { tail -n 20 "$work/game.log"; fail "level 1 not won"; }
[ -s "$player/.local/share/dinoguard/prefs.json" ] || fail "no preferences in the player folder"

echo "== the installed server, its command line from the unit, on 127.0.0.1"
command="$(sed -n 's/^ExecStart=//p' /usr/lib/systemd/system/dinoguard-cloud.service)"
read -r -a argv <<<"$command"
# Any free port instead of the unit's, which this machine may already serve on.
for i in "${!argv[@]}"; do
    [ "${argv[$i]}" = "--listen" ] && argv[i + 1]=127.0.0.1:0
done
"${argv[@]}" >"$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 100); do
    port="$(sed -n 's/.*serving http on 127\.0\.0\.1:\([0-9]*\) with .*/\1/p' "$work/server.log")"
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || { cat "$work/server.log"; fail "the installed server did not start"; }
curl -fsS --data "" "http://127.0.0.1:$port/v1/accounts/anonymous" >"$work/signup.json"
# The token is a secret, even a throwaway one: only the user id is shown.
user="$(sed -n 's/.*"userId":"\([^"]*\)".*/\1/p' "$work/signup.json")"
[ -n "$user" ] || fail "no identity from the sign-up"
echo "signed up as $user"
kill -TERM "$server"
status=0
wait "$server" || status=$?
server=""
[ "$status" -eq 0 ] || { cat "$work/server.log"; fail "the server stopped with status $status"; }
[ -s /var/lib/dinoguard-cloud/cloud.db ] || fail "no database in the state folder"

# A purge rather than a removal: a removed service keeps its mask and the package manager's
# note of it until it is purged.
echo "== purged"
env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq dinoguard dinoguard-cloud \
    >"$work/purge.log" || { cat "$work/purge.log"; exit 1; }
snapshot >"$work/after"
# Only the server's data may stay; the player's lives in the player's home.
left="$(comm -13 "$work/before" "$work/after" | grep -v '^/var/lib/dinoguard-cloud\(/\|$\)' || true)"
[ -z "$left" ] || fail "left behind after the purge:"$'\n'"$left"
gone="$(comm -23 "$work/before" "$work/after" || true)"
[ -z "$gone" ] || fail "gone after the purge:"$'\n'"$gone"
[ -s "$player/.local/share/dinoguard/prefs.json" ] || fail "the purge took the player's data"
echo "nothing left behind but /var/lib/dinoguard-cloud"
