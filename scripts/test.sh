#!/usr/bin/env bash
# Builds everything and runs every test headless: a private Xvfb, one
# persistent wineserver, one Wine process per test program. Prints CTest's
# summary and exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
bash "$PROJECT_DIR/scripts/setup.sh"

cmake -S "$PROJECT_DIR" -B "$BUILD_DIR" -DBUILD_TESTING=ON >/dev/null
cmake --build "$BUILD_DIR" -j"${QUORVEX_BUILD_JOBS:-$(nproc)}"

start_xvfb 1024x768
cleanup() { wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
wineserver -k 2>/dev/null || true
# Drive Q: on a folder of the build, for the drive tests: Wine sees a new
# drive only when its wineserver starts.
mkdir -p "$BUILD_DIR/testdrive"
ln -sfn "$BUILD_DIR/testdrive" "$WINEPREFIX/dosdevices/q:"
wineserver -p </dev/null >/dev/null 2>&1
# The first window of a fresh wineserver starts Wine's desktop and services;
# they live on after that program, so they must not hold CTest's pipes.
wine "$BUILD_DIR/bin/test_framework.exe" --gtest_filter='Application.HiddenWindow*' </dev/null >/dev/null 2>&1 || true

ctest --test-dir "$BUILD_DIR" --output-on-failure -j"${QUORVEX_TEST_JOBS:-4}" "$@"
