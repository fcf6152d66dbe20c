#!/usr/bin/env bash
# The README's commands build what the package installs: the target scripts/run.sh builds (the
# README's run command) and the target of the README's package recipe each make every file and
# folder the install rules take from the build folder, so cpack never misses one and the program
# started by run.sh has every module the package ships.
# Usage: recipe_test.sh BUILDFOLDER SOURCEFOLDER. Exit 77 (skipped) outside a Ninja build.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
fail() { echo "$*"; exit 1; }
[ -f "$build/build.ninja" ] && command -v ninja >/dev/null || { echo "skipped: not a Ninja build"; exit 77; }

grep -q '^    bash scripts/run.sh$' "$source/README.md" || fail "the README's run command is not scripts/run.sh"
run_target=$(sed -n 's/^cmake --build "\$build" --target \([A-Za-z0-9_]*\)$/\1/p' "$source/scripts/run.sh")
recipe_target=$(sed -n '/^## Debian package/,/^## /s/^    cmake --build build-release --target \([A-Za-z0-9_]*\)$/\1/p' \
                "$source/README.md")
[ -n "$run_target" ] || fail "scripts/run.sh builds no target"
[ -n "$recipe_target" ] || fail "the README's package recipe builds no target"
grep -q '^    (cd build-release && cpack -G DEB)$' "$source/README.md" || fail "the README's recipe makes no package"

# The build folder's files and folders the install rules copy.
installed=$(find "$build" -name cmake_install.cmake -print0 | xargs -0 cat | grep -zo 'file(INSTALL[^)]*)' |
            tr '\0' '\n' | grep -o "\"$build/[^\"]*\"" | tr -d '"' | sed 's:/$::' | sort -u)
[ -n "$installed" ] || fail "no install rule takes anything from the build folder"

for target in $(printf '%s\n' "$run_target" "$recipe_target" | sort -u); do
    # Every command that building the target runs: a file it links or a folder it writes is named there.
    commands=$(ninja -C "$build" -t commands "$target") || fail "ninja knows no target $target"
    missing=()
    while read -r path; do
        relative=${path#"$build"/}
        grep -qF -e "-o $relative " -e "$path" <<<"$commands" || missing+=("$relative")
    done <<<"$installed"
    [ ${#missing[@]} -eq 0 ] || fail "the package installs what $target does not build: ${missing[*]}"
done
echo "$run_target and $recipe_target build all $(wc -l <<<"$installed") installed files and folders"
