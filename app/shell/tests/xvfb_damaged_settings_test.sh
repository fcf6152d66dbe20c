#!/usr/bin/env bash
# scripts/start.sh on a damaged settings file, on a virtual screen with a window manager: the
# program reports the damage in a message box, the damaged file stays aside, and the roster
# window then opens on the data folder the damaged file or the copy of the last whole settings
# still names (not a new default one), or, where nothing names one that exists, on a new data
# folder made as at a first start, which a second message names. Cases: text after the file's
# end, the file cut to half its length, cut before its data folder's line, damaged in its middle
# while still ending in "}" and naming a data folder that is not there, empty and zero-filled
# with the copy of the last whole settings beside it, and random without one. Whole settings
# whose data folder was deleted, or that name a folder holding no common folder, go the same way
# as the last ones, with nothing set aside and nothing made in the folder they named.
# Usage: xvfb_damaged_settings_test.sh BUILDFOLDER SOURCEFOLDER. Exit 77 (skipped) without
# Xvfb, openbox or xdotool.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="detect_leaks=0"
unset QT_QPA_PLATFORM
fail() { echo "$*"; exit 1; }

# The user's own data folder, away from the default one, named by whole settings.
mine="$work/My Data"
DORVANE_REGISTRY="$work/whole.json" "$build/bin/ristow" install --data-folder "$mine" --duty-type 3 \
    --setup "$build/Setup" >/dev/null || fail "ristow failed"
# Settings as the program leaves them: a window placement beside the ward and month.
ward=$(iconv -f UTF-16LE -t UTF-8 "$mine/common/Sections.xml" |
       sed -n 's/.*<Section DataID="[0-9]*" ItemID="\([0-9]*\)">.*/\1/p' | head -n 1)
DORVANE_REGISTRY="$work/whole.json" "$build/bin/ristow" install --data-folder "$mine" --setup "$build/Setup" \
    --open-section "$ward" --open-date "$(date +%Y%m%d)" >/dev/null || fail "ristow failed"

# On the screen: starts the program through the script and answers every message box with Enter
# until the roster window of a ward and month shows, at most three minutes; keeps the number of
# boxes and the window's caption in CASE_DIR. NAME names the screen's picture when something does
# not come.
on_screen() {
    source "$SCREEN_TOOLS"
    local source=$1 build=$2 case_dir=$3 name=$4 status=1 boxes=0 end=$((SECONDS + 180)) roster box box_pid
    # A group of its own, ended as a whole: the script runs the program as a child or in its place.
    setsid bash "$source/scripts/start.sh" "$build" >"$case_dir/start.log" 2>&1 &
    local pid=$!
    # xdotool fails when a window it walks past goes meanwhile; the next look finds it again.
    roster_window() { xdotool search --onlyvisible --name "年[0-9]+月$" 2>/dev/null | head -n 1; }
    # A message box (as wide as its paths), neither the splash picture nor the roster window.
    message_box() { screen_window "^Dorvane$" -lt 200; }
    next_step() { [ -n "$(roster_window)" ] || message_box >/dev/null || ! screen_ours "$pid"; }
    # The box answered is gone when its id names no window, or names another process's window:
    # the program the start script runs again gets the ids of the one that ended, its first box
    # the id of the box answered. A box whose process has ended is gone too.
    box_gone() {
        xdotool getwindowname "$box" >/dev/null 2>&1 || return 0
        kill -0 "$box_pid" 2>/dev/null || return 0
        [ "$(xdotool getwindowpid "$box" 2>/dev/null)" != "$box_pid" ]
    }
    while screen_wait $((end > SECONDS ? end - SECONDS : 0)) "a message box or the roster window" "$name" next_step; do
        roster=$(roster_window)
        if [ -n "$roster" ]; then
            xdotool getwindowname "$roster" >"$case_dir/caption"
            status=0
            break
        fi
        if ! box=$(message_box); then
            screen_ours "$pid" && continue
            echo "the start ended without the roster window"
            screen_show "$name"
            break
        fi
        # The program's own process id on its window tells this box from the next one's.
        box_pid=$(xdotool getwindowpid "$box" 2>/dev/null) || box_pid=
        if [ -z "$box_pid" ]; then
            xdotool getwindowname "$box" >/dev/null 2>&1 || continue
            echo "the message box $box names no process"
            screen_show "$name"
            break
        fi
        if timeout -k 2 20 xdotool windowactivate --sync "$box" key Return 2>/dev/null; then
            boxes=$((boxes + 1))
            screen_wait 60 "the answered message box to close" "$name" box_gone || break
        elif [ "$SECONDS" -ge "$end" ]; then
            echo "the message box could not be answered"
            screen_show "$name"
            break
        fi
    done
    echo $boxes >"$case_dir/boxes"
    screen_ours "$pid" && kill -KILL -- -"$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return $status
}
export -f on_screen

