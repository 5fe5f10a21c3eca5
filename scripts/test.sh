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
SMALL_DRIVE="$BUILD_DIR/smalldrive"
SMALL_MOUNTED=0
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  if [ "$SMALL_MOUNTED" = 1 ]; then umount "$SMALL_DRIVE" 2>/dev/null || true; fi
}
trap cleanup EXIT
wineserver -k 2>/dev/null || true
# Drive Q: on a folder of the build, for the drive tests: Wine sees a new
# drive only when its wineserver starts.
mkdir -p "$BUILD_DIR/testdrive"
ln -sfn "$BUILD_DIR/testdrive" "$WINEPREFIX/dosdevices/q:"
# Drive R: on a file system of 4 MB of its own, for the tests of full disks.
# Where nothing may be mounted it is a plain folder, and those tests skip.
mkdir -p "$SMALL_DRIVE"
if ! mountpoint -q "$SMALL_DRIVE"; then
  if mount -t tmpfs -o size=4m,mode=0777 tmpfs "$SMALL_DRIVE" 2>/dev/null; then
    SMALL_MOUNTED=1
  else
    echo "note: no small drive for the full-disk tests (mount refused); they are skipped" >&2
  fi
fi
find "$SMALL_DRIVE" -mindepth 1 -delete 2>/dev/null || true
ln -sfn "$SMALL_DRIVE" "$WINEPREFIX/dosdevices/r:"
wineserver -p </dev/null >/dev/null 2>&1
# The first window of a fresh wineserver starts Wine's desktop and services;
# they live on after that program, so they must not hold CTest's pipes.
wine "$BUILD_DIR/bin/test_framework.exe" --gtest_filter='Application.HiddenWindow*' </dev/null >/dev/null 2>&1 || true

ctest --test-dir "$BUILD_DIR" --output-on-failure -j"${QUORVEX_TEST_JOBS:-4}" "$@"
