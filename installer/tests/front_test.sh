#!/usr/bin/env bash
# The command-line front as a set-up script runs it, on temporary folders with a private
# settings store and the setup files the build made.
# Usage: front_test.sh BINFOLDER SETUPFOLDER
set -uo pipefail
bin="$1"
setup="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DORVANE_REGISTRY="$work/store/Registry.json"
failures=0
passes=0

# run NAME EXPECTED-STATUS COMMAND...: runs the front, keeping its output in $out.
run() {
    local name="$1" expected="$2"
    shift 2
    out=$("$bin/ristow" "$@" 2>&1)
    local status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL $name: status $status, expected $expected"; echo "$out"; failures=$((failures + 1))
        return 1
    fi
    return 0
}
check() { # NAME CONDITION...
    local name="$1"
    shift
    if "$@"; then passes=$((passes + 1)); else echo "FAIL $name"; echo "$out"; failures=$((failures + 1)); fi
}
says() { grep -q -- "$1" <<<"$out"; }

run "install three-shift" 0 install --data-folder "$work/inst/病棟データ" --duty-type 3 --setup "$setup"
check "the data set lands at the data folder" test -f "$work/inst/病棟データ/common/Hospital.xml"
check "it is the three-shift set" grep -q "準夜" <(iconv -f UTF-16 -t UTF-8 "$work/inst/病棟データ/common/Duties.xml")
check "the sample lands beside it" test -d "$work/inst/サンプル/サンプル病棟"
check "the setup files are not left behind" test ! -e "$work/inst/Setup"
check "the front says it is done" says "install: 完了"

run "install again" 0 install --setup "$setup"
check "an existing data folder is left alone" says "既にあります"

run "duty type 1" 2 install --data-folder "$work/other/Data" --duty-type 1 --setup "$setup"
check "nothing is made for a wrong duty type" test ! -e "$work/other"

run "no setup files" 1 install --data-folder "$work/bare/Data" --duty-type 2
check "the missing set is named" says "コピー元のフォルダがありません"
check "nothing is copied without setup files" test ! -e "$work/bare/Data"

run "trial" 0 trial-install --data-folder "$work/trial/お試し" --setup "$setup"
check "the sample is the trial's data folder" test -d "$work/trial/お試し/サンプル病棟"

run "update" 0 update-install --update-folder "$work/inst/病棟データ" --data-folder "$work/new/Data" --setup "$setup"
check "the old data folder is carried over" cmp -s "$work/inst/病棟データ/common/Staffs.xml" "$work/new/Data/common/Staffs.xml"
check "the new sample lies beside the new data folder" test -d "$work/new/サンプルA/サンプル病棟"
run "commit" 0 update-commit
check "the new sample takes its name" test -d "$work/new/サンプル/サンプル病棟"
check "the user's old sample is kept" test -d "$work/inst/サンプル_$(date +%Y%m%d)/サンプル病棟"
check "the new sample replaces it" test -d "$work/inst/サンプル/サンプル病棟"

run "a folder that cannot be written" 1 install --data-folder /proc/ristow-front-test/Data --duty-type 2 --setup "$setup"
check "the front says why" says "/proc/ristow-front-test"

run "unknown action" 2 remove

# The ward and date the program opens at its next start, as it keeps them itself: a DWORD each,
# the date packed as year, month and day from the top byte down.
run "the ward to open" 0 install --data-folder "$work/inst/病棟データ" --open-section 101 --open-date 20270105 --setup "$setup"
number_of() { grep -A3 "\"name\": \"$1\"" "$DORVANE_REGISTRY" | sed -n 's/.*"number": \([0-9]*\).*/\1/p' | head -n 1; }
check "the ward is written" test "$(number_of OpenSection)" = 101
check "the date is written packed" test "$(number_of OpenDate)" = $(((2027 << 16) | (1 << 8) | 5))
run "a date that is none" 2 install --open-section 101 --open-date 20270230 --setup "$setup"
run "a ward without its date" 2 install --open-section 101 --setup "$setup"
run "a ward that is no number" 2 install --open-section 1x --open-date 20270105 --setup "$setup"
check "a refused command line writes nothing" test "$(number_of OpenDate)" = $(((2027 << 16) | (1 << 8) | 5))

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
