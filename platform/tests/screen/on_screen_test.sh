#!/usr/bin/env bash
# Runs the on-screen window tests on a virtual X display; the screens of failing checks are kept
# in ARTEFACTS. Usage: on_screen_test.sh TESTPROGRAM ARTEFACTS. Exit 77 (skipped) without Xvfb.
set -uo pipefail
export QT_QPA_PLATFORM=xcb SCREEN_TEST_ARTEFACTS="$2"
export LSAN_OPTIONS="detect_leaks=0"
# The X server picks a free display itself, so that two runs starting at once never share one.
exec bash "$(dirname "$0")/../../../testing/virtual_screen.sh" --size 1280x900x24 "$1" --gtest_brief=1
