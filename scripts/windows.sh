#!/usr/bin/env bash
# The Windows build, made on this Debian 12 machine with the mingw-w64
# cross compilers and tested under wine64. Run as root (it installs what is
# missing with apt-get).
#   windows.sh [build]   gavrel.exe and gavrel-cli.exe (Release) in build-windows/
#   windows.sh test      also the tests, run under wine with one wine server
#                        for the whole run (GAVREL_WINDOWS_TESTS=<ctest regex>
#                        runs only those)
#   windows.sh package   also the installer and the portable zip:
#                        build-windows/gavrel-<version>-win64-setup.exe and .zip
#   windows.sh check-package   also installs the installer silently under
#                        wine, runs both programs from Program Files, and
#                        checks that the uninstaller removes them
#   windows.sh deps      only the libraries below
#
# The libraries the programs need (PCRE2, zlib, curl with Windows' own TLS,
# GoogleTest, libxlsxwriter, SQLite, pugixml, Qt's qtbase; for the tests
# only, OpenSSL for their loopback servers) are built from
# Debian's own source packages ("apt-get source"; a deb-src line for the
# Debian archive this machine already uses is added when missing) into a
# cache outside the source tree:
#   ${GAVREL_WINDOWS_CACHE:-/var/cache/gavrel-windows}/<library>-<version>-<key>
# where <key> is a hash of the library's build recipe and options and the
# cross compiler's version, so a change of any of them builds that library again
# and a second run reuses the rest. Clear the cache with
#   rm -rf /var/cache/gavrel-windows
# The library builds run under "nice -n 19"; GAVREL_WINDOWS_JOBS sets their
# parallel jobs (default: the number of processors). GAVREL_WINDOWS_QT says
# what to do about Qt (and so the window): yes (the default) builds it when
# the cache lacks it, about 30 minutes on two cores; auto takes it only when
# the cache has it and otherwise leaves the window out with a NOTE line that
# says why (CI: a cold Qt build does not fit its hour); no leaves it out.
# GAVREL_WINDOWS_RESUME=1 resumes a failed library build in its folder
# instead of starting it afresh.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${GAVREL_WINDOWS_CACHE:-/var/cache/gavrel-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
jobs=${GAVREL_WINDOWS_JOBS:-$(nproc)}
out=$root/build-windows

say() { echo "windows: $*" >&2; }
die() { say "$*"; exit 1; }

# ---------------------------------------------------------------- packages
host_packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 nsis zip
  cmake ninja-build pkg-config dpkg-dev tcl file
  qt6-base-dev qt6-base-dev-tools libgtest-dev nlohmann-json3-dev
  qt6-translations-l10n fonts-noto-cjk
)

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  say "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >&2
}

# Adds deb-src entries mirroring the machine's own Debian "deb" entries (the
# same archive host and suites), so "apt-get source" can fetch from it.
ensure_deb_src() {
  apt-get source --print-uris -qq pcre2 >/dev/null 2>&1 && return 0
  local codename list=/etc/apt/sources.list.d/gavrel-windows-src.sources
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  {
    # deb822 files: each stanza of type deb for this release becomes deb-src.
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ -f "$f" && "$f" != "$list" ]] || continue
      awk -v rel="$codename" '
        function flush() {
          if (stanza != "" && isdeb && suites ~ rel && keyring ~ /debian-archive-keyring/) {
            print stanza
          }
          stanza = ""; isdeb = 0; suites = ""; keyring = ""
        }
        /^[[:space:]]*$/ { flush(); next }
        /^#/ { next }
        /^Types:/ { isdeb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/); stanza = stanza "Types: deb-src\n"; next }
        /^Suites:/ { suites = $0 }
        /^Signed-By:/ { keyring = $0 }
        { stanza = stanza $0 "\n" }
        END { flush() }' "$f"
    done
  } >"$list.new"
  # One-line files: "deb <uri> <release>..." becomes "deb-src ...".
  local oneline=/etc/apt/sources.list.d/gavrel-windows-src.list
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    grep -E "^deb[[:space:]].*[[:space:]]${codename}([-[:space:]]|$)" |
    grep -v -e '-src' | sed 's/^deb[[:space:]]/deb-src /' >"$oneline.new" || true
  if [[ -s "$list.new" ]]; then mv "$list.new" "$list"; else rm -f "$list.new"; fi
  if [[ -s "$oneline.new" ]]; then mv "$oneline.new" "$oneline"; else rm -f "$oneline.new"; fi
  [[ -f "$list" || -f "$oneline" ]] || die "no Debian archive found in /etc/apt/sources.list(.d) to add deb-src for"
  say "added deb-src entries for this machine's Debian archive"
  apt-get update -qq
}

