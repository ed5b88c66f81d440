#!/usr/bin/env bash
# Cross-builds everything below the window (the libraries, sorvane-cli and
# their tests) for 64-bit Windows with MinGW-w64, runs the tests under Wine
# and leaves dist/sorvane-cli-windows/ (sorvane-cli.exe and its DLLs).
#   scripts/build-windows.sh [--no-tests]
# Build folder: build-windows/ (or $SORVANE_WINDOWS_BUILD). The dependencies
# are built once per Debian source version into build-windows/deps/ and kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0

build=${SORVANE_WINDOWS_BUILD:-$root/build-windows}
deps=$build/deps
prefix=$deps/prefix
jobs=${JOBS:-2}
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake
gcc_runtime=/usr/lib/gcc/$triple/12-posix
mingw_lib=/usr/$triple/lib
wine=/usr/lib/wine/wine64
started=$(date +%s)

step() { echo "== build-windows: $* ($(($(date +%s) - started)) s)"; }

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# --- Tools: the toolchain, Wine, zlib, and the source entries of apt -------
ensure_source_entries() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 1
  fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  return 0
}

install_tools() {
  local packages=(cmake pkg-config dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64
                  libz-mingw-w64-dev libgtest-dev libcli11-dev nlohmann-json3-dev)
  local missing=() p status
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
  done
  local update=0
  ensure_source_entries && update=1
  [ ${#missing[@]} -gt 0 ] && update=1
  if [ $update -eq 1 ]; then
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q \
      --no-install-recommends "${missing[@]}"
  fi
}

# --- Dependencies from Debian's source packages, once per version ----------
adapted=1  # raise when adapt_source changes, so the cached builds are redone
# Every version apt knows of a source package, newest first: a mirror may list
# a version whose files it no longer (or not yet) serves.
source_versions() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ {print $2}' | sort -Vr | uniq
}

# Changes for the MinGW build. libxlsxwriter opens files with the narrow
# (ANSI code page) functions under MinGW; its MSVC path, taken here too,
# converts the UTF-8 names it is given and opens them wide.
adapt_source() {
  local name=$1 src=$2
  if [ "$name" = libxlsxwriter ]; then
    sed -i '/^#ifdef __MINGW32__$/,/^#endif$/d' "$src/src/packager.c" "$src/src/utility.c"
    sed -i 's|^    if(MSVC)$|    if(WIN32)|' "$src/CMakeLists.txt"
  fi
}

# Builds the Debian source package $1 with CMake (source subfolder $2) and
# the options after it into the prefix, unless this version is there.
build_source_package() {
  local name=$1 subdir=$2
  shift 2
  local versions version="" candidate
  versions=$(source_versions "$name")
  [ -n "$versions" ] || { echo "build-windows: no source package $name (is deb-src set up?)" >&2; exit 1; }
  for candidate in $versions; do
    [ -f "$prefix/.built/$name-$candidate-$adapted" ] && return 0
  done
  mkdir -p "$deps/src" "$deps/build"
  for candidate in $versions; do
    if (cd "$deps/src" && apt-get source --download-only -q "$name=$candidate" >/dev/null 2>&1); then
      version=$candidate
      break
    fi
    echo "build-windows: $name $candidate could not be downloaded; trying an older version" >&2
  done
  [ -n "$version" ] || { echo "build-windows: no version of $name could be downloaded" >&2; exit 1; }
  local stamp=$prefix/.built/$name-$version-$adapted
  step "building $name $version"
  local src=$deps/src/$name-$version
  rm -rf "$src" "$deps/build/$name"
  (cd "$deps/src" && dpkg-source --no-check -x "${name}_${version#*:}.dsc" "$src" >/dev/null)
  adapt_source "$name" "$src"
  cmake -S "$src/$subdir" -B "$deps/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DSORVANE_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON "$@" >"$deps/build/$name.log" 2>&1
  if [ "$name" = expat ]; then
    # Debian's security fixes test "#if XML_DTD == 1", which expat's CMake
    # build defines without a value (its autotools build gives it 1).
    sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$deps/build/$name/expat_config.h"
  fi
  nice cmake --build "$deps/build/$name" -j"$jobs" >>"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log"; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1
  mkdir -p "$prefix/.built"
  touch "$stamp"
}

# GoogleTest from the sources libgtest-dev ships; CLI11 and nlohmann-json
# are headers, copied with their CMake packages.
build_test_and_header_packages() {
  local version
  version=$(dpkg-query -W -f='${Version}' libgtest-dev)
  if [ ! -f "$prefix/.built/googletest-$version" ]; then
    step "building googletest $version"
    cmake -S /usr/src/googletest -B "$deps/build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      >"$deps/build/googletest.log" 2>&1
    nice cmake --build "$deps/build/googletest" -j"$jobs" >>"$deps/build/googletest.log" 2>&1 ||
      { tail -n 30 "$deps/build/googletest.log"; exit 1; }
    cmake --install "$deps/build/googletest" >>"$deps/build/googletest.log" 2>&1
    touch "$prefix/.built/googletest-$version"
  fi
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/CLI /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}

build_dependencies() {
  mkdir -p "$prefix"
  build_source_package libzip . -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF \
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  build_source_package expat expat -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=ON
  build_source_package uchardet . -DBUILD_BINARY=OFF -DBUILD_STATIC=OFF
  build_source_package libxlsxwriter . -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  mkdir -p "$deps/build"
  build_test_and_header_packages
}

# --- Wine: its own prefix in the build folder, DLLs found on WINEPATH -------
setup_wine() {
  export WINEPREFIX=$build/wine
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer
  export WINEPATH="Z:$prefix/bin;Z:$gcc_runtime;Z:$mingw_lib"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "creating the Wine prefix"
    "$wine" wineboot --init >/dev/null 2>&1 || true
  fi
  # One server for the whole run: starting a test takes a fraction of a second
  # once the prefix's services are up, which the first program waits for.
  /usr/lib/wine/wineserver -p 2>/dev/null || true
  trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
  "$wine" cmd /c exit >/dev/null 2>&1 || true
}

# --- The project ------------------------------------------------------------
build_project() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  step "configuring Sorvane"
  cmake -S "$root" -B "$build/sorvane" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSORVANE_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_GUI=OFF \
    -DSORVANE_BUILD_BENCH=OFF -DSORVANE_WARNINGS_AS_ERRORS=ON "${launcher[@]}" >/dev/null
  step "building Sorvane"
  nice cmake --build "$build/sorvane" -j"$jobs"
}

