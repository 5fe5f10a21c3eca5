#!/usr/bin/env bash
# Prepares a machine for building and testing Quorvex: installs what is missing
# (Debian packages only) and creates the project's Wine prefix once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_cmd cmake || need+=(cmake)
have_cmd x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64-posix)
have_cmd x86_64-w64-mingw32-gcc-posix || need+=(gcc-mingw-w64-x86-64-posix)
have_cmd x86_64-w64-mingw32-windres || need+=(binutils-mingw-w64-x86-64)
have_cmd wine || need+=(wine)
[ -x /usr/lib/wine/wine64 ] || have_cmd wine64 || need+=(wine64)
[ -f /usr/share/wine/fonts/tahoma.ttf ] || need+=(fonts-wine)
have_cmd Xvfb || need+=(xvfb)
have_cmd xauth || need+=(xauth)
have_cmd xwd || need+=(x11-apps)
have_cmd xdotool || need+=(xdotool)
have_cmd convert && convert -version 2>/dev/null | grep -q ImageMagick || need+=(imagemagick)
have_cmd python3 || need+=(python3)
have_cmd ccache || need+=(ccache)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)

if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

mkdir -p "$BUILD_DIR"
if [ ! -f "$WINEPREFIX/.quorvex-ready" ]; then
  echo "setup: creating the Wine prefix in $WINEPREFIX (once)"
  rm -rf "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
  # Debian's Wine does not pick up fonts-wine by itself.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  [ -d "$WINEPREFIX/drive_c/windows" ] || { echo "setup: wineboot failed" >&2; exit 1; }
  touch "$WINEPREFIX/.quorvex-ready"
fi
if [ ! -f "$WINEPREFIX/.quorvex-desktop" ]; then
  # Every program of the prefix runs in one virtual desktop, as the shell does.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  wineserver -w 2>/dev/null || true
  touch "$WINEPREFIX/.quorvex-desktop"
fi
