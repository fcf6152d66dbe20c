#!/usr/bin/env bash
# Fails when a source or header does not include what it uses: the batches and precompiled
# headers of the build would hide it. Compiles each file on its own, syntax only, in a build
# folder of its own (INCLUDES_BUILD_DIR, build-includes by default). Usage:
# scripts/check_includes.sh [JOBS [FILE ...]] (FILE: only these).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${INCLUDES_BUILD_DIR:-build-includes}"
jobs="${1:-$(nproc)}"
shift || true
# Debug, so that what only assertions use counts too.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_UNITY_BUILD=OFF \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
exec python3 scripts/check_includes.py "$build" -j "$jobs" "$@"
