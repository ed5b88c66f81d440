#!/usr/bin/env bash
# Cross-builds the whole product for 64-bit Windows with MinGW-w64: the
# libraries, SorvaneApp.exe, launcher.exe, sorvane-cli.exe and their tests,
# with Qt 6 built from Debian's own source package (scripts/build-qt-windows.sh,
# cached outside the clone). Runs the tests under Wine, then leaves in dist/:
#   Sorvane_v1.0-windows/           the distribution folder
#   Sorvane-1.0-windows-x64.zip     that folder zipped
#   Sorvane-1.0-setup.exe           the per-user installer (NSIS)
# and, with the tests, starts the window under Wine on a virtual screen
# (build-windows/smoke.png) and installs and uninstalls silently.
#   scripts/build-windows.sh [--no-tests]
# Build folder: build-windows/ (or $SORVANE_WINDOWS_BUILD). The dependencies
# are built once per Debian source version into ~/.cache/sorvane/windows-deps/
# (or $SORVANE_CACHE/windows-deps/), beside Qt, and shared by every clone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0

build=${SORVANE_WINDOWS_BUILD:-$root/build-windows}
cache=${SORVANE_CACHE:-$HOME/.cache/sorvane}
deps=$cache/windows-deps
prefix=$deps/prefix
jobs=${JOBS:-2}
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake
gcc_runtime=/usr/lib/gcc/$triple/12-posix
mingw_lib=/usr/$triple/lib
wine=/usr/lib/wine/wine64
started=$(date +%s)

# Each step says when it starts and how long the step before it took.
step_name=
step_started=$started
step() {
  local now
  now=$(date +%s)
  [ -n "$step_name" ] && echo "== build-windows: $step_name took $((now - step_started)) s"
  echo "== build-windows: $* (at $((now - started)) s)"
  step_name=$*
  step_started=$now
}

