#!/usr/bin/env bash
# Starts closed at once, on a virtual screen with a window manager: each start through
# scripts/start.sh on settings and a data folder of its own (a first start), Alt+F4 pressed again
# and again from the moment the main window maps, as a held key asks, until the program ends. The
# program ends by itself with status 0, never by a fault, and keeps the window's place and the
# ward and month it opened, as at a normal close.
# Usage: xvfb_close_at_start_test.sh BUILDFOLDER SOURCEFOLDER [STARTS] (3 when not given).
# Exit 77 (skipped) without Xvfb, openbox or xdotool.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
starts=${3:-3}
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artefacts"
export LSAN_OPTIONS="detect_leaks=0"
unset QT_QPA_PLATFORM

# On the screen: the starts one after the other; each leaves its status in its folder, or
# "none" when the program did not end in time (then ended by force).
on_screen() {
    source "$SCREEN_TOOLS"
    local source=$1 build=$2 work=$3 starts=$4 i
    # The main window: a visible window named as the program or as its ward's month, taller than
    # the splash picture.
    main_window() { screen_window "^Dorvane$|年[0-9]+月$" -ge 500; }
    for i in $(seq 1 "$starts"); do
        local dir="$work/start$i"
        mkdir -p "$dir"
        # A group of its own, ended as a whole if it hangs: the script runs the program as a child.
        DORVANE_REGISTRY="$dir/Registry.json" DORVANE_DATA="$dir/Data" \
            setsid bash "$source/scripts/start.sh" "$build" >"$dir/start.log" 2>&1 &
        local pid=$!
        mapped() { main_window >/dev/null || ! screen_ours "$pid"; }
        screen_wait 180 "the main window of start $i" "close_at_start_$i" mapped
        local end=$((SECONDS + 60)) presses=0
        while screen_ours "$pid" && [ "$SECONDS" -lt "$end" ]; do
            xdotool key alt+F4 2>/dev/null && presses=$((presses + 1))
            sleep 0.05
        done
        echo "$presses" >"$dir/presses"
        if screen_ours "$pid"; then
            echo none >"$dir/status"
            screen_show "close_at_start_$i"
            kill -KILL -- -"$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        else
            wait "$pid"
            echo $? >"$dir/status"
        fi
    done
}
export -f on_screen

bash "$source/testing/virtual_screen.sh" --window-manager --size 1280x900x24 --artefacts "$build/artefacts" \
    bash -c 'on_screen "$@"' _ "$source" "$build" "$work" "$starts"
screen=$?
[ "$screen" = 0 ] || { echo "the virtual screen failed (status $screen)"; exit "$screen"; }

closed=0
faults=0
for i in $(seq 1 "$starts"); do
    dir="$work/start$i"
    status=$(cat "$dir/status" 2>/dev/null || echo missing)
    store="$dir/Registry.json"
    problem=
    if [ "$status" != 0 ]; then
        problem="ended with status $status"
    elif grep -q "AddressSanitizer\|runtime error:" "$dir/start.log"; then
        problem="ended after a fault"
    elif ! grep -q '"name": "MainFramePos"' "$store" || ! grep -q '"name": "OpenSection"' "$store"; then
        problem="kept no window place or ward"
    fi
    if [ -n "$problem" ]; then
        faults=$((faults + 1))
        echo "start $i $problem after $(cat "$dir/presses" 2>/dev/null) Alt+F4 presses:"
        tail -n 40 "$dir/start.log"
    else
        closed=$((closed + 1))
    fi
done
echo "$closed of $starts starts closed at once ended as a normal close"
[ "$faults" = 0 ]
