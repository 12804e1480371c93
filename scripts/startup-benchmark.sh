#!/usr/bin/env bash
# Start-up benchmark: the time from the start of the process to the first
# painted window, for the real window and for a minimal Qt 6 window program
# with one line of Chinese text and a button, on the same machine, measured
# by hyperfine under one virtual X display (started once, before the timing).
# Prints both and their ratio; the goal is a ratio of at most 1.2. Not a
# test: figures depend on the machine.
# GAVREL_BUILD_DIR=<dir> uses an existing build (default build/, built here).
# Usage: bash scripts/startup-benchmark.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-40}
dir=${GAVREL_BUILD_DIR:-build}

if [[ -z "${GAVREL_BUILD_DIR:-}" ]]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j1 --target first_paint_gavrel first_paint_minimal >/dev/null
fi
command -v hyperfine >/dev/null || { echo "startup-benchmark: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }

# A free display number, and an X server on it for the whole measurement.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
json=$(mktemp)
hyperfine --warmup 5 --runs "$runs" --export-json "$json" -N \
  -n minimal "$dir/tests/app/first_paint_minimal" \
  -n gavrel "$dir/tests/app/first_paint_gavrel"
# The ratio of the medians, the steadiest figure on a shared machine.
awk '/"command"/ {name=$2} /"median"/ {gsub(/[",]/, "", $2); m[name]=$2}
     END {printf "median: minimal %.1f ms, gavrel %.1f ms, ratio %.2f\n",
          m["\"minimal\","]*1000, m["\"gavrel\","]*1000, m["\"gavrel\","]/m["\"minimal\","]}' "$json"
rm -f "$json"
