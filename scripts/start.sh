#!/usr/bin/env bash
# Starts the program of a build folder (its bin/ and Setup/): makes the user's data folder from
# the three-shift default data through the installer when the settings store names none that
# exists, then starts mesk5. The first start opens the data folder's first ward in this month;
# later starts open the ward and month used last, which the program keeps when it ends.
# Usage: scripts/start.sh BUILDFOLDER. DORVANE_REGISTRY and DORVANE_DATA choose another settings
# file and data folder.
set -euo pipefail
build="${1:?usage: start.sh BUILDFOLDER}"
bin="$build/bin"

# The settings store the program reads (see "Settings" in the README).
store="${DORVANE_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/Dorvane/Registry.json}"
data="${DORVANE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/Dorvane/Data}"
# The program's exit status when it found the settings file damaged and moved it aside.
settings_set_aside=3

# Makes the settings name a data folder and a ward to open, as a first start needs them; with
# "again", the ward even where the settings name one (a start that failed wrote none that opens).
prepare() {
    # A stored data folder that still exists is kept; otherwise the installer makes one (and
    # leaves an existing folder alone).
    local stored=""
    if [ -f "$store" ]; then
        stored=$(grep -A2 '"name": "DataFolder"' "$store" | sed -n 's/.*"text": "\(.*\)",\{0,1\}$/\1/p' | head -n 1 ||
                 true)
    fi
    if [ -z "$stored" ] || [ ! -d "$stored/common" ]; then
        mkdir -p "$(dirname "$data")"
        # A damaged settings file fails the first try and is moved aside by it; the second writes anew.
        DORVANE_REGISTRY="$store" "$bin/ristow" install --data-folder "$data" --duty-type 3 --setup "$build/Setup" ||
            DORVANE_REGISTRY="$store" "$bin/ristow" install --data-folder "$data" --duty-type 3 --setup "$build/Setup"
        stored="$data"
    fi
    # Started before: the program opens the ward used last by itself.
    if [ "${1:-}" != again ] && [ -f "$store" ] && grep -q '"name": "OpenSection"' "$store"; then
        return 0
    fi
    # The first start: the first ward of the data folder, this month. The program is started
    # without arguments all the same, so that it keeps the ward and month it ends on.
    local ward
    ward=$(iconv -f UTF-16LE -t UTF-8 "$stored/common/Sections.xml" |
           sed -n 's/.*<Section DataID="[0-9]*" ItemID="\([0-9]*\)">.*/\1/p' | head -n 1 || true)
    if [ -n "$ward" ]; then
        DORVANE_REGISTRY="$store" "$bin/ristow" install --data-folder "$stored" --setup "$build/Setup" \
            --open-section "$ward" --open-date "$(date +%Y%m%d)" >/dev/null
    fi
}

prepare
# The program runs as a child, so that its exit status can be read; a signal to this script
# reaches it.
env DORVANE_REGISTRY="$store" "$bin/mesk5" &
child=$!
trap 'kill "$child" 2>/dev/null' TERM INT HUP
status=0
wait "$child" || status=$?
# A trapped signal ends the wait early; the program's own status follows.
while kill -0 "$child" 2>/dev/null; do
    status=0
    wait "$child" || status=$?
done
trap - TERM INT HUP
if [ "$status" -eq "$settings_set_aside" ]; then
    # The program has said where the damaged file went; the settings begin as at a first start.
    prepare again
    exec env DORVANE_REGISTRY="$store" "$bin/mesk5"
fi
exit "$status"
