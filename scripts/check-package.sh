#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh) and checks it as a user
# meets it: its control fields, that it holds the programs, the menu entry,
# the AppStream description, every icon size and the manual pages, that the
# desktop tools accept its menu entry and description, and that the
# programs unpacked from it answer --version with the project's version
# without a display. Exits non-zero at the first failed check.
# GAVREL_BUILD_DIR=<dir> packages an existing configured build instead.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== package =="
bash scripts/install-deps.sh package
deb=$(bash scripts/package.sh)
dir=$(dirname "$deb")

fail() { echo "check-package: $*" >&2; exit 1; }

# The project's version and desktop id, as CMake read them from CMakeLists.txt.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
id=$(sed -n 's/^set(GAVREL_APP_ID "\(.*\)")$/\1/p' CMakeLists.txt)
[[ -n "$version" && -n "$id" ]] || fail "cannot read the version or the desktop id"

# Control fields.
[[ $(dpkg-deb -f "$deb" Package) == gavrel ]] || fail "the package is not named gavrel"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libcurl4 libpcre2-16-0 libc6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "no description"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no maintainer"

# The file list.
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
wanted=(
  ./usr/bin/gavrel
  "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  ./usr/share/man/man1/gavrel.1.gz
  ./usr/share/man/zh_CN/man1/gavrel.1.gz
)
sides=(16 22 24 32 48 64 128 256)
for side in "${sides[@]}"; do
  wanted+=("./usr/share/icons/hicolor/${side}x${side}/apps/$id.png")
done
if [[ -f cli/CMakeLists.txt ]]; then
  wanted+=(./usr/bin/gavrel-cli)
  [[ -f cli/gavrel-cli.1 ]] && wanted+=(./usr/share/man/man1/gavrel-cli.1.gz
                                        ./usr/share/man/zh_CN/man1/gavrel-cli.1.gz)
  wanted+=(./usr/share/bash-completion/completions/gavrel-cli
           ./usr/share/zsh/vendor-completions/_gavrel-cli
           ./usr/share/fish/vendor_completions.d/gavrel-cli.fish)
fi
for path in "${wanted[@]}"; do
  grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
done

# The unpacked files.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate refused the menu entry"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli refused the metainfo"
for side in "${sides[@]}"; do
  png=$share/icons/hicolor/${side}x${side}/apps/$id.png
  file -b "$png" | grep -q "^PNG image data, $side x $side," || fail "$png is not a $side x $side PNG"
done
file -b "$share/icons/hicolor/scalable/apps/$id.svg" | grep -q SVG || fail "the scalable icon is not an SVG"
for page in "$share"/man/man1/*.gz "$share"/man/zh_CN/man1/*.gz; do
  gzip -t "$page" || fail "$page is not a whole gzip file"
  # As man shows it, in the page's language: no warning from groff.
  warnings=$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "man warns about $page: $warnings"
done
# The bash completion, as installed, offers the commands.
offered=$(bash -c 'source "$1"; COMP_WORDS=(gavrel-cli ""); COMP_CWORD=1; _gavrel_cli
                   printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/gavrel-cli")
for command in article latest resolve history watch; do
  grep -qx "$command" <<<"$offered" || fail "the bash completion does not offer $command"
done

# The programs answer without a display; --version names the version as a
# word of its own (gavrel's says exactly "gavrel <version>").
programs=(gavrel)
[[ -x "$root/usr/bin/gavrel-cli" ]] && programs+=(gavrel-cli)
for program in "${programs[@]}"; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version) ||
    fail "$program --version failed"
  [[ " $answer " == *" $version "* ]] || fail "$program --version said '$answer', not $version"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --help >/dev/null ||
    fail "$program --help failed"
done

echo "package checks: all good for $(basename "$deb") (${#wanted[@]} files, ${programs[*]} answer $version)"
