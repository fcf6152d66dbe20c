#!/usr/bin/env bash
# The Debian package of a built tree: what it holds, and the installed layout at work once
# unpacked into a root of its own (the libraries found beside the programs, the first start's
# data folder made by the installed launcher's installer step). Its removal touches no user's
# data: the package holds nothing under a home or /var.
# Usage: package_test.sh BUILDFOLDER. Exit 77 (skipped) without cpack or dpkg-deb.
set -uo pipefail
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb ldd readelf file; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/dorvane_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package made"
dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents.txt"
for path in ./usr/bin/dorvane ./usr/lib/dorvane/start.sh ./usr/lib/dorvane/bin/mesk5 ./usr/lib/dorvane/bin/ristow \
            ./usr/lib/dorvane/bin/libSchedule.so ./usr/lib/dorvane/bin/libRistow.so ./usr/lib/dorvane/bin/Kornat.so \
            ./usr/lib/dorvane/bin/Lupica.so ./usr/lib/dorvane/bin/Zennor.so ./usr/lib/dorvane/bin/DayTotal.so \
            ./usr/lib/dorvane/bin/help/index.html ./usr/lib/dorvane/Setup/サンプル/common/Sections.xml \
            "./usr/lib/dorvane/Setup/DefaultData/３交代/Data/common/Sections.xml" \
            ./usr/share/applications/dorvane.desktop ./usr/share/icons/hicolor/scalable/apps/dorvane.svg; do
    grep -qxF "$path" "$work/contents.txt" || fail "missing from the package: $path"
done
outside=$(grep -v '^\./usr/' "$work/contents.txt" | grep -v '^\./$' || true)
[ -z "$outside" ] || fail "the package installs outside /usr: $outside"
grep -q 'Test\|testmodules\|_tests$' "$work/contents.txt" && fail "the package holds test files"
dpkg-deb -f "$deb" Depends | grep -q 'qt6-qpa-plugins' || fail "no dependency on the window system plug-in"
# What the package recommends pulls in nothing further through recommends of its own.
for recommended in $(dpkg-deb -f "$deb" Recommends | tr ',' ' '); do
    own=$(apt-cache show --no-all-versions "$recommended" 2>/dev/null | sed -n 's/^Recommends: //p')
    [ -z "$own" ] || fail "the recommended $recommended recommends $own in turn"
done
for script in preinst postinst prerm postrm; do
    dpkg-deb --info "$deb" "$script" >/dev/null 2>&1 && fail "the package runs a $script script"
done

# Unpacked into a root of its own, the programs find their libraries beside them.
root="$work/root"
dpkg-deb -x "$deb" "$root"
for program in mesk5 ristow; do
    missing=$(ldd "$root/usr/lib/dorvane/bin/$program" | grep 'not found' || true)
    [ -z "$missing" ] || fail "$program lacks: $missing"
done
# Nothing installed looks for libraries in the folder the package was built in.
while read -r file; do
    file -b "$file" | grep -q '^ELF' || continue
    runpath=$(readelf -d "$file" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p')
    [ -z "$runpath" ] || [ "$runpath" = '$ORIGIN' ] || fail "$(basename "$file") looks for libraries in $runpath"
done < <(find "$root/usr" -type f)
grep -q '^Exec=dorvane$' "$root/usr/share/applications/dorvane.desktop" || fail "the desktop entry starts no dorvane"
grep -q 'start.sh /usr/lib/dorvane' "$root/usr/bin/dorvane" || fail "the launcher does not start the installed program"

# The first start's installer step, run from the unpacked tree as the launcher runs it.
export DORVANE_REGISTRY="$work/home/.config/Dorvane/Registry.json" DORVANE_DATA="$work/home/Data"
mkdir -p "$work/home"
"$root/usr/lib/dorvane/bin/ristow" install --data-folder "$DORVANE_DATA" --duty-type 3 \
    --setup "$root/usr/lib/dorvane/Setup" >"$work/ristow.log" 2>&1 || { cat "$work/ristow.log"; fail "ristow failed"; }
[ -f "$DORVANE_DATA/common/Sections.xml" ] || fail "no data folder made"
echo "package: $(basename "$deb"), $(wc -l <"$work/contents.txt") entries"
