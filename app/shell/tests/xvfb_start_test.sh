#!/usr/bin/env bash
# The program as a new user starts it (scripts/start.sh: the data folder made by the installer
# from the default data, then mesk5) on a virtual screen: its first window is the roster frame
# with the first ward and this month in its caption, painted with an active caption and the
# ward's roster. The screenshot is kept in artefacts/.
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

# The first ward's name, once the installer has made the data folder.
ward_name() {
    iconv -f UTF-16LE -t UTF-8 "$DORVANE_DATA/common/Sections.xml" 2>/dev/null |
        sed -n 's/.*<Name DataID="[-0-9]*" ItemID="1">\(.*\)<\/Name>.*/\1/p' | head -n 1
}
# The caption of the first ward's frame in MONTH, as far as it is known yet.
caption_of() {
    local ward
    ward=$(ward_name)
    echo "${ward:-(the first ward)} $1"
}
# The frame's line of the window tree, "0x... "CAPTION": (...)  WxH+X+Y  +X+Y", for a caption of
# the first ward and MONTH ("YYYY年M月").
frame_line() {
    local ward
    ward=$(ward_name)
    [ -n "$ward" ] && xwininfo -root -tree 2>/dev/null | grep -m 1 -F "\"$ward $1\""
}
# Whether the frame shows painted: its caption bar a dark blue, and its client the ward's roster,
# not the pink band of a window without a ward. Keeps the line, the screenshot and the pixels read
# in $work.
painted() {
    local line geometry w h x y pixels r g b
    line=$(frame_line "$1") || return 1
    # The frame's place on the screen, "WxH+X+Y".
    geometry=$(echo "$line" | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -n 1)
    IFS='x+' read -r w h x y <<<"$geometry"
    pixels=$(screen_colours "$work/shot.xwd" "$((x + w - 80)),$((y + 10))" "$((x + w / 2)),$((y + h / 2))") ||
        return 1
    echo "$line" >"$work/frame.txt"
    echo "$pixels" >"$work/pixels.txt"
    read -r _ r g b <<<"$(echo "$pixels" | sed -n 1p)"
    [ "$b" -gt 80 ] && [ "$r" -lt 60 ] || return 1
    read -r _ r g b <<<"$(echo "$pixels" | sed -n 2p)"
    ! { [ "$r" -ge 244 ] && [ "$r" -le 251 ] && [ "$g" -ge 133 ] && [ "$g" -le 214 ] && [ "$b" -ge 142 ] &&
        [ "$b" -le 217 ]; }
}
# On the screen: starts the program through the script and waits for its frame of MONTH to show
# painted; NAME names the screen's picture when that does not come.
on_screen() {
    source "$SCREEN_TOOLS"
    local source=$1 build=$2 work=$3 month=$4 name=$5 status=1
    bash "$source/scripts/start.sh" "$build" >"$work/start.log" 2>&1 &
    local pid=$!
    starting() { frame_line "$month" >/dev/null || ! screen_ours "$pid"; }
    if screen_wait 180 "a window \"$(caption_of "$month")\"" "$name" starting; then
        if ! frame_line "$month" >/dev/null; then
            echo "the program ended without a window \"$(caption_of "$month")\""
            screen_show "$name"
        elif screen_wait 60 "the window \"$(caption_of "$month")\" painted" "$name" painted "$month"; then
            status=0
        fi
    fi
    xwininfo -root -tree >"$work/tree.txt" 2>&1
    screen_end "$pid"
    return $status
}
export -f ward_name caption_of frame_line painted on_screen

show() {
    rm -f "$work/frame.txt" "$work/pixels.txt" "$work/shot.xwd"
    bash "$source/testing/virtual_screen.sh" --size 1280x900x24 --artefacts "$build/artefacts" \
        bash -c 'on_screen "$@"' _ "$source" "$build" "$work" "$1" "$2"
}

month="$(date +%Y)年$(date +%-m)月"
waited=yes
show "$month" mesk5_xvfb_start_waited || waited=no
caption="$(ward_name) $month"
if [ ! -s "$work/frame.txt" ]; then
    echo "no window \"$caption\" on the screen:"; cat "$work/tree.txt" "$work/start.log"; exit 1
fi
python3 "$source/testing/xwd_to_png.py" "$work/shot.xwd" "$build/artefacts/mesk5_xvfb_start.png" >/dev/null || exit 1
cat "$work/pixels.txt"
read -r _ r g b <<<"$(sed -n 1p "$work/pixels.txt")"
[ "$b" -gt 80 ] && [ "$r" -lt 60 ] || { echo "the caption bar is not the active caption's blue"; exit 1; }
read -r _ r g b <<<"$(sed -n 2p "$work/pixels.txt")"
if [ "$r" -ge 244 ] && [ "$r" -le 251 ] && [ "$g" -ge 133 ] && [ "$g" -le 214 ] && [ "$b" -ge 142 ] && [ "$b" -le 217 ]; then
    echo "the client area shows no roster"; exit 1
fi
[ "$waited" = yes ] || { echo "the screen did not show what it should in time"; exit 1; }
echo "shown: \"$caption\" at $(grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' "$work/frame.txt" | head -n 1)"

# The program was started without arguments, so that it keeps the ward and month it ends on: the
# settings name the ward it opened. A later start opens what they name, here the next month.
grep -q '"name": "OpenSection"' "$DORVANE_REGISTRY" || { echo "the settings name no ward to open"; exit 1; }
wardId=$(iconv -f UTF-16LE -t UTF-8 "$work/Data/common/Sections.xml" |
         sed -n 's/.*<Section DataID="[0-9]*" ItemID="\([0-9]*\)">.*/\1/p' | head -n 1)
next=$(date -d "$(date +%Y-%m-15) next month" +%Y%m%d)
"$build/bin/ristow" install --data-folder "$work/Data" --setup "$build/Setup" \
    --open-section "$wardId" --open-date "$next" >/dev/null || { echo "ristow cannot name the ward"; exit 1; }
month="$(date -d "$next" +%Y)年$(date -d "$next" +%-m)月"
caption="$(ward_name) $month"
show "$month" mesk5_xvfb_later_start_waited || {
    echo "the later start shows no window \"$caption\" painted:"; cat "$work/tree.txt" "$work/start.log"; exit 1; }
echo "a later start showed \"$caption\""
