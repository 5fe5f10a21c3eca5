#!/usr/bin/env bash
# Runs the shell: builds every deliverable when needed, lays out a ready
# program folder and starts QUORVEX.EXE in a Wine virtual desktop. With no
# display it runs the same under Xvfb, waits until the shell is up and saves
# a screenshot. With --layout-only it stops once the program folder is laid
# out and checked.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

LAYOUT_ONLY=0
if [ "${1:-}" = "--layout-only" ]; then
  LAYOUT_ONLY=1
  shift
fi

[ "$LAYOUT_ONLY" = 1 ] || bash "$PROJECT_DIR/scripts/setup.sh"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$PROJECT_DIR" -B "$BUILD_DIR" -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" --target deliverables -j"${QUORVEX_BUILD_JOBS:-$(nproc)}" >/dev/null

# The program folder: the files that the build lists as deliverables, the
# default settings beside them (never over the user's own).
PROGRAM_DIR="$BUILD_DIR/program"
mkdir -p "$PROGRAM_DIR"
LIST="$BUILD_DIR/deliverables.txt"
[ -s "$LIST" ] || { echo "run: $LIST is missing: the build lists no deliverables" >&2; exit 1; }
# Programs left from earlier layouts that are no deliverables go.
shopt -s nullglob nocaseglob
for f in "$PROGRAM_DIR"/*.exe "$PROGRAM_DIR"/*.dll; do
  grep -qiF "/$(basename "$f")" "$LIST" || { echo "run: removing $(basename "$f") from $PROGRAM_DIR"; rm -f "$f"; }
done
shopt -u nullglob nocaseglob
while IFS= read -r file; do
  [ -n "$file" ] || continue
  cp "$file" "$PROGRAM_DIR/"
done <"$LIST"
[ -d "$PROJECT_DIR/resources/defaults" ] && cp -rn "$PROJECT_DIR"/resources/defaults/. "$PROGRAM_DIR/" || true
bash "$PROJECT_DIR/scripts/check-program.sh" "$PROGRAM_DIR" "$LIST"
[ "$LAYOUT_ONLY" = 1 ] && exit 0

SIZE="${QUORVEX_DESKTOP_SIZE:-1024x768}"
cd "$PROGRAM_DIR"

display_works() { [ -n "${DISPLAY:-}" ] && timeout 5 xwd -root -silent -display "$DISPLAY" >/dev/null 2>&1; }

if display_works; then
  echo "Starting Quorvex in a $SIZE Wine desktop on $DISPLAY (settings in $PROGRAM_DIR)"
  exec wine explorer /desktop=Quorvex,"$SIZE" QUORVEX.EXE "$@"
fi

# Headless: a private X server, then a screenshot once the shell is up.
start_xvfb "$SIZE"
cleanup() { wineserver -k 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT

wine explorer /desktop=Quorvex,"$SIZE" QUORVEX.EXE "$@" >/dev/null 2>&1 &
# The shell writes its settings file during start-up; give it a moment more
# to draw its windows.
for _ in $(seq 300); do
  grep -qs "Quorvex32=0" "$PROGRAM_DIR/quorvex.ini" && break
  sleep 0.1
done
sleep "${QUORVEX_SHOT_DELAY:-3}"
SHOT="$BUILD_DIR/quorvex-screenshot.png"
xwd -root -silent -display "$DISPLAY" | convert xwd:- "$SHOT"
echo "No display: ran Quorvex under Xvfb; screenshot saved to $SHOT"
