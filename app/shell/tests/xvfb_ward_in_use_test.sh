#!/usr/bin/env bash
# A second start of the program on a ward the first one holds, on a virtual screen with a window
# manager: its question whether to open the ward for reference shows above its own empty main
# window, not behind it. The screenshot is kept in artefacts/.
# Usage: xvfb_ward_in_use_test.sh BUILDFOLDER SOURCEFOLDER. Exit 77 (skipped) without Xvfb/openbox.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
for tool in Xvfb openbox xwininfo import python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artefacts"
export DORVANE_DATA="$work/Data" LSAN_OPTIONS="detect_leaks=0"
unset QT_QPA_PLATFORM

# The box: a small viewable window named as the program (lower than its splash picture), as its
# line of the window tree, "0x... "Dorvane": (...)  WxH+X+Y  +ABSX+ABSY".
box_line() {
    local candidate
    while read -r candidate; do
        xwininfo -id "${candidate%% *}" 2>/dev/null | grep -q IsViewable && echo "$candidate" && return 0
    done < <(xwininfo -root -tree 2>/dev/null | grep "\"Dorvane\": (" | grep -E " [1-5][0-9]{2}x1?[0-9]{2}\+" |
             sed "s/^ *//")
    return 1
}
# Whether the box shows painted above the main window: its caption bar (dark blue) and its face
# (grey), where the main window behind would show its pink band. Keeps the line, the screenshot
# and the pixels read in $work.
box_on_top() {
    local line w h x y pixels r g b
    line=$(box_line) || return 1
    IFS='x' read -r w h <<<"$(echo "$line" | grep -oE '[0-9]+x[0-9]+\+' | head -n 1 | tr -d '+')"
    IFS='+' read -r _ x y <<<"$(echo "$line" | grep -oE '\+-?[0-9]+\+-?[0-9]+$')"
    pixels=$(screen_colours "$work/shot.xwd" "$((x + w / 2)),$((y + 8))" "$((x + 6)),$((y + h - 6))") || return 1
    echo "$line" >"$work/box.txt"
    echo "$pixels" >"$work/pixels.txt"
    read -r _ r g b <<<"$(echo "$pixels" | sed -n 1p)"
    [ "$b" -gt 80 ] && [ "$r" -lt 60 ] || return 1
    read -r _ r g b <<<"$(echo "$pixels" | sed -n 2p)"
    [ "$((r - b))" -lt 30 ]
}
on_screen() {
    source "$SCREEN_TOOLS"
    local source=$1 build=$2 work=$3 status=1
    DORVANE_REGISTRY="$work/first.json" bash "$source/scripts/start.sh" "$build" >"$work/first.log" 2>&1 &
    local first=$! second=
    first_up() {
        xwininfo -root -tree 2>/dev/null | grep -q "年[0-9]*月\"" || ! screen_ours "$first"
    }
    asked() { box_line >/dev/null || ! screen_ours "$second"; }
    if ! screen_wait 180 "the first start's roster window" ward_in_use_first first_up; then
        :
    elif ! screen_ours "$first"; then
        echo "the first start ended without its roster window"
        screen_show ward_in_use_first
    else
        DORVANE_REGISTRY="$work/second.json" bash "$source/scripts/start.sh" "$build" >"$work/second.log" 2>&1 &
        second=$!
        if ! screen_wait 180 "the second start's question" ward_in_use_question asked; then
            :
        elif ! box_line >/dev/null; then
            echo "the second start ended without its question"
            screen_show ward_in_use_question
        elif screen_wait 60 "the question painted above the main window" ward_in_use_painted box_on_top; then
            status=0
        fi
    fi
    xwininfo -root -tree >"$work/tree.txt" 2>&1
    screen_end $second $first
    return $status
}
export -f box_line box_on_top on_screen

waited=yes
bash "$source/testing/virtual_screen.sh" --window-manager --size 1280x900x24 --artefacts "$build/artefacts" \
    bash -c 'on_screen "$@"' _ "$source" "$build" "$work" || waited=no

line=$(cat "$work/box.txt" 2>/dev/null)
if [ -z "$line" ]; then
    echo "no question box on the screen:"; cat "$work/tree.txt" "$work/first.log" "$work/second.log"; exit 1
fi
python3 "$source/testing/xwd_to_png.py" "$work/shot.xwd" "$build/artefacts/mesk5_ward_in_use.png" >/dev/null || exit 1
cat "$work/pixels.txt"
IFS='x' read -r w h <<<"$(echo "$line" | grep -oE '[0-9]+x[0-9]+\+' | head -n 1 | tr -d '+')"
IFS='+' read -r _ x y <<<"$(echo "$line" | grep -oE '\+-?[0-9]+\+-?[0-9]+$')"
read -r _ r g b <<<"$(sed -n 1p "$work/pixels.txt")"
[ "$b" -gt 80 ] && [ "$r" -lt 60 ] || { echo "the box's caption is not on top"; exit 1; }
read -r _ r g b <<<"$(sed -n 2p "$work/pixels.txt")"
[ "$((r - b))" -lt 30 ] || { echo "the box's face is covered"; exit 1; }
[ "$waited" = yes ] || { echo "the screen did not show what it should in time"; exit 1; }
echo "the question shows above the main window at ${w}x${h}+${x}+${y}"
