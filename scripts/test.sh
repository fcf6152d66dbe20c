#!/usr/bin/env bash
# Installs what the build needs (Debian 12, as root or with sudo), builds a sanitized
# configuration and runs every test, then an optimised one and runs the tests that depend on
# timing and the reuse of memory. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgtest-dev libgmock-dev
          fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk ccache libssl-dev
          poppler-utils qt6-qpa-plugins xvfb x11-utils x11-apps openbox xdotool imagemagick
          dbus-daemon python3 libx11-dev)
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

build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DVANTOR_SANITIZE=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The optimised build without the sanitizers frees and reuses memory at once and runs threads at
# full speed, which the sanitized build hides. It runs the tests where that matters: the
# platform's windows and threads, the engine core and the engines, the file tests with several
# processes, and the tests on a virtual screen, where the program answers before the screen is
# looked at again. RELEASE_TESTS=all runs every test there too.
release="${RELEASE_BUILD_DIR:-build-release}"
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ "${RELEASE_TESTS:-}" = all ]; then
    cmake --build "$release"
    ctest --test-dir "$release" --output-on-failure -j "$(nproc)"
else
    optimised=(platform_tests engine_tests search_tests model_tests service_tests)
    # What the tests named on_screen and window_manager run: their programs, and the program
    # with its modules and data that the start tests start.
    on_screen=(platform_screen_tests platform_wm_tests controls_wm_tests paper_wm_tests roster_wm_tests
               autoschedule_wm_tests mesk5_program)
    cmake --build "$release" --target "${optimised[@]}" "${on_screen[@]}"
    ctest --test-dir "$release" --output-on-failure -j "$(nproc)" \
        -R "^($(IFS='|'; echo "${optimised[*]}"))\$|on_screen|window_manager"
fi

# Each file on its own includes what it uses; the batches and precompiled headers above hide it.
# The check compiles every file alone, some 70 processor-minutes: it runs where there are cores
# for it (or CHECK_INCLUDES=1 asks for it), so that a small machine still ends in time.
if [ "${CHECK_INCLUDES:-}" = 1 ] || { [ "${CHECK_INCLUDES:-}" != 0 ] && [ "$(nproc)" -ge 6 ]; }; then
    bash scripts/check_includes.sh
else
    echo "check_includes: skipped on $(nproc) cores; CHECK_INCLUDES=1 runs it"
fi
