#!/usr/bin/env bash
# Starts the program on a Debian 12 desktop: installs what is missing (as root or with sudo),
# builds the optimised program with its modules in build-release/ (apart from the tests'
# sanitized build), makes the user's data folder from the three-shift default data when there
# is none, and starts it (scripts/start.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgtest-dev libgmock-dev
          fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk ccache libssl-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build="${RELEASE_DIR:-build-release}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_SANITIZE=OFF >/dev/null
cmake --build "$build" --target mesk5_program
exec bash scripts/start.sh "$build"
