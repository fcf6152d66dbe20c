#!/usr/bin/env bash
# Runs the on-screen window tests on a virtual X display; the screens of failing checks are kept
# in ARTEFACTS. Usage: on_screen_test.sh TESTPROGRAM ARTEFACTS. Exit 77 (skipped) without Xvfb.
set -uo pipefail
export QT_QPA_PLATFORM=xcb
export LSAN_OPTIONS="detect_leaks=0"
exec bash "$(dirname "$0")/../../../testing/virtual_screen.sh" --size 1280x900x24 --artefacts "$2" \
    "$1" --gtest_brief=1
