#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own, with a window manager when asked:
#   virtual_screen.sh [--window-manager] [--size WxHxD] [--artefacts DIR] [--] COMMAND [ARG...]
# The command sees DISPLAY, VIRTUAL_SCREEN_SERVER (the server's process), SCREEN_TEST_ARTEFACTS
# (DIR, where pictures of the screen are kept) and SCREEN_TOOLS (testing/screen.sh, which shows
# the screen when a wait runs out). Exit 77 (skipped) when Xvfb or xdpyinfo, or openbox or xprop
# where asked for, is missing; 1 with the logs when no screen or window manager could be had;
# else the command's status.
#
# The display is the server's own: the server picks a free one itself (-displayfd) by binding its
# abstract socket, which clients try first and which one server alone can hold, and this script
# holds the display's lock file for it, so that programs that pick a display by the lock files
# skip it. The server never resets: a reset, when the last client leaves, cuts off a client that
# is still connecting (the window manager, or the program under test while a tool looks at the
# screen). A client must reach the server on its display before anything runs there; a server it
# cannot reach, or whose lock file another holds, is replaced.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/screen.sh"
wm=0
size=1280x900x24
artefacts=${SCREEN_TEST_ARTEFACTS:-}
while [ $# -gt 0 ]; do
    case "$1" in
    --window-manager) wm=1; shift ;;
    --size) size=$2; shift 2 ;;
    --artefacts) artefacts=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
for tool in Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if [ "$wm" = 1 ]; then
    for tool in openbox xprop; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
fi

work=$(mktemp -d)
server=
manager=
lock=
servers=()
finish() {
    screen_end $manager "${servers[@]}"
    # The lock goes with its server, unless another has taken it meanwhile.
    [ -n "$lock" ] && [ "$(tr -dc 0-9 2>/dev/null <"$lock")" = "$server" ] && rm -f "$lock"
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

# Starts a server; sets `server` and `display` ("" when it ended without a display).
start_server() {
    local n=${#servers[@]}
    : >"$work/display.$n"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$work/display.$n" 2>"$work/xvfb.$n.log" &
    server=$!
    servers+=("$server")
    # The number is written whole, with a line end, once the server listens; a server that fails
    # writes none and ends.
    local end=$((SECONDS + 30))
    until [ "$(wc -l <"$work/display.$n")" -ge 1 ] || ! screen_ours "$server"; do
        [ "$SECONDS" -ge "$end" ] && break
        sleep 0.05
    done
    display=
    [ "$(wc -l <"$work/display.$n")" -ge 1 ] && display=$(tr -dc '0-9' <"$work/display.$n")
}

# Whether the display's abstract socket is one the server listens on: no other server answers
# the clients there.
owns_display() {
    [ ! -r /proc/net/unix ] || screen_holds "$server" "@/tmp/.X11-unix/X$display"
}

# Takes the display's lock file for the server, as a server started on a fixed number makes it:
# its process id in ten columns. A lock whose process has ended is replaced; a live process's
# (a server on a fixed number that fails on the display) is waited for a few seconds. Fails when
# the lock could not be had.
hold_lock() {
    local path="/tmp/.X$display-lock" mine holder end=$((SECONDS + 5))
    mine=$(mktemp "/tmp/.tX$display-lock.XXXXXX") || return 1
    printf '%10d\n' "$server" >"$mine"
    chmod 444 "$mine"
    until ln "$mine" "$path" 2>/dev/null; do
        holder=$(tr -dc 0-9 2>/dev/null <"$path")
        if [ -z "$holder" ] || ! kill -0 "$holder" 2>/dev/null; then
            rm -f "$path" 2>/dev/null || break
        elif [ "$SECONDS" -ge "$end" ]; then
            break
        else
            sleep 0.1
        fi
    done
    rm -f "$mine"
    [ "$(tr -dc 0-9 2>/dev/null <"$path")" = "$server" ] && lock=$path
}

logs() {
    local f
    for f in "$work"/xvfb.*.log "$work/openbox.log"; do
        [ -s "$f" ] && { echo "--- ${f##*/}:"; cat "$f"; }
    done
}

# A server that failed stays up until the next one has picked its display, so that the next
# picks another.
end=$((SECONDS + 60))
while :; do
    start_server
    if [ -n "$display" ] && screen_ours "$server" && owns_display &&
        DISPLAY=":$display" timeout -k 2 20 xdpyinfo >/dev/null 2>>"$work/xvfb.$((${#servers[@]} - 1)).log" &&
        hold_lock; then
        break
    fi
    if [ "$SECONDS" -ge "$end" ] || [ "${#servers[@]}" -ge 3 ]; then
        echo "no virtual screen of its own a client could reach (${#servers[@]} servers tried):"
        logs
        exit 1
    fi
    echo "the virtual screen :${display:-?} could not be reached or locked; another replaces it"
done
for s in "${servers[@]}"; do
    [ "$s" = "$server" ] || screen_end "$s"
done
servers=("$server")
export DISPLAY=":$display"
export VIRTUAL_SCREEN_SERVER="$server"
export SCREEN_TOOLS="$here/screen.sh"
[ -n "$artefacts" ] && export SCREEN_TEST_ARTEFACTS="$artefacts"

if [ "$wm" = 1 ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager=$!
    # The manager is up once it names itself on the root window; one that fails ends.
    managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    end=$((SECONDS + 60))
    until managed || ! screen_ours "$manager" || [ "$SECONDS" -ge "$end" ]; do
        sleep 0.05
    done
    managed || { echo "the window manager did not start on $DISPLAY:"; logs; exit 1; }
fi

status=0
"$@" || status=$?
if [ "$status" != 0 ] && ! screen_ours "$server"; then
    echo "the virtual screen's server ended while the command ran:"
    logs
elif [ "$status" != 0 ] && [ -n "$manager" ] && ! screen_ours "$manager"; then
    wait "$manager"
    echo "the window manager ended while the command ran (status $?):"
    logs
fi
exit "$status"
