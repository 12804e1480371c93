# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compilers
# (the posix-threads variants, which C++ threads and std::mutex need).
#
# Example:
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DCMAKE_PREFIX_PATH=/var/cache/gavrel-windows/prefix
#
# Libraries and headers are looked up only under CMAKE_FIND_ROOT_PATH (the
# mingw sysroot) and the prefixes given in CMAKE_PREFIX_PATH, never under
# the build host's /usr; programs (moc, ninja, wine) come from the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GAVREL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GAVREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GAVREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${GAVREL_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${GAVREL_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${GAVREL_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${GAVREL_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must read the Windows prefixes' .pc files, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} "")
set(ENV{PKG_CONFIG_PATH} "")

# Tests and generated checks run the Windows programs through wine.
find_program(GAVREL_WINE wine64 PATHS /usr/lib/wine /usr/bin NO_CMAKE_FIND_ROOT_PATH)
if(GAVREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GAVREL_WINE})
endif()
