#!/usr/bin/env bash
# Fuzzes the archive readers with libFuzzer (clang). Usage: scripts/fuzz.sh [seconds]
# New inputs go to build-fuzz/corpus; copy any crash file into core/model/tests/corpus so the
# ordinary tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q 'install ok installed' ||
    { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-14-dev; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVANTOR_SANITIZE=ON -DVANTOR_FUZZ=ON
cmake --build build-fuzz --target archive_fuzz
mkdir -p build-fuzz/corpus build-fuzz/crashes
cp -n core/model/tests/corpus/* build-fuzz/corpus/ 2>/dev/null || true
export LSAN_OPTIONS="suppressions=$PWD/testing/lsan.supp"
build-fuzz/bin/archive_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix=build-fuzz/crashes/ -fork=4 build-fuzz/corpus
