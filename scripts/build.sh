#!/usr/bin/env bash
# Configures and builds the project into build/ (or build-asan/ when
# GAVREL_SANITIZE=1, with AddressSanitizer and UndefinedBehaviorSanitizer).
#   build.sh           everything, tests included
#   build.sh program   only the program gavrel, with the tests switched off
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${GAVREL_SANITIZE:-0}" == 1 ]]; then
  dir=build-asan
  flags=(-DGAVREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
else
  dir=build
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

case "${1:-all}" in
  program) flags+=(-DBUILD_TESTING=OFF); targets=(--target gavrel) ;;
  all) flags+=(-DBUILD_TESTING=ON); targets=() ;;
  *) echo "usage: build.sh [program | all]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
