#!/usr/bin/env bash
# Takes the README's pictures of the window: starts Xvfb on a free display,
# opens the real window there, selects each page in turn and saves
# docs/screenshot-page1.png to docs/screenshot-page4.png (with results), and the icon as
# docs/icon.png.
# GAVREL_BUILD_DIR=<dir> uses an existing build instead of building into build/.
#
#   screenshots.sh windows   the same pages of the Windows build under wine
#                            (its own windows platform plugin and style, the
#                            host's CJK fonts through wine), saved as
#                            docs/windows-page1.png ... page4.png; takes
#                            build-windows/ as scripts/windows.sh made it
set -euo pipefail
cd "$(dirname "$0")/.."

windows=0
[[ "${1:-}" == windows ]] && windows=1
if ((windows)); then
  dir=build-windows
  tool="$dir/app/gavrel_screenshots.exe"
elif [[ -n "${GAVREL_BUILD_DIR:-}" ]]; then
  dir=$GAVREL_BUILD_DIR
  tool="$dir/app/gavrel_screenshots"
else
  bash scripts/install-deps.sh
  bash scripts/build.sh
  dir=build
  tool="$dir/app/gavrel_screenshots"
fi
[[ -f "$tool" ]] || { echo "screenshots: $tool is missing; build it first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the given fd.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "screenshots: Xvfb did not start" >&2; exit 1; }

mkdir -p docs
display=":$(head -n1 "$work/display")"
if ((windows)); then
  # The program's DLLs come from the folders the build took them from, as
  # in scripts/windows.sh's tests; its own wine prefix and server.
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  path=
  while IFS= read -r folder; do path+="Z:${folder//\//\\};"; done < <(
    sed -n 's/^GAVREL_WINDOWS_DLL_DIRS:STRING=//p' "$dir/CMakeCache.txt" | tr ';' '\n')
  export WINEPATH=$path
  DISPLAY=$display wine wineboot --init >/dev/null 2>&1 || true
  DISPLAY=$display timeout 300 wine "$tool" "Z:${work//\//\\}\\shots" | tr -d '\r'
  for n in 1 2 3 4; do
    cp "$work/shots/screenshot-page$n.png" "docs/windows-page$n.png"
    echo "docs/windows-page$n.png"
  done
  DISPLAY=$display wineserver -k 2>/dev/null || true
  exit 0
fi
DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" \
  "$tool" docs
