#!/usr/bin/env bash
# The program as a new user starts it (scripts/start.sh: the data folder made by the installer
# from the default data, then mesk5) on a virtual screen: its first window is the roster frame
# with the first ward and this month in its caption. The screenshot is kept in artefacts/.
# Usage: xvfb_start_test.sh BUILDFOLDER SOURCEFOLDER. Exit 77 (skipped) without Xvfb.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
for tool in Xvfb xwininfo xwd python3; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artefacts"
export DORVANE_REGISTRY="$work/Registry.json" DORVANE_DATA="$work/Data"
export LSAN_OPTIONS="detect_leaks=0"
unset QT_QPA_PLATFORM

# Starts the program through the script and keeps the screen's window tree and picture once a
# window with a month in its caption shows (or after two minutes).
show() {
    rm -f "$work/tree.txt" "$work/shot.xwd"
    # The X server picks a free display itself: a number chosen here could be taken meanwhile.
    bash "$source/testing/virtual_screen.sh" --size 1280x900x24 bash -c '
        bash "$1/scripts/start.sh" "$2" >"$3/start.log" 2>&1 &
        pid=$!
        for i in $(seq 1 120); do
            sleep 1
            xwininfo -root -tree >"$3/tree.txt" 2>/dev/null
            grep -q "年[0-9]*月\"" "$3/tree.txt" && break
            kill -0 $pid 2>/dev/null || break
        done
        sleep 1
        xwininfo -root -tree >"$3/tree.txt"
        xwd -root -silent >"$3/shot.xwd"
        kill $pid 2>/dev/null
        wait $pid 2>/dev/null
        true
    ' _ "$source" "$build" "$work"
}

show
ward=$(iconv -f UTF-16LE -t UTF-8 "$work/Data/common/Sections.xml" |
       sed -n 's/.*<Name DataID="[-0-9]*" ItemID="1">\(.*\)<\/Name>.*/\1/p' | head -n 1)
caption="$ward $(date +%Y)年$(date +%-m)月"
line=$(grep -F "\"$caption\"" "$work/tree.txt")
if [ -z "$ward" ] || [ -z "$line" ]; then
    echo "no window \"$caption\" on the screen:"; cat "$work/tree.txt"; cat "$work/start.log"; exit 1
fi
# The frame's place on the screen, "WxH+X+Y"; its caption bar is a dark blue, and its client shows
# the ward's roster, not the pink band of a window without a ward.
geometry=$(echo "$line" | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -n 1)
IFS='x+' read -r w h x y <<<"$geometry"
pixels=$(python3 "$source/app/shell/tests/xwd_to_png.py" "$work/shot.xwd" "$build/artefacts/mesk5_xvfb_start.png" \
         "$((x + w - 80)),$((y + 10))" "$((x + w / 2)),$((y + h / 2))") || exit 1
echo "$pixels"
read -r _ r g b <<<"$(echo "$pixels" | sed -n 1p)"
[ "$b" -gt 80 ] && [ "$r" -lt 60 ] || { echo "the caption bar is not the active caption's blue"; exit 1; }
read -r _ r g b <<<"$(echo "$pixels" | sed -n 2p)"
if [ "$r" -ge 244 ] && [ "$r" -le 251 ] && [ "$g" -ge 133 ] && [ "$g" -le 214 ] && [ "$b" -ge 142 ] && [ "$b" -le 217 ]; then
    echo "the client area shows no roster"; exit 1
fi
echo "shown: \"$caption\" at $geometry"

# The program was started without arguments, so that it keeps the ward and month it ends on: the
# settings name the ward it opened. A later start opens what they name, here the next month.
grep -q '"name": "OpenSection"' "$DORVANE_REGISTRY" || { echo "the settings name no ward to open"; exit 1; }
wardId=$(iconv -f UTF-16LE -t UTF-8 "$work/Data/common/Sections.xml" |
         sed -n 's/.*<Section DataID="[0-9]*" ItemID="\([0-9]*\)">.*/\1/p' | head -n 1)
next=$(date -d "$(date +%Y-%m-15) next month" +%Y%m%d)
"$build/bin/ristow" install --data-folder "$work/Data" --setup "$build/Setup" \
    --open-section "$wardId" --open-date "$next" >/dev/null || { echo "ristow cannot name the ward"; exit 1; }
show
caption="$ward $(date -d "$next" +%Y)年$(date -d "$next" +%-m)月"
grep -qF "\"$caption\"" "$work/tree.txt" || {
    echo "the later start shows no window \"$caption\":"; cat "$work/tree.txt"; cat "$work/start.log"; exit 1; }
echo "a later start showed \"$caption\""
