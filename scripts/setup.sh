#!/usr/bin/env bash
# Installs everything kovert needs on a fresh Debian 12 machine (run as root).
# Safe to run again: finished steps are skipped.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
deps="${KOVERT_DEPS:-$here/build/deps}"
export DEBIAN_FRONTEND=noninteractive

# Source packages of the picture libraries come from Debian's deb-src.
src_list=/etc/apt/sources.list.d/kovert-src.sources
if [ ! -f "$src_list" ]; then
  cat >"$src_list" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi

need=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
      mingw-w64-i686-dev libz-mingw-w64-dev cmake make nasm dpkg-dev python3
      wine wine32:i386 fonts-wine xvfb x11-apps imagemagick fonts-wqy-microhei googletest
      iproute2 socat gcc-multilib lame locales ghostscript
      unixodbc:i386 libsqliteodbc:i386 odbc-postgresql:i386 postgresql)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ ! -d /var/lib/apt/lists ] || [ -z "$(ls /var/lib/apt/lists/*Sources* 2>/dev/null)" ]; then
  apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine names Unix files in the host's character set: without a zh_CN.UTF-8
# locale that is ASCII, and a file with a Chinese name cannot be made or opened.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi

# libpng and libjpeg-turbo, built for the target as static libraries.
prefix="$deps/prefix"
mkdir -p "$deps/src"
host=i686-w64-mingw32
zinc=/usr/$host/include
zlib=/usr/$host/lib

if [ ! -f "$prefix/lib/libpng16.a" ]; then
  (cd "$deps/src" && rm -rf libpng1.6-* && apt-get source -q libpng1.6/bookworm >/dev/null)
  d=$(ls -d "$deps"/src/libpng1.6-*/ | head -1)
  (cd "$d" && ./configure -q --host=$host --prefix="$prefix" --enable-static --disable-shared \
        CC=$host-gcc-posix CPPFLAGS="-I$zinc" LDFLAGS="-L$zlib" CFLAGS="-O2" >/dev/null &&
   make -s -j"$(nproc)" libpng16.la >/dev/null && make -s install-libLTLIBRARIES install-nodist_pkgincludeHEADERS install-pkgincludeHEADERS install-data-local >/dev/null 2>&1 || make -s install >/dev/null)
fi

# The marker names the build flavour, so that a library built another way
# (without its SIMD code, by an older set-up) is built again.
jpeg_flavour="simd nasm win32"
if [ ! -f "$prefix/lib/libjpeg.a" ] || [ "$(cat "$prefix/lib/libjpeg.flavour" 2>/dev/null)" != "$jpeg_flavour" ]; then
  rm -rf "$deps/jpeg-build" "$prefix/lib/libjpeg.a" "$prefix/lib/libjpeg.flavour"
  (cd "$deps/src" && rm -rf libjpeg-turbo-* && apt-get source -q libjpeg-turbo/bookworm >/dev/null)
  d=$(ls -d "$deps"/src/libjpeg-turbo-*/ | head -1)
  cat >"$deps/mingw-toolchain.cmake" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_RC_COMPILER $host-windres)
TC
  cmake -S "$d" -B "$deps/jpeg-build" -DCMAKE_TOOLCHAIN_FILE="$deps/mingw-toolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=0 -DENABLE_STATIC=1 \
        -DWITH_SIMD=1 -DREQUIRE_SIMD=1 -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_ASM_NASM_OBJECT_FORMAT=win32 \
        -DWITH_TURBOJPEG=0 -DWITH_JPEG7=0 -DWITH_JPEG8=0 >/dev/null
  cmake --build "$deps/jpeg-build" -j"$(nproc)" --target jpeg-static >/dev/null
  # The SIMD routines must really be in the library, not the C fallbacks only.
  jpeg_symbols=$($host-nm "$deps/jpeg-build/libjpeg.a")
  if ! grep -q ' T _jsimd_ycc_rgb_convert_sse2$' <<<"$jpeg_symbols" ||
     ! grep -q ' T _jsimd_idct_islow_avx2$' <<<"$jpeg_symbols"; then
    echo "setup: libjpeg-turbo was built without its SIMD code" >&2
    exit 1
  fi
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$deps/jpeg-build/libjpeg.a" "$prefix/lib/"
  cp "$deps/jpeg-build/jconfig.h" "$d/jpeglib.h" "$d/jmorecfg.h" "$d/jerror.h" "$prefix/include/"
  echo "$jpeg_flavour" >"$prefix/lib/libjpeg.flavour"
fi

# Conformance pictures for the picture loader's tests, never committed: the
# PngSuite (with its corrupt x* files) from libspng's source package and the
# BMP suite from pillow's. Fetched only when missing, so that a test run does
# not reach the network.
if ! ls -d "$deps"/src/libspng-*/tests/images >/dev/null 2>&1; then
  (cd "$deps/src" && rm -rf libspng-* && apt-get source -q libspng/bookworm >/dev/null)
fi
if ! ls -d "$deps"/src/pillow-*/Tests/images/bmp >/dev/null 2>&1; then
  (cd "$deps/src" && rm -rf pillow-* && apt-get source -q pillow/bookworm >/dev/null)
fi

# SQLite, for the database benchmark only: the amalgamation is generated from
# Debian's source package on the build machine (needs tclsh), then compiled for
# the target as a static library.
if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  command -v tclsh >/dev/null || apt-get install -y -q --no-install-recommends tcl
  (cd "$deps/src" && rm -rf sqlite3-* && apt-get source -q sqlite3/bookworm >/dev/null)
  d=$(ls -d "$deps"/src/sqlite3-*/ | head -1)
  rm -rf "$deps/sqlite-build" && mkdir -p "$deps/sqlite-build"
  (cd "$deps/sqlite-build" && "$d/configure" -q >/dev/null && make -s -j"$(nproc)" sqlite3.c >/dev/null &&
   $host-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o &&
   $host-ar rcs libsqlite3.a sqlite3.o)
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$deps/sqlite-build/sqlite3.h" "$prefix/include/"
  cp "$deps/sqlite-build/libsqlite3.a" "$prefix/lib/"
fi

echo "kovert set-up done: toolchain, Wine, Xvfb, fonts, zlib, libpng, libjpeg, sqlite, test pictures ($prefix)"
