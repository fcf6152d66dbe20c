#!/usr/bin/env bash
# Virtual screens started side by side, and beside a server already holding a display, each get
# a display of their own and run their command there. Exit 77 (skipped) without Xvfb.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run names its display, proves a client can talk to the server behind it, notes the
# server's process, and keeps its server until all six run, so that no display is freed for
# another meanwhile.
run() {
    bash "$here/virtual_screen.sh" --size 320x240x24 bash -c \
        'xdpyinfo >/dev/null && echo "$DISPLAY"; status=$?
         echo "$VIRTUAL_SCREEN_SERVER" >"$1/server.$2"; touch "$1/up.$2"
         until [ "$(ls "$1" | grep -c "^up\.")" -ge 6 ]; do sleep 0.05; done; exit $status' \
        _ "$work" "$1" >"$work/$1.out" 2>&1
    echo $? >"$work/$1.rc"
}
for i in 1 2 3 4 5 6; do run "$i" & done
wait
status=0
for i in 1 2 3 4 5 6; do
    if [ "$(cat "$work/$i.rc")" != 0 ]; then
        echo "run $i failed:"; cat "$work/$i.out"; status=1
    fi
done
displays=$(cat "$work"/*.out | grep -c '^:[0-9]')
distinct=$(cat "$work"/*.out | grep '^:[0-9]' | sort -u | wc -l)
if [ "$displays" != 6 ] || [ "$distinct" != 6 ]; then
    echo "six runs at once got $distinct displays of their own:"; cat "$work"/*.out; status=1
fi
# The server is gone with its run. Its display may already serve another test's server, so its
# process is asked, not the display.
for i in 1 2 3 4 5 6; do
    server=$(tr -dc 0-9 <"$work/server.$i" 2>/dev/null)
    if [ -z "$server" ]; then
        echo "run $i found no server process"; status=1
    elif kill -0 "$server" 2>/dev/null; then
        echo "the server of run $i ($(grep '^:[0-9]' "$work/$i.out")) still runs"; status=1
    fi
done
exit $status