for damage in appended half cut-before-the-folder middle-gone-folder empty-with-copy zeros-with-copy random \
    whole-deleted-folder whole-no-data-folder; do
    case_dir="$work/$damage"
    mkdir -p "$case_dir"
    store="$case_dir/Registry.json"
    cp "$work/whole.json" "$store"
    expected="$case_dir/Data"
    case $damage in
    appended) echo '{"left": "over"' >>"$store"; expected="$mine" ;;
    half) truncate -s $(($(stat -c %s "$store") / 2)) "$store"; expected="$mine" ;;
    cut-before-the-folder) truncate -s "$(grep -b '"name": "DataFolder"' "$store" | cut -d: -f1)" "$store" ;;
    middle-gone-folder)
        sed -i -e "s|\"text\": \"$mine\"|\"text\": \"$work/gone\"|" -e '0,/"keys": \[/s//"keys": [ ]]/' "$store"
        [ "$(tail -n 1 "$store")" = "}" ] || fail "$damage: the file does not end in }" ;;
    empty-with-copy) : >"$store"; cp "$work/whole.json.last-good" "$store.last-good"; expected="$mine" ;;
    zeros-with-copy)
        head -c 4096 /dev/zero >"$store"; cp "$work/whole.json.last-good" "$store.last-good"; expected="$mine" ;;
    random) head -c 4096 /dev/urandom >"$store" ;;
    whole-deleted-folder)
        cp -r "$mine" "$case_dir/Deleted Data"
        sed -i "s|\"text\": \"$mine\"|\"text\": \"$case_dir/Deleted Data\"|" "$store"
        rm -rf "$case_dir/Deleted Data" ;;
    whole-no-data-folder)
        mkdir -p "$case_dir/Plain Folder"
        echo "a note" >"$case_dir/Plain Folder/note.txt"
        sed -i "s|\"text\": \"$mine\"|\"text\": \"$case_dir/Plain Folder\"|" "$store" ;;
    esac
    # A new data folder is named in a second message.
    boxes_expected=1
    [ "$expected" = "$mine" ] || boxes_expected=2
    export DORVANE_REGISTRY="$store" DORVANE_DATA="$case_dir/Data"
    waited=yes
    bash "$source/testing/virtual_screen.sh" --window-manager --size 1280x900x24 --artefacts "$build/artefacts" \
        bash -c 'on_screen "$@"' _ "$source" "$build" "$case_dir" "damaged_settings_$damage" || waited=no
    [ "$waited" = yes ] || { cat "$case_dir/start.log"; fail "$damage: no roster window"; }
    [ "$(cat "$case_dir/boxes")" = "$boxes_expected" ] ||
        { cat "$case_dir/start.log"; fail "$damage: $(cat "$case_dir/boxes") message boxes, not $boxes_expected"; }
    [ -s "$case_dir/caption" ] || { cat "$case_dir/start.log"; fail "$damage: no roster window"; }
    if [ "${damage#whole-}" != "$damage" ]; then
        ! ls "$store".damaged-* >/dev/null 2>&1 || fail "$damage: whole settings were set aside"
        aside="nothing set aside"
    else
        ls "$store".damaged-* >/dev/null 2>&1 || fail "$damage: the damaged file was not kept aside"
        aside="kept aside"
    fi
    grep -q "\"text\": \"$expected\"" "$store" || { cat "$store"; fail "$damage: the settings do not name $expected"; }
    if [ "$damage" = whole-no-data-folder ]; then
        [ "$(ls -A "$case_dir/Plain Folder")" = note.txt ] ||
            fail "$damage: something was made in the folder the settings named: $(ls -A "$case_dir/Plain Folder")"
    fi
    if [ "$expected" = "$mine" ]; then
        [ ! -e "$case_dir/Data" ] || fail "$damage: a new default data folder was made"
    fi
    echo "$damage: reported in $(cat "$case_dir/boxes") message(s), $aside, \"$(cat "$case_dir/caption")\" of $expected"
done