run_project_tests() {
  step "running the tests under Wine"
  # Under load, a Wine client now and then loses its server ("wine client
  # error:0: recvmsg: Connection reset by peer") and its test fails in 0.01 s
  # without running; such tests get one more run, said out loud. A test that
  # fails again fails the build.
  (cd "$build/sorvane" && { ctest -j"$jobs" --output-on-failure --timeout 600 ||
    { echo "build-windows: running the failed tests once more (Wine)" >&2
      ctest --rerun-failed --output-on-failure --timeout 600; }; })
}

# Windows' own DLLs; anything else sorvane-cli.exe needs must be shipped.
is_system_dll() {
  case "${1,,}" in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | bcrypt.dll | shell32.dll | ole32.dll | \
      ws2_32.dll | gdi32.dll | ntdll.dll | crypt32.dll | shlwapi.dll | api-ms-win-*) return 0 ;;
  esac
  return 1
}

package_cli() {
  step "packaging dist/sorvane-cli-windows"
  local dist=$root/dist/sorvane-cli-windows
  rm -rf "$dist"
  mkdir -p "$dist"
  cp "$build/sorvane/cli/sorvane-cli.exe" "$dist/"
  x86_64-w64-mingw32-strip "$dist/sorvane-cli.exe"
  # Follows the imports of the program and of every DLL copied beside it.
  local pending=("$dist/sorvane-cli.exe") file dll found dir
  while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
      is_system_dll "$dll" && continue
      [ -f "$dist/$dll" ] && continue
      found=
      for dir in "$prefix/bin" "$gcc_runtime" "$mingw_lib"; do
        [ -f "$dir/$dll" ] && found=$dir/$dll && break
      done
      [ -n "$found" ] || { echo "build-windows: $(basename "$file") needs $dll, which is nowhere here" >&2; exit 1; }
      cp "$found" "$dist/"
      x86_64-w64-mingw32-strip --strip-unneeded "$dist/$dll"
      pending+=("$dist/$dll")
    done < <(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ {print $3}')
  done
  echo "dist/sorvane-cli-windows: $(cd "$dist" && echo *)"
}

install_tools
build_dependencies
setup_wine
build_project
package_cli
if [ $run_tests -eq 1 ]; then
  run_project_tests
fi
step "done"
