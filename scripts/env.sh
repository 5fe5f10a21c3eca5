# Shared environment of the project's scripts: sourced, not run.
# BUILD_DIR may be set by the caller; everything Wine keeps lives under it.
PROJECT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$PROJECT_DIR/build}"
export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko install prompts: the shell needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Starts a private X server (depth 24) on a free display: sets DISPLAY and
# XVFB_PID. The server picks the display itself, so parallel runs never meet.
start_xvfb() {
  local size="${1:-1024x768}" fifo
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n
  read -r -t 20 n <"$fifo" || { rm -f "$fifo"; echo "Xvfb did not start" >&2; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$n"
}
