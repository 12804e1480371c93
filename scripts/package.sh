#!/usr/bin/env bash
# Installs what is missing, builds the program without its tests into
# build-package/ (Release), and makes the Debian package there with CPack.
# Prints the package's path on standard output; everything else goes to
# standard error.
# GAVREL_BUILD_DIR=<dir> makes it from an existing configured build instead.
#
# Then, as root:  apt install ./build-package/gavrel_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -n "${GAVREL_BUILD_DIR:-}" ]]; then
  dir=$GAVREL_BUILD_DIR
  [[ -f "$dir/CPackConfig.cmake" ]] || { echo "package: $dir is not a configured build" >&2; exit 1; }
else
  bash scripts/install-deps.sh package >&2
  dir=build-package
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" >&2

rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >&2)
shopt -s nullglob
debs=("$dir"/*.deb)
((${#debs[@]} == 1)) || { echo "package: expected one .deb in $dir, found ${#debs[@]}" >&2; exit 1; }
echo "${debs[0]}"
