#!/usr/bin/env bash
# Runs the on-screen window tests on a virtual X display; the screens of failing checks are kept
# in ARTEFACTS. Usage: on_screen_test.sh TESTPROGRAM ARTEFACTS. Exit 77 (skipped) without Xvfb.
set -uo pipefail
command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run is not installed"; exit 77; }
export QT_QPA_PLATFORM=xcb SCREEN_TEST_ARTEFACTS="$2"
export LSAN_OPTIONS="detect_leaks=0"
# Away from the server numbers other on-screen tests start from, so that two starting at once
# do not take the same one.
exec xvfb-run -n $((200 + RANDOM % 500)) -a -s "-screen 0 1280x900x24" "$1" --gtest_brief=1
