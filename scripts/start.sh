#!/usr/bin/env bash
# Starts the program of a build folder (its bin/ and Setup/): makes the user's data folder from
# the three-shift default data through the installer when the settings store names none that
# exists, then starts mesk5. The first start opens the data folder's first ward in this month;
# later starts open the ward used last.
# Usage: scripts/start.sh BUILDFOLDER. DORVANE_REGISTRY and DORVANE_DATA choose another settings
# file and data folder.
set -euo pipefail
build="${1:?usage: start.sh BUILDFOLDER}"
bin="$build/bin"

# The settings store the program reads (see "Settings" in the README).
store="${DORVANE_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/Dorvane/Registry.json}"
data="${DORVANE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/Dorvane/Data}"

# A stored data folder that still exists is kept; otherwise the installer makes one (and leaves
# an existing folder alone).
stored=""
if [ -f "$store" ]; then
    stored=$(grep -A2 '"name": "DataFolder"' "$store" | sed -n 's/.*"text": "\(.*\)",\{0,1\}$/\1/p' | head -n 1)
fi
if [ -z "$stored" ] || [ ! -d "$stored/common" ]; then
    mkdir -p "$(dirname "$data")"
    DORVANE_REGISTRY="$store" "$bin/ristow" install --data-folder "$data" --duty-type 3 --setup "$build/Setup"
    stored="$data"
fi

# Started before: the program opens the ward used last by itself.
if [ -f "$store" ] && grep -q '"name": "OpenSection"' "$store"; then
    exec env DORVANE_REGISTRY="$store" "$bin/mesk5"
fi
# The first start: the first ward of the data folder, this month.
ward=$(iconv -f UTF-16LE -t UTF-8 "$stored/common/Sections.xml" |
       sed -n 's/.*<Section DataID="[0-9]*" ItemID="\([0-9]*\)">.*/\1/p' | head -n 1)
if [ -z "$ward" ]; then
    exec env DORVANE_REGISTRY="$store" "$bin/mesk5"
fi
exec env DORVANE_REGISTRY="$store" "$bin/mesk5" "-F:$stored" "-S:$ward" "-D:$(date +%Y%m%d)"
