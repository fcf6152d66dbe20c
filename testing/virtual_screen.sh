#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own, with a window manager when asked:
#   virtual_screen.sh [--window-manager] [--size WxHxD] [--] COMMAND [ARG...]
# The X server picks a free display itself (-displayfd), so runs started side by side never take
# the same one. Exit 77 (skipped) when Xvfb, or openbox where asked for, is missing; else the
# command's status.
set -uo pipefail
wm=0
size=1280x900x24
while [ $# -gt 0 ]; do
    case "$1" in
    --window-manager) wm=1; shift ;;
    --size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
if [ "$wm" = 1 ]; then
    for tool in openbox xprop; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
fi

work=$(mktemp -d)
server=
manager=
finish() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# Servers that pick their display at the same moment can take one display between them, one
# unlinking the other's socket, so that no client reaches it: one server at a time picks, under a
# lock of this user's that the server itself does not inherit.
exec 4>"${TMPDIR:-/tmp}/vantor-virtual-screen-$(id -u).lock"
flock 4
Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" 4>&- &
server=$!
# The number is written once the server listens; a server that fails writes none and ends.
until [ -s "$work/display" ] || ! kill -0 "$server" 2>/dev/null; do
    sleep 0.05
done
exec 4>&-
display=$(tr -dc '0-9' <"$work/display")
if [ -z "$display" ]; then
    echo "the virtual screen did not start:"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$display"
# The server's process, for a caller that checks the server goes with the run.
export VIRTUAL_SCREEN_SERVER="$server"

if [ "$wm" = 1 ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager=$!
    # The manager is up once it names itself on the root window; one that fails ends.
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
          ! kill -0 "$manager" 2>/dev/null; do
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
        { echo "the window manager did not start on $DISPLAY:"; cat "$work/openbox.log" "$work/xvfb.log"; exit 1; }
fi

"$@"