source "$root/scripts/apt-lib.sh"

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
  local packages=(cmake ninja-build pkg-config dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
                  wine wine64 libz-mingw-w64-dev libgtest-dev libcli11-dev nlohmann-json3-dev libxlsxwriter-dev
                  qt6-base-dev qt6-translations-l10n nsis xvfb xauth x11-utils xdotool imagemagick fonts-noto-cjk
                  mecab-ipadic-utf8 libmecab2)
  local missing=() p status
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
  done
  local update=0
  ensure_source_entries && update=1
  [ ${#missing[@]} -gt 0 ] && update=1
  if [ $update -eq 1 ]; then
    apt_get update -q
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_get install -y -q --no-install-recommends "${missing[@]}"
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
  local name=$1 subdir=$2 version src
  shift 2
  unpack_source_package "$name" || return 0
  step "building $name $version"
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
  mark_built "$name-$version"
}

# Records that a dependency's version is in the prefix.
mark_built() {
  mkdir -p "$prefix/.built"
  touch "$prefix/.built/$1-$adapted"
}

# Downloads the newest version of the Debian source package $1 that the
# mirror serves and unpacks it into $deps/src/$1-VERSION; sets $version and
# $src. Returns 1 when that version is built already (stamp in the prefix).
# A mirror that serves a package's upstream tarball but not its Debian part
# (seen with mecab 0.996-14) leaves the upstream source, said out loud.
unpack_source_package() {
  local name=$1 versions candidate
  versions=$(source_versions "$name")
  [ -n "$versions" ] || { echo "build-windows: no source package $name (is deb-src set up?)" >&2; exit 1; }
  for candidate in $versions; do
    [ -f "$prefix/.built/$name-$candidate-$adapted" ] && return 1
  done
  mkdir -p "$deps/src" "$deps/build"
  version=
  local upstream_only=
  for candidate in $versions; do
    if (cd "$deps/src" && apt-get source --download-only -q "$name=$candidate" >/dev/null 2>&1); then
      version=$candidate
      break
    fi
    local orig
    orig=$(cd "$deps/src" && ls "${name}_$(echo "${candidate#*:}" | sed 's/-[^-]*$//')".orig.tar.* 2>/dev/null | head -n 1) || true
    if [ -n "$orig" ]; then
      version=$candidate
      upstream_only=$orig
      echo "build-windows: $name $candidate: the mirror serves only its upstream source ($orig); building that" >&2
      break
    fi
    echo "build-windows: $name $candidate could not be downloaded; trying an older version" >&2
  done
  [ -n "$version" ] || { echo "build-windows: no version of $name could be downloaded" >&2; exit 1; }
  src=$deps/src/$name-$version
  rm -rf "$src" "$deps/build/$name"
  if [ -n "$upstream_only" ]; then
    mkdir -p "$src"
    tar -xf "$deps/src/$upstream_only" -C "$src" --strip-components=1
  else
    (cd "$deps/src" && dpkg-source --no-check -x "${name}_${version#*:}.dsc" "$src" >/dev/null)
  fi
  return 0
}

# MeCab, which reads kanji for 値の順: its library and header only (its
# dictionary is the host's mecab-ipadic-utf8, see package_windows). Built with
# its own autotools; libtool makes libmecab-2.dll and its import library.
build_mecab() {
  local version src
  unpack_source_package mecab || return 0
  step "building mecab $version"
  local log=$deps/build/mecab.log
  (cd "$src" && ./configure --host="$triple" CC="$triple-gcc-posix" CXX="$triple-g++-posix" --prefix="$prefix" \
    --enable-shared --disable-static) >"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
  nice make -C "$src/src" -j"$jobs" libmecab.la >>"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
  make -C "$src/src" install-libLTLIBRARIES install-includeHEADERS >>"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
  mark_built "mecab-$version"
}

# GoogleTest from the sources libgtest-dev ships; CLI11 and nlohmann-json
# are headers, copied with their CMake packages.
build_test_and_header_packages() {
  local version
  version=$(dpkg-query -W -f='${Version}' libgtest-dev)
  if [ ! -f "$prefix/.built/googletest-$version-$adapted" ]; then
    step "building googletest $version"
    cmake -S /usr/src/googletest -B "$deps/build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      >"$deps/build/googletest.log" 2>&1
    nice cmake --build "$deps/build/googletest" -j"$jobs" >>"$deps/build/googletest.log" 2>&1 ||
      { tail -n 30 "$deps/build/googletest.log"; exit 1; }
    cmake --install "$deps/build/googletest" >>"$deps/build/googletest.log" 2>&1
    mark_built "googletest-$version"
  fi
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/CLI /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}

build_dependencies() {
  mkdir -p "$prefix" "$deps/build"
  # Two clones building at once take turns: the second finds the first's work.
  exec 8>"$deps/.lock"
  if ! flock -n 8; then
    step "waiting for another build of the dependencies"
    flock 8
  fi
  build_source_package libzip . -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF \
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  build_source_package expat expat -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=ON
  build_source_package uchardet . -DBUILD_BINARY=OFF -DBUILD_STATIC=OFF
  build_source_package libxlsxwriter . -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  build_mecab
  build_test_and_header_packages
  flock -u 8
}

# Qt for Windows, built once per version outside the clone.
build_qt() {
  step "Qt for Windows"
  qt=$("$root/scripts/build-qt-windows.sh" | tail -n 1)
  [ -f "$qt/.complete" ] || { echo "build-windows: no Qt for Windows" >&2; exit 1; }
}

# --- Wine: its own prefix in the build folder, DLLs found on WINEPATH -------
setup_wine() {
  export WINEPREFIX=$build/wine
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer
  export WINEPATH="Z:$qt/bin;Z:$prefix/bin;Z:$gcc_runtime;Z:$mingw_lib"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "creating the Wine prefix"
    "$wine" wineboot --init >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w  # until the new prefix's services are up
  fi
  # Japanese text in the window needs a Japanese font in the prefix.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ ! -f "$fonts/NotoSansCJK-Regular.ttc" ]; then
    mkdir -p "$fonts"
    cp /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$fonts/"
  fi
  # One server for the whole run: starting a test takes a fraction of a second
  # once the prefix's services are up, which the first program waits for.
  /usr/lib/wine/wineserver -p 2>/dev/null || true
  trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
  # Wine keeps every QT_* variable of the Unix side from Windows programs, so
  # the window's tests get their headless platform, and its fonts, from the
  # prefix's own environment. Qt finds its plugins beside Qt6Core.dll.
  "$wine" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
  "$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d 'C:\windows\Fonts' /f >/dev/null 2>&1
}

# --- The project ------------------------------------------------------------
build_project() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  step "configuring Sorvane"
  cmake -S "$root" -B "$build/sorvane" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSORVANE_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_GUI=ON \
    -DSORVANE_WINDOWS_QT="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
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

# The C runtime's tmpfile() writes into the root of the current drive, which
# a locked-down office PC forbids and Wine allows anyone. The saves are tried
# once more from a folder on C: with C:\ read-only: a read-only bind mount of
# drive_c in a private mount namespace, the folders under it writable. Wine's
# server opens the files, so it is started inside the namespace and ended
# there. Needs root (for the mount namespace); elsewhere it is skipped, said
# out loud.
run_locked_root_test() {
  step "saving with C:\\ read-only (Wine)"
  if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "build-windows: no private mount namespace here; the read-only C:\\ check is skipped" >&2
    return 0
  fi
  local drive=$WINEPREFIX/drive_c
  local folder=$drive/users/$(id -un)/locked-root-check
  rm -rf "$folder"
  mkdir -p "$folder"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  local output status=0
  output=$(cd "$folder" && unshare --mount --propagation private bash -euc '
    drive=$1 wine=$2 test=$3
    mount --bind "$drive" "$drive"
    for d in "$drive"/*/; do mount --bind "$d" "$d"; done
    mount -o remount,bind,ro "$drive"
    if touch "$drive/probe" 2>/dev/null; then echo "C:\ is still writable" >&2; exit 1; fi
    status=0
    "$wine" "$test" --gtest_filter="LockedTemporaryPlaces.*" || status=$?
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    exit $status' locked "$drive" "$wine" "$build/sorvane/tests/files/locked_temp_tests.exe" 2>&1) || status=$?
  /usr/lib/wine/wineserver -p 2>/dev/null || true
  rm -rf "$folder"
  echo "$output"
  if [ $status -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test' <<<"$output" || grep -q SKIPPED <<<"$output"; then
    echo "build-windows: the saves with C:\\ read-only failed or did not run" >&2
    exit 1
  fi
}

# Windows' own DLLs are the API sets (the loader maps them) and those the
# Wine prefix holds in system32; any other DLL a program needs is shipped
# beside it.
is_system_dll() {
  case "${1,,}" in api-ms-win-* | ext-ms-win-*) return 0 ;; esac
  [ -n "$(find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname "$1" -print -quit)" ]
}

# Copies into folder $1 every DLL that the files after it import, and the
# DLLs those import, from the build's own folders.
copy_needed_dlls() {
  local into=$1 file dll found dir
  shift
  local pending=("$@")
  while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
      [ -f "$into/$dll" ] && continue
      is_system_dll "$dll" && continue
      found=
      for dir in "$qt/bin" "$prefix/bin" "$gcc_runtime" "$mingw_lib"; do
        [ -f "$dir/$dll" ] && found=$dir/$dll && break
      done
      [ -n "$found" ] || { echo "build-windows: $(basename "$file") needs $dll, which is nowhere here" >&2; exit 1; }
      cp "$found" "$into/"
      x86_64-w64-mingw32-strip --strip-unneeded "$into/$dll"
      pending+=("$into/$dll")
    done < <(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ {print $3}')
  done
}

# The distribution folder: launcher.exe at the top (it needs no DLL), the
# programs with Qt and the libraries in app\.
package_windows() {
  step "packaging dist/$dist_name"
  local dist=$root/dist/$dist_name app
  rm -rf "$dist" "$root/dist/sorvane-cli-windows"
  app=$dist/app
  mkdir -p "$app/platforms" "$app/styles" "$app/translations" "$app/assets"
  cp "$build/sorvane/launcher/launcher.exe" "$dist/"
  cp "$build/sorvane/app/program/SorvaneApp.exe" "$build/sorvane/cli/sorvane-cli.exe" "$app/"
  cp "$qt/plugins/platforms/qwindows.dll" "$app/platforms/"
  cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$app/styles/"
  cp /usr/share/qt6/translations/qtbase_ja.qm "$app/translations/"
  cp "$build/sorvane/app/program/assets/"*.png "$app/assets/"
  # The reading dictionary of 値の順 (IPADIC, UTF-8), which both programs look
  # for in dic\ipadic beside them. Its files are the same on Windows (little-
  # endian, fixed-size fields), so the host's are shipped, with the notices
  # that IPADIC's and MeCab's licences ask to go with them.
  mkdir -p "$app/dic/ipadic"
  cp /var/lib/mecab/dic/ipadic-utf8/{char.bin,dicrc,matrix.bin,sys.dic,unk.dic} "$app/dic/ipadic/"
  cp /usr/share/doc/mecab-ipadic/copyright "$app/dic/ipadic/COPYING-IPADIC.txt"
  cp /usr/share/doc/libmecab2/copyright "$app/dic/COPYING-MeCab.txt"
  x86_64-w64-mingw32-strip "$dist/launcher.exe" "$app/SorvaneApp.exe" "$app/sorvane-cli.exe" \
    "$app/platforms/qwindows.dll" "$app/styles/qwindowsvistastyle.dll"
  copy_needed_dlls "$app" "$app/SorvaneApp.exe" "$app/sorvane-cli.exe" "$app/platforms/qwindows.dll" \
    "$app/styles/qwindowsvistastyle.dll"
  local outside
  outside=$(x86_64-w64-mingw32-objdump -p "$dist/launcher.exe" | awk '/DLL Name:/ {print $3}' |
    while read -r dll; do is_system_dll "$dll" || echo "$dll"; done)
  [ -z "$outside" ] || { echo "build-windows: launcher.exe needs $outside beside it" >&2; exit 1; }

  step "zipping dist/$zip_name"
  rm -f "$root/dist/$zip_name"
  (cd "$root/dist" && cmake -E tar cf "$zip_name" --format=zip "$dist_name")
}

# NSIS lists of the folder's files: what to install and, deepest first,
# what to remove.
write_file_lists() {
  local dist=$1 lists=$2 dir file
  mkdir -p "$lists"
  : >"$lists/install_files.nsh"
  : >"$lists/uninstall_files.nsh"
  while read -r dir; do
    local win=${dir#.}
    win=${win//\//\\}
    echo "SetOutPath \"\$INSTDIR$win\"" >>"$lists/install_files.nsh"
    local from=$dist
    [ "$dir" = . ] || from=$dist/${dir#./}
    while read -r file; do
      echo "File \"$from/$file\"" >>"$lists/install_files.nsh"
      echo "Delete \"\$INSTDIR$win\\$file\"" >>"$lists/uninstall_files.nsh"
    done < <(cd "$dist/$dir" && find . -maxdepth 1 -type f -printf '%P\n' | sort)
  done < <(cd "$dist" && find . -type d | sort)
  while read -r dir; do
    local win=${dir#.}
    echo "RMDir \"\$INSTDIR${win//\//\\}\"" >>"$lists/uninstall_files.nsh"
  done < <(cd "$dist" && find . -mindepth 1 -type d | sort -r)
}

make_installer() {
  step "building dist/$setup_name"
  local lists=$build/installer
  write_file_lists "$root/dist/$dist_name" "$lists"
  makensis -V2 -DDIST="$root/dist/$dist_name" -DOUTFILE="$root/dist/$setup_name" -DFILES="$lists" \
    "$root/packaging/windows/installer.nsi"
}

dist_name=Sorvane_v1.0-windows
zip_name=Sorvane-1.0-windows-x64.zip
setup_name=Sorvane-1.0-setup.exe

install_tools
build_dependencies
build_qt
setup_wine
build_project
package_windows
make_installer
if [ $run_tests -eq 1 ]; then
  run_project_tests
  run_locked_root_test
  step "trying the window and the installer"
  "$root/scripts/windows-smoke.sh" "$build" "$root/dist/$dist_name" "$root/dist/$setup_name"
fi
step "done"
