#!/usr/bin/env bash
# Starts the program of a build folder (its bin/ and Setup/): makes the user's data folder from
# the three-shift default data through the installer when there are no settings yet, or when the
# program found none it could open, then starts mesk5. The first start opens the data folder's first ward in this month;
# later starts open the ward and month used last, which the program keeps when it ends.
# Usage: scripts/start.sh BUILDFOLDER. DORVANE_REGISTRY and DORVANE_DATA choose another settings
# file and data folder.
set -euo pipefail
build="${1:?usage: start.sh BUILDFOLDER}"
bin="$build/bin"

# The settings store the program reads (see "Settings" in the README).
store="${DORVANE_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/Dorvane/Registry.json}"
data="${DORVANE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/Dorvane/Data}"
# The program's exit status when the settings gave it no data folder to open (a damaged file moved
# aside included).
settings_set_aside=3

# The data folder a settings file names, read from its text, so that a damaged file still tells it.
folder_in() {
    [ -f "$1" ] || return 0
    grep -A2 '"name": "DataFolder"' "$1" | sed -n 's/.*"text": "\(.*\)",\{0,1\}$/\1/p' | head -n 1 || true
}
usable() { [ -n "$1" ] && [ -d "$1/common" ]; }

# Makes the settings name a data folder and a ward to open, as a first start needs them. Settings
# that are there but name no data folder to open, damaged or not (an empty file too), the program
# meets first: it reports a damaged file and opens again the data folder the damaged file or the
# copy of the last whole settings still names, or else ends so that this is run again with
# "again", as at a first start; the next start then says which new data folder it opened.
prepare() {
    local stored folder="$data" made=
    stored=$(folder_in "$store")
    if [ "${1:-}" != again ] && [ -e "$store" ] &&
        { [ ! -s "$store" ] || [ "$(tail -n 1 "$store")" != "}" ] || ! usable "$stored"; }; then
        return 1
    fi
    if ! usable "$stored"; then
        mkdir -p "$(dirname "$folder")"
        # The installer makes the folder where there is none and leaves an existing one alone.
        DORVANE_REGISTRY="$store" "$bin/ristow" install --data-folder "$folder" --duty-type 3 --setup "$build/Setup"
        stored="$folder"
        made=1
    fi
    # Started before, or the ward taken back with its data folder: the program opens it by itself.
    if [ -z "$made" ] && [ -f "$store" ] && grep -q '"name": "OpenSection"' "$store"; then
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

prepare || true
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
    # The program has said why it found no data folder: the settings begin as at a first start.
    prepare again
    exec env DORVANE_REGISTRY="$store" "$bin/mesk5"
fi
exit "$status"
