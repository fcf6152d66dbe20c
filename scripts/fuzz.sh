#!/usr/bin/env bash
# Fuzzes with libFuzzer (clang). Usage: scripts/fuzz.sh [seconds] [archive|descriptor]
# archive: the archive readers, then a load, change and save of the collection an input holds
# (into its own tree and a new memory block, both read back), seeds core/model/tests/corpus;
# descriptor: the module descriptor reader, seeds plugins/common/tests/corpus. New inputs go to
# build-fuzz/corpus-<target>; copy any crash file into the seed folder so the ordinary tests
# replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
target="${2:-archive}"
case "$target" in
    archive) seeds=core/model/tests/corpus ;;
    descriptor) seeds=plugins/common/tests/corpus ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
esac
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q 'install ok installed' ||
    { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-14-dev; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVANTOR_SANITIZE=ON -DVANTOR_FUZZ=ON
cmake --build build-fuzz --target "${target}_fuzz"
mkdir -p "build-fuzz/corpus-$target" build-fuzz/crashes
cp -n "$seeds"/* "build-fuzz/corpus-$target/" 2>/dev/null || true
export LSAN_OPTIONS="suppressions=$PWD/testing/lsan.supp"
"build-fuzz/bin/${target}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix=build-fuzz/crashes/ -fork=4 "build-fuzz/corpus-$target"