# ---------------------------------------------------------------- sources
# Prints the directory of the unpacked Debian source of package $1, fetching
# it into $cache/src when needed.
debian_source() {
  local pkg=$1 version dir
  # The newest version the archive serves: a mirror may list a security
  # update's source without serving it, so older versions are tried too.
  local versions
  versions=$(apt-cache showsrc --only-source "$pkg" | sed -n 's/^Version: //p' | sort -rV | uniq)
  for version in $versions; do
    dir=$cache/src/$pkg-${version#*:}
    if [[ -f "$dir/.unpacked" ]]; then echo "$dir"; return 0; fi
  done
  for version in $versions; do
    dir=$cache/src/$pkg-${version#*:}
    rm -rf "$dir" "$cache/src/fetch-$pkg"
    mkdir -p "$cache/src/fetch-$pkg"
    if (cd "$cache/src/fetch-$pkg" && apt-get source -qq "$pkg=$version" >&2); then
      local unpacked
      unpacked=$(find "$cache/src/fetch-$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
      mv "$unpacked" "$dir"
      rm -rf "$cache/src/fetch-$pkg"
      touch "$dir/.unpacked"
      echo "$dir"
      return 0
    fi
    say "source of $pkg $version not served; trying an older one"
  done
  die "apt-get source could not fetch any version of $pkg"
}

# The cache key of one library: its Debian version, its build recipe and
# options, and the cross compiler's version.
cache_key() {
  { echo "$*"; "$triplet-g++-posix" --version | head -n1; } | sha256sum | cut -c1-12
}

common_cmake=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_BUILD_TYPE=Release
)

# Builds library $1 (a function name) from Debian source package $2 with
# options "$@" into its cache prefix unless it is there already; records the
# prefix in the prefixes list.
prefixes=()
build_library() {
  local name=$1 pkg=$2; shift 2
  local src version key prefix
  if [[ "$pkg" == libgtest-dev || "$pkg" == nlohmann-json3-dev ]]; then
    # GoogleTest's source comes with the Linux package of its library;
    # nlohmann-json is headers only, taken from its Linux package.
    src=/usr/src/googletest
    version=$(dpkg-query -W -f='${Version}' "$pkg")
  else
    src=$(debian_source "$pkg")
    version=$(basename "$src"); version=${version#"$pkg"-}; version=${version#*:}
  fi
  key=$(cache_key "$name" "$version" "$@" "$(declare -f "build_$name")")
  prefix=$cache/$name-$version-$key
  prefixes+=("$prefix")
  if [[ -f "$prefix/.done" ]]; then
    return 0
  fi
  if [[ "${QT_CACHED_ONLY:-0}" == 1 ]]; then
    say "NOTE: $name $version is not in the cache ($prefix); not building it now"
    return 0
  fi
  say "building $name $version into $prefix"
  local started=$SECONDS
  rm -rf "$prefix"
  # GAVREL_WINDOWS_RESUME=1 keeps a failed build's folder, so that a fixed
  # option rebuilds only what it touches (Qt takes half an hour).
  [[ "${GAVREL_WINDOWS_RESUME:-0}" == 1 ]] || rm -rf "$cache/build/$name"
  mkdir -p "$cache/build/$name"
  # In the background so that errexit holds inside (a tested subshell drops it).
  (cd "$cache/build/$name" && "build_$name" "$src" "$prefix" "$@") >"$cache/build/$name.log" 2>&1 &
  wait $! || { tail -n 40 "$cache/build/$name.log" >&2; die "$name failed; the whole log is $cache/build/$name.log"; }
  touch "$prefix/.done"
  rm -rf "$cache/build/$name"
  say "$name built in $((SECONDS - started)) s"
}

cmake_library() {
  local src=$1 prefix=$2; shift 2
  nice -n 19 cmake -S "$src" -B . "${common_cmake[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  nice -n 19 cmake --build . -j "$jobs"
  cmake --install .
}

build_pcre2() {
  cmake_library "$1" "$2" -DBUILD_SHARED_LIBS=OFF -DPCRE2_BUILD_PCRE2_8=OFF \
    -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON \
    -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF
  # A static PCRE2 must be declared so to its users, or they look for a DLL.
  sed -i 's/^Cflags: .*/& -DPCRE2_STATIC/' "$2/lib/pkgconfig/libpcre2-16.pc"
}

# Debian's zlib source has no Windows makefile; the library is its fifteen
# C files.
build_zlib() {
  cp -a "$1/." .
  local f
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
    inffast inflate inftrees trees uncompr zutil; do
    nice -n 19 "$triplet-gcc-posix" -O2 -c "$f.c" -o "$f.o"
  done
  "$triplet-ar" rcs libz.a ./*.o
  install -d "$2/include" "$2/lib/pkgconfig"
  install -m 644 zlib.h zconf.h "$2/include"
  install -m 644 libz.a "$2/lib"
  cat >"$2/lib/pkgconfig/zlib.pc" <<EOF
prefix=$2
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib compression library
Version: $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' zlib.h)
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
}

build_curl() {
  cmake_library "$1" "$2" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_DISABLE_LDAP=ON \
    -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DCURL_ZLIB=ON -DCMAKE_PREFIX_PATH="$zlib_prefix" -DENABLE_MANUAL=OFF
}

build_gtest() {
  cmake_library "$1" "$2" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON \
    -Dgtest_force_shared_crt=ON
}

# Without its bundled MD5 (used only to share repeated images, which no
# workbook of ours holds): linked statically, its MD5_Init/Update/Final clash
# with OpenSSL's in the test programs that hold both.
build_xlsxwriter() {
  cmake_library "$1" "$2" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
    -DUSE_NO_MD5=ON \
    -DUSE_SYSTEM_MINIZIP=OFF -DCMAKE_PREFIX_PATH="$zlib_prefix" \
    -DZLIB_ROOT="$zlib_prefix" -DZLIB_LIBRARY="$zlib_prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$zlib_prefix/include"
}

# SQLite's one-file form is generated on the build host (tclsh), then
# compiled with the cross compiler into a static library.
build_sqlite() {
  nice -n 19 "$1/configure" --disable-tcl --disable-readline >/dev/null
  nice -n 19 make -j "$jobs" sqlite3.c
  nice -n 19 "$triplet-gcc-posix" -O2 -c sqlite3.c -o sqlite3.o \
    -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5 -DSQLITE_OMIT_LOAD_EXTENSION
  "$triplet-ar" rcs libsqlite3.a sqlite3.o
  install -d "$2/include" "$2/lib/pkgconfig"
  install -m 644 sqlite3.h sqlite3ext.h "$2/include"
  install -m 644 libsqlite3.a "$2/lib"
  cat >"$2/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$2
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite3.h)
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

# Headers only: the header and CMake files of the Linux package, copied so
# that the cross compiler is never pointed at the host's /usr/include.
build_json() {
  install -d "$2/include" "$2/share/cmake"
  cp -a /usr/include/nlohmann "$2/include/"
  cp -a /usr/share/cmake/nlohmann_json "$2/share/cmake/"
}

build_pugixml() {
  cmake_library "$1" "$2" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
}

# Only what the window needs: Core, Gui, Widgets, Test and the windows
# platform plugin; the host tools (moc, uic, rcc) are Debian's Linux ones.
# No tablet events: Debian's source leaves out the Wintab header they need.
build_qtbase() {
  cmake_library "$1" "$2" -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DCMAKE_PREFIX_PATH="$zlib_prefix;$pcre2_prefix" -DCMAKE_CXX_FLAGS=-DPCRE2_STATIC \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF \
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_androiddeployqt=OFF \
    -DFEATURE_system_zlib=ON -DFEATURE_system_pcre2=ON \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_icu=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_tabletevent=OFF
}

# OpenSSL for the tests only: the loopback servers the tests talk to are
# built on it. The programs never link it; they keep Windows' own TLS.
# Only the two static libraries and their headers are built and installed.
build_openssl() {
  nice -n 19 perl "$1/Configure" mingw64 --cross-compile-prefix="$triplet-" CC=gcc-posix \
    --prefix="$2" --openssldir="$2/ssl" --libdir=lib \
    no-shared no-tests no-module no-engine
  nice -n 19 make -j "$jobs" build_libs
  make install_dev
}

# The libraries only the tests need.
build_test_dependencies() {
  build_library openssl openssl
}

build_dependencies() {
  install_missing "${host_packages[@]}"
  ensure_deb_src
  mkdir -p "$cache/src" "$cache/build"
  build_library pcre2 pcre2
  pcre2_prefix=${prefixes[-1]}
  build_library zlib zlib
  zlib_prefix=${prefixes[-1]}
  build_library curl curl "$zlib_prefix"
  build_library gtest libgtest-dev
  build_library xlsxwriter libxlsxwriter "$zlib_prefix"
  build_library sqlite sqlite3
  build_library pugixml pugixml
  build_library json nlohmann-json3-dev
  qt_prefix=
  case "${GAVREL_WINDOWS_QT:-yes}" in
    yes) build_library qtbase qt6-base "$zlib_prefix" "$pcre2_prefix" ;;
    auto | cached) QT_CACHED_ONLY=1 build_library qtbase qt6-base "$zlib_prefix" "$pcre2_prefix" ;;
    no) ;;
    *) die "GAVREL_WINDOWS_QT is yes, auto or no" ;;
  esac
  if [[ "${GAVREL_WINDOWS_QT:-yes}" != no && -f "${prefixes[-1]}/.done" ]]; then
    qt_prefix=${prefixes[-1]}
  fi
}

# Folders of the DLLs the programs load: the cross compiler's runtime and Qt.
dll_dirs() {
  dirname "$("$triplet-g++-posix" -print-file-name=libstdc++-6.dll)"
  echo "/usr/$triplet/lib"
  [[ -z "$qt_prefix" ]] || echo "$qt_prefix/bin"
}

configure_project() {
  local testing=$1 window=ON dirs
  if [[ -z "$qt_prefix" ]]; then
    window=OFF
    local why="GAVREL_WINDOWS_QT=no leaves it out"
    [[ "${GAVREL_WINDOWS_QT:-yes}" == no ]] ||
      why="Qt for Windows is not in the cache $cache and GAVREL_WINDOWS_QT=${GAVREL_WINDOWS_QT:-yes} does not build it (a cold build takes about 30 minutes on two cores)"
    say "NOTE: WINDOW NOT BUILT: $why; gavrel.exe and its tests are left out of this build; 'bash scripts/windows.sh deps' builds Qt"
  fi
  dirs=$(dll_dirs | paste -sd';')
  # A library rebuilt under a new key lives in a new folder: paths that an
  # earlier configure found in the old folders must not be kept.
  local prefix_path
  prefix_path="$(IFS=';'; echo "${prefixes[*]}")"
  if [[ -f "$out/CMakeCache.txt" ]] &&
    ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix_path" "$out/CMakeCache.txt"; then
    rm -f "$out/CMakeCache.txt"
  fi
  cmake -S "$root" -B "$out" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix_path" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_TESTING="$testing" -DGAVREL_WINDOW="$window" \
    -DGAVREL_WINDOWS_DLL_DIRS="$dirs" -DGAVREL_QT_PLUGIN_DIR="${qt_prefix:+$qt_prefix/plugins}" >&2
}

build_project() {
  configure_project "$1"
  cmake --build "$out" -j "$jobs"
  say "built: $(cd "$out" && find . -maxdepth 2 -name 'gavrel*.exe' | sort | tr '\n' ' ')"
}

# One wine prefix for the tests, and one wine server kept running for the
# whole run (each program then starts in a fraction of a second).
start_wine() {
  export WINEPREFIX=${GAVREL_WINE_PREFIX:-$cache/wine-prefix}
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local dir path=
  while read -r dir; do path+="Z:${dir//\//\\};"; done < <(dll_dirs)
  export WINEPATH=$path
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    say "creating the wine prefix $WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1 || true
  fi
  wineserver -p || true  # already running: that one serves
  trap 'wineserver -k 2>/dev/null || true' EXIT
  # Wine's own services start with the first program and keep its output
  # pipes open; started here, away from the tests' pipes, they stay up.
  wine cmd /c exit >/dev/null 2>&1 || true
}

run_tests() {
  build_project ON
  start_wine
  local filter=${GAVREL_WINDOWS_TESTS:-.}
  say "running the Windows tests under wine"
  ctest --test-dir "$out" -j "$jobs" --output-on-failure -R "$filter"
  # The Windows gavrel-cli.exe against the Linux one, from a Linux build of
  # the comparison test (under build-windows/linux-host).
  local host=$out/linux-host
  cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DGAVREL_WINDOW=OFF -DGAVREL_WINDOWS_CLI="$out/cli/gavrel-cli.exe" >&2
  cmake --build "$host" -j "$jobs" --target gavrel_cli_windows_test gavrel-cli
  ctest --test-dir "$host" -j "$jobs" --output-on-failure -R '^WindowsCliTest\.'
}

make_packages() {
  build_project OFF
  rm -f "$out"/gavrel-*-win64-setup.exe "$out"/gavrel-*-win64.zip
  (cd "$out" && cpack -G "NSIS;ZIP" >&2)
  ls "$out"/gavrel-*-win64-setup.exe "$out"/gavrel-*-win64.zip
}

# The installer under wine: silent install into Program Files, both programs
# from there (the window's through its self-check), its Start-menu entry,
# silent uninstall that leaves neither folder nor entry.
check_package() {
  make_packages >/dev/null
  start_wine
  local setup program_files installed
  setup=$(ls "$out"/gavrel-*-win64-setup.exe)
  program_files=$(wine cmd /c 'echo %ProgramW6432%' 2>/dev/null | tr -d '\r')
  installed=$(winepath -u "$program_files\\Gavrel")
  WINEPATH= wine "$setup" /S
  [[ -f "$installed/gavrel-cli.exe" ]] || die "the installer put no gavrel-cli.exe in $installed"
  WINEPATH= wine "$installed/gavrel-cli.exe" --version | grep -q '^gavrel-cli ' ||
    die "gavrel-cli.exe from $installed did not print its version"
  local ran=gavrel-cli.exe
  if [[ -n "$qt_prefix" ]]; then
    # The window's program starts Qt from the installed folder alone (no
    # WINEPATH): its DLLs, the windows platform plugin and the style through
    # qt.conf, and Qt's Chinese catalogue.
    local check line
    check=$(WINEPATH= wine "$installed/gavrel.exe" --self-check | tr -d '\r') ||
      die "gavrel.exe --self-check from $installed failed: $check"
    for line in '^gavrel ' '^platform: windows$' '^style: windowsvista$' '^Qt translations: loaded$'; do
      grep -q "$line" <<<"$check" || die "gavrel.exe --self-check from $installed lacks '$line': $check"
    done
    ran+=" and gavrel.exe --self-check ($(tail -n +2 <<<"$check" | paste -sd';'))"
    # The Start-menu entry of the window.
    [[ -n "$(start_menu_entries)" ]] || die "the installer made no Start-menu entry Gavrel.lnk"
  fi
  WINEPATH= wine "$installed/Uninstall.exe" /S _?="$program_files\\Gavrel"
  # The uninstaller's last deletions can land a moment after it returns.
  local waited=0
  while [[ -e "$installed" ]] && ((waited < 30)); do sleep 1; ((waited += 1)); done
  [[ ! -e "$installed" ]] || die "the uninstaller left $installed: $(cd "$installed" && find . | head)"
  [[ -z "$(start_menu_entries)" ]] || die "the uninstaller left $(start_menu_entries)"
  say "the installer installs, $ran ran from $installed, the uninstaller removes everything"
}

# The Start-menu shortcuts named Gavrel in the wine prefix, one a line.
start_menu_entries() {
  find "$WINEPREFIX/drive_c" -ipath '*start menu*' -iname 'Gavrel.lnk' 2>/dev/null
}

case "${1:-build}" in
  deps) build_dependencies ;;
  build) build_dependencies; build_project OFF ;;
  test) build_dependencies; build_test_dependencies; run_tests ;;
  package) build_dependencies; make_packages ;;
  check-package) build_dependencies; check_package ;;
  *) die "usage: windows.sh [build | test | package | deps]" ;;
esac
