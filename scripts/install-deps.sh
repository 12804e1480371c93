#!/usr/bin/env bash
# Installs, through apt-get, what this Debian 12 machine does not have yet.
# Safe to run again.
#   install-deps.sh           everything: the program, its tests, packaging
#   install-deps.sh program   only what building and running the program needs
#   install-deps.sh package   the program and the tools that make and check
#                             its Debian package
#   install-deps.sh fuzz      the program, its tests, and clang with libFuzzer
#                             for the fuzz targets (scripts/fuzz.sh)
set -euo pipefail

# Building the program and running its window.
program_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins libgl1-mesa-dev
  libcurl4-openssl-dev libpcre2-dev
  nlohmann-json3-dev
  libsqlite3-dev libpugixml-dev
  libxlsxwriter-dev
  qt6-translations-l10n
  fonts-noto-cjk
)
# Making the package (dpkg-shlibdeps computes its Depends) and checking it.
package_packages=(
  dpkg-dev file desktop-file-utils appstream
)
# The tests: their libraries, the loopback TLS server, the SVG reader that
# compares the two drawings of the icon, a virtual display; hyperfine for
# the start-up benchmark; openpyxl reads back the .xlsx exports.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev openssl curl
  qt6-svg-dev
  xvfb xauth
  locales
  hyperfine
  python3-feedparser
  python3-openpyxl
)
# The fuzz targets: clang and its libFuzzer and sanitizer runtimes.
fuzz_packages=(
  clang-14 libclang-rt-14-dev
)

case "${1:-all}" in
  program) packages=("${program_packages[@]}") ;;
  package) packages=("${program_packages[@]}" "${package_packages[@]}") ;;
  all) packages=("${program_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  fuzz) packages=("${program_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}") ;;
  *) echo "usage: install-deps.sh [program | package | all | fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi

[[ "${1:-all}" == all ]] || exit 0

# Locales the date tests switch between (24-hour and 12-hour clocks).
wanted_locales=(en_US.UTF-8 zh_CN.UTF-8 de_DE.UTF-8)
have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
need_gen=0
for l in "${wanted_locales[@]}"; do
  norm=$(echo "$l" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
  if ! grep -qx "$norm" <<<"$have"; then
    sed -i "s/^# *\(${l} UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${l} UTF-8" /etc/locale.gen || echo "${l} UTF-8" >> /etc/locale.gen
    need_gen=1
  fi
done
if ((need_gen)); then
  locale-gen >/dev/null
fi
