#!/usr/bin/env bash
# Starts SorvaneApp on a virtual X display, waits for its window, saves a PNG
# of the screen and ends what it started.
#   scripts/screenshot.sh OUT.png [path/to/SorvaneApp]
# Without a program path it builds SorvaneApp in build-screenshot/ first.
#   SCREEN=1366x768   the virtual screen's size (default 900x610)
#   DRIVE=steps.sh    a bash file run once the window is up, before the
#                     picture, to use the window with xdotool, e.g.
#                       xdotool mousemove 88 27 click 1; sleep 1
#                       xdotool type /path/to/売上.csv; xdotool key Return
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: scripts/screenshot.sh OUT.png [path/to/SorvaneApp]}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
app=${2:-}

if [ -z "$app" ]; then
  "$root/scripts/setup-deps.sh"
  cmake -S "$root" -B "$root/build-screenshot" -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=OFF \
    -DSORVANE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$root/build-screenshot" -j2 --target SorvaneApp >/dev/null
  app="$root/build-screenshot/app/program/SorvaneApp"
fi

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
# Ends exactly the two processes started here, whatever happened before.
cleanup() {
  set +e
  for pid in "$app_pid" "$xvfb_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the given descriptor.
Xvfb -displayfd 3 -screen 0 "${SCREEN:-900x610}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

QT_QPA_PLATFORM=xcb "$app" >"$work/app.log" 2>&1 &
app_pid=$!

title="CSV / Excel Sorvane"
for _ in $(seq 200); do
  xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\"" && break
  kill -0 "$app_pid" 2>/dev/null || { echo "SorvaneApp ended early" >&2; cat "$work/app.log" >&2; exit 1; }
  sleep 0.1
done
xwininfo -root -tree | grep -qF "\"$title\"" || { echo "no window titled $title" >&2; exit 1; }
sleep 1  # let the first frame be painted
if [ -n "${DRIVE:-}" ]; then
  # shellcheck disable=SC1090
  source "$DRIVE"
  sleep 1
fi

import -display "$DISPLAY" -window root "$out"
echo "$out"
