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

bash "$source/testing/virtual_screen.sh" --window-manager --size 1280x900x24 bash -c '
    DORVANE_REGISTRY="$3/first.json" bash "$1/scripts/start.sh" "$2" >"$3/first.log" 2>&1 &
    first=$!
    for i in $(seq 1 120); do
        sleep 1
        xwininfo -root -tree 2>/dev/null | grep -q "年[0-9]*月\"" && break
        kill -0 $first 2>/dev/null || break
    done
    DORVANE_REGISTRY="$3/second.json" bash "$1/scripts/start.sh" "$2" >"$3/second.log" 2>&1 &
    second=$!
    # The box: a small window named as the program (lower than its splash picture).
    for i in $(seq 1 120); do
        sleep 1
        box=
        while read -r candidate; do
            xwininfo -id "${candidate%% *}" 2>/dev/null | grep -q IsViewable && box=$candidate && break
        done < <(xwininfo -root -tree 2>/dev/null | grep "\"Dorvane\": (" | grep -E " [1-5][0-9]{2}x1?[0-9]{2}\+" |
                 sed "s/^ *//")
        [ -n "$box" ] && break
        kill -0 $second 2>/dev/null || break
    done
    # Time to paint, on a busy machine.
    sleep 8
    echo "$box" >"$3/box.txt"
    xwininfo -root -tree >"$3/tree.txt"
    # Read through the screen as shown (xwd leaves the windows a manager frames black).
    import -window root "xwd:$3/shot.xwd"
    kill $second $first 2>/dev/null
    wait $second $first 2>/dev/null
    true
' _ "$source" "$build" "$work"

# "0x... "Dorvane": (...)  WxH+X+Y  +ABSX+ABSY": the size, then the place on the screen.
line=$(cat "$work/box.txt")
if [ -z "$line" ]; then
    echo "no question box on the screen:"; cat "$work/tree.txt"; cat "$work/second.log"; exit 1
fi
IFS='x' read -r w h <<<"$(echo "$line" | grep -oE '[0-9]+x[0-9]+\+' | head -n 1 | tr -d '+')"
IFS='+' read -r _ x y <<<"$(echo "$line" | grep -oE '\+-?[0-9]+\+-?[0-9]+$')"
# The box's caption bar (dark blue) and its face (grey), where the main window behind would show
# its pink band.
pixels=$(python3 "$source/app/shell/tests/xwd_to_png.py" "$work/shot.xwd" "$build/artefacts/mesk5_ward_in_use.png" \
         "$((x + w / 2)),$((y + 8))" "$((x + 6)),$((y + h - 6))") || exit 1
echo "$pixels"
read -r _ r g b <<<"$(echo "$pixels" | sed -n 1p)"
[ "$b" -gt 80 ] && [ "$r" -lt 60 ] || { echo "the box's caption is not on top"; exit 1; }
read -r _ r g b <<<"$(echo "$pixels" | sed -n 2p)"
[ "$((r - b))" -lt 30 ] || { echo "the box's face is covered"; exit 1; }
echo "the question shows above the main window at ${w}x${h}+${x}+${y}"
