#!/usr/bin/env bash
# Builds Qt 6 (Core, Gui, Widgets, Test and the windows/offscreen platform
# plugins) for 64-bit Windows with MinGW-w64 from Debian's own qt6-base source
# package, the same version as the host's Qt, so the host's moc, rcc and uic
# serve the cross build. The result is kept by version outside the clone and
# reused; the last line printed is its folder.
#   scripts/build-qt-windows.sh
# Cache: $SORVANE_CACHE (default ~/.cache/sorvane). About 35 minutes on two
# cores when nothing is cached.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${SORVANE_CACHE:-$HOME/.cache/sorvane}
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
# Raise when the configuration below changes, so the cached build is redone.
configuration=1

log() { echo "== build-qt-windows: $*" >&2; }

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
  { echo "build-qt-windows: the host's qt6-base-dev is not installed" >&2; exit 1; }
upstream=${version#*:}
upstream=${upstream%-*}
prefix=$cache/qt6-base-$version-mingw64-c$configuration
mkdir -p "$cache"
# One build at a time: a second run waits for the first and then reuses it.
exec 9>"$cache/qt6-base.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
work=$cache/build/qt6-base-$version
mkdir -p "$work"
if [ ! -d "$work/src" ]; then
  log "downloading the qt6-base $version source package"
  (cd "$work" && apt-get source --download-only -q "qt6-base=$version" >/dev/null) ||
    { echo "build-qt-windows: qt6-base $version could not be downloaded (is deb-src set up?)" >&2; exit 1; }
  rm -rf "$work/src.partial"
  (cd "$work" && dpkg-source --no-check -x "qt6-base_${version#*:}.dsc" src.partial >/dev/null)
  mv "$work/src.partial" "$work/src"
fi

if [ ! -f "$work/build/build.ninja" ]; then
  log "configuring Qt $upstream for Windows"
  # OpenGL stays on: Qt 6.4's windows plugin does not build without it.
  # Accessibility stays on for screen readers (UI Automation).
  cmake -G Ninja -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DINPUT_opengl=desktop \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF \
    -DINPUT_openssl=no >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" >&2; rm -f "$work/build/build.ninja"; exit 1; }
fi

log "building Qt $upstream for Windows (log: $work/build.log)"
cmake --build "$work/build" -j"$jobs" >>"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >>"$work/build.log" 2>&1
touch "$prefix/.complete"
rm -rf "$work"
log "built Qt $upstream for Windows in $((($(date +%s) - started) / 60)) min"
echo "$prefix"
