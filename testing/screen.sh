#!/usr/bin/env bash
# What a test on a virtual screen (testing/virtual_screen.sh) shows when it fails, and bounded
# waits that show it when what they wait for never comes. Source it in a script, or run
#   screen.sh show NAME
# as the C++ tests do.
#
# screen_show NAME: prints the screen's named windows (id, map state, caption, size and place)
#   and keeps a picture of the screen as $SCREEN_TEST_ARTEFACTS/NAME.png, saying where.
# screen_wait SECONDS WHAT NAME COMMAND [ARG...]: runs COMMAND until it succeeds, for up to
#   SECONDS; when they run out it says what it waited for, shows the screen as NAME and fails.
# screen_colours FILE X,Y...: the colours of those points of the screen as shown, a line
#   "X,Y R G B" each; the picture stays in FILE.
# screen_holds PID SOCKET: whether process PID listens on the Unix socket SOCKET (a path, or
#   @PATH for an abstract one), as /proc/net/unix and the process's files tell.
# screen_ours PID: whether PID is a process this shell started that still runs. The number of one
#   that has ended may already be another program's, which no kill of a test may reach.
# screen_end PID...: ends those of the processes that are this shell's own and still run, and
#   waits for them.
# screen_window NAMES TEST HEIGHT: prints the first visible window whose caption matches the
#   extended regular expression NAMES and whose height passes `[ height TEST HEIGHT ]` (-ge, -lt,
#   ...), as xdotool numbers it; fails when there is none.

# A screen whose server no longer answers must not hold up the report.
screen_ask() { timeout -k 2 20 "$@"; }

screen_show() {
    local name=$1 folder=${SCREEN_TEST_ARTEFACTS:-${TMPDIR:-/tmp}}
    echo "the screen $DISPLAY shows these windows:"
    local id rest state
    while read -r id rest; do
        state=$(screen_ask xwininfo -id "$id" 2>/dev/null | sed -n 's/.*Map State: //p')
        # "NAME": (CLASS)  WxH+X+Y  +ABSX+ABSY: the caption, then the size and the place on the screen.
        echo "  $id ${state:-gone} ${rest%%: (*} $(echo "$rest" | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+$' |
            sed -E 's/^([0-9]+x[0-9]+)\+-?[0-9]+\+-?[0-9]+ +/\1/')"
    done < <(screen_ask xwininfo -root -tree 2>/dev/null | grep -E '^ *0x[0-9a-f]+ "')
    mkdir -p "$folder"
    local shot="$folder/$name.png"
    # Read through the screen as shown; xwd leaves the windows a manager frames black.
    if command -v import >/dev/null && screen_ask import -silent -window root "$shot" 2>/dev/null; then
        echo "its picture is kept as $shot"
    elif screen_ask xwd -root -silent >"$shot.xwd" 2>/dev/null &&
        python3 "$(dirname "${BASH_SOURCE[0]}")/xwd_to_png.py" "$shot.xwd" "$shot" >/dev/null; then
        rm -f "$shot.xwd"
        echo "its picture is kept as $shot"
    else
        rm -f "$shot.xwd"
        echo "no picture of it could be taken"
    fi
}

screen_wait() {
    local seconds=$1 what=$2 name=$3
    shift 3
    local end=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "waited ${seconds} s for $what in vain"
            screen_show "$name"
            return 1
        fi
        sleep 0.2
    done
}

screen_colours() {
    local file=$1
    shift
    # Read through the screen as shown; xwd leaves the windows a manager frames black.
    if command -v import >/dev/null; then
        screen_ask import -silent -window root "xwd:$file" 2>/dev/null
    else
        screen_ask xwd -root -silent >"$file" 2>/dev/null
    fi || return 1
    python3 "$(dirname "${BASH_SOURCE[0]}")/xwd_to_png.py" "$file" - "$@" 2>/dev/null
}

screen_holds() {
    local files inode try
    files=$(ls -l "/proc/$1/fd" 2>/dev/null) || return 1
    # The socket table is read in pieces, and sockets made or closed meanwhile can hide a line of
    # it: a miss is read again before it counts.
    for try in 1 2 3; do
        # Two sockets may carry one path: a server that took the path leaves the first one its name.
        for inode in $(awk -v name="$2" '$8 == name && $4 == "00010000" { print $7 }' /proc/net/unix 2>/dev/null); do
            grep -qF "socket:[$inode]" <<<"$files" && return 0
        done
    done
    return 1
}

screen_ours() {
    local parent state
    read -r parent state < <(ps -o ppid=,stat= -p "${1:-0}" 2>/dev/null)
    [ "$parent" = "$$" ] && [ "${state:0:1}" != Z ]
}

screen_end() {
    local p
    for p in "$@"; do
        screen_ours "$p" && kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
    done
    return 0
}

screen_window() {
    local names=$1 test=$2 limit=$3 candidate height
    # xdotool fails when a window it walks past goes meanwhile; the next look finds it again.
    for candidate in $(xdotool search --onlyvisible --name "$names" 2>/dev/null); do
        height=$(xdotool getwindowgeometry "$candidate" 2>/dev/null | sed -n "s/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p")
        [ -n "$height" ] && [ "$height" "$test" "$limit" ] && { echo "$candidate"; return 0; }
    done
    return 1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case "${1:-}" in
    show) screen_show "${2:?usage: screen.sh show NAME}" ;;
    *) echo "usage: screen.sh show NAME" >&2; exit 2 ;;
    esac
fi
