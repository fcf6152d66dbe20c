#!/usr/bin/env bash
# scripts/start.sh on a damaged settings file, on a virtual screen with a window manager: the
# program reports the damage in a message box, the damaged file stays aside, and the next start
# opens the roster of the data folder the damaged file named (not a new default one), or, where
# the damaged file no longer names it, starts as at a first start. Cases: text after the file's
# end, the file cut to half its length, and cut before its data folder's line.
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

for damage in appended half cut-before-the-folder; do
    case_dir="$work/$damage"
    mkdir -p "$case_dir"
    store="$case_dir/Registry.json"
    cp "$work/whole.json" "$store"
    case $damage in
    appended) echo '{"left": "over"' >>"$store" ;;
    half) truncate -s $(($(stat -c %s "$store") / 2)) "$store" ;;
    cut-before-the-folder) truncate -s "$(grep -b '"name": "DataFolder"' "$store" | cut -d: -f1)" "$store" ;;
    esac
    expected="$mine"
    [ "$damage" = cut-before-the-folder ] && expected="$case_dir/Data"
    export DORVANE_REGISTRY="$store" DORVANE_DATA="$case_dir/Data"
    bash "$source/testing/virtual_screen.sh" --window-manager --size 1280x900x24 bash -c '
        # A group of its own, ended as a whole: the script runs the program as a child or in its place.
        setsid bash "$1/scripts/start.sh" "$2" >"$3/start.log" 2>&1 &
        pid=$!
        # A shown window named so, waited for; xdotool fails when a window it walks past goes
        # meanwhile, and then looks again.
        find() {
            local found
            until found=$(xdotool search --sync --onlyvisible --name "$1" 2>/dev/null); do
                kill -0 $pid 2>/dev/null || return 1
                sleep 0.2
            done
            echo "$found" | head -n 1
        }
        # The report comes first, before any window of the program; Enter answers it.
        box=$(find "^Dorvane$") && xdotool windowactivate --sync "$box" key Return && echo reported >"$3/reported"
        # Then the roster window of a ward and month.
        roster=$(find "年[0-9]+月$") && xdotool getwindowname "$roster" >"$3/caption"
        kill -KILL -- -$pid 2>/dev/null
        wait $pid 2>/dev/null
        true
    ' _ "$source" "$build" "$case_dir"
    [ -f "$case_dir/reported" ] || { cat "$case_dir/start.log"; fail "$damage: no report"; }
    [ -s "$case_dir/caption" ] || { cat "$case_dir/start.log"; fail "$damage: no roster window"; }
    ls "$store".damaged-* >/dev/null 2>&1 || fail "$damage: the damaged file was not kept aside"
    grep -q "\"text\": \"$expected\"" "$store" || { cat "$store"; fail "$damage: the settings do not name $expected"; }
    if [ "$expected" = "$mine" ]; then
        [ ! -e "$case_dir/Data" ] || fail "$damage: a new default data folder was made"
    fi
    echo "$damage: reported, kept aside, \"$(cat "$case_dir/caption")\" of $expected"
done
