#!/usr/bin/env bash
# Tries the Windows build as a user would, under Wine on a virtual screen with
# the real `windows` platform plugin:
#   1. launcher.exe of the distribution folder starts SorvaneApp.exe with a
#      Shift_JIS (cp932) file named outside the ANSI code page; the window
#      loads it with no error box; a picture is kept as BUILD/smoke.png;
#      then 「実行して保存」 opens Windows' own save dialog with no error box,
#      and Enter there saves the proposed file beside the input;
#   2. the installer installs silently (/S) for the user, with "Open with"
#      entries that leave the default program alone; the installed launcher
#      starts the window; the uninstaller removes all it installed.
#   scripts/windows-smoke.sh BUILD DIST_FOLDER SETUP_EXE
# BUILD is scripts/build-windows.sh's build folder; the Wine prefix of these
# tries is BUILD/wine-smoke, a Windows with nothing of ours but a Japanese font.
set -euo pipefail
build=$(realpath "${1:?usage: scripts/windows-smoke.sh BUILD DIST_FOLDER SETUP_EXE}")
dist=$(realpath "${2:?}")
setup=$(realpath "${3:?}")
wine=/usr/lib/wine/wine64
export WINEPREFIX=$build/wine-smoke
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset QT_PLUGIN_PATH QT_QPA_PLATFORM WINEPATH  # only what the folder holds
title="CSV / Excel Sorvane"
work=$(mktemp -d)
xvfb_pid=""

say() { echo "== windows-smoke: $*"; }
fail() {
  echo "windows-smoke: $*" >&2
  exit 1
}
# What a failed start leaves to read: the launcher's output, the start-up
# failure log beside the program, the windows on the screen, Xvfb's log.
explain_start() {
  local launcher=$1 log
  log="$(dirname "$launcher")/app/row_filter_startup_error.log"
  echo "-- launcher output:" >&2
  cat "$work/launcher.log" >&2 || true
  [ -f "$log" ] && { echo "-- $log:" >&2; cat "$log" >&2; }
  echo "-- processes of the prefix:" >&2
  pgrep -af 'SorvaneApp|launcher[.]exe|winedbg' >&2 || echo "(none of ours)" >&2
  echo "-- windows on the screen:" >&2
  xwininfo -root -children 2>/dev/null | grep -E '^ +0x' | grep -v '(has no name)' >&2 || true
  echo "-- Xvfb:" >&2
  cat "$work/xvfb.log" >&2 || true
}
cleanup() {
  set +e
  /usr/lib/wine/wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "creating the Wine prefix"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  # A new prefix keeps booting its services after wineboot returns; a program
  # started meanwhile never shows its window.
  /usr/lib/wine/wineserver -w
fi
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp -n /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$WINEPREFIX/drive_c/windows/Fonts/"

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# A cp932 sales table whose name holds a character outside cp932 itself.
data=$work/売上_𠮷.csv
python3 - "$data" <<'EOF'
import sys
rows = ["都道府県,伝票番号,金額"] + [f"{p},{i},{i * 100}" for i, p in
        enumerate(["東京都", "大阪府", "北海道", "東京都", "沖縄県", "大阪府"], 1)]
open(sys.argv[1], "wb").write(("\r\n".join(rows) + "\r\n").encode("cp932"))
EOF
windows_data=$(winepath -w "$data")

window_id() { { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true; } | head -n1; }

# The titles of the visible windows other than the main one and the IME's.
other_windows() {
  xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    [ -n "$name" ] && [ "$name" != "$title" ] && [ "$name" != "Default IME" ] && echo "$name"
  done || true
}

# Waits up to $2 seconds for a visible window titled exactly $1; prints its id.
wait_for_window() {
  local id=""
  for _ in $(seq $(($2 * 10))); do
    id=$({ xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | head -n1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# The save dialog as a user meets it: 「実行して保存」 (bottom right) with no
# value chosen asks whether to save every row (Enter: yes); Windows' own
# save dialog then opens with the proposed name in its name box and no error
# box beside it, and Enter there saves 売上_𠮷_filtered.csv beside the input.
try_save_dialog() {
  local id=$1 asked dialog done_box others
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove --window "$id" $((WIDTH - 57)) $((HEIGHT - 25)) click 1
  asked=$(wait_for_window "確認" 10)
  [ -n "$asked" ] || fail "「実行して保存」 asked nothing; windows: $(other_windows)"
  xdotool windowfocus "$asked" 2>/dev/null || true  # no window manager gives it the keys
  xdotool key Return
  dialog=$(wait_for_window "保存先を選択" 20)
  [ -n "$dialog" ] || fail "no save dialog; windows: $(other_windows)"
  sleep 2  # an error box would show now
  others=$(other_windows | grep -vx "保存先を選択" || true)
  [ -z "$others" ] || fail "beside the save dialog: $others"
  xdotool windowfocus "$dialog" 2>/dev/null || true
  xdotool key Return
  done_box=$(wait_for_window "完了" 20)
  [ -n "$done_box" ] || fail "Enter in the save dialog saved nothing; windows: $(other_windows)"
  local saved=$work/売上_𠮷_filtered.csv
  [ -f "$saved" ] || fail "the completion dialog shows, but $saved is missing"
  [ "$(head -c 3 "$saved" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$saved is not UTF-8 with a mark"
  [ "$(wc -l <"$saved")" -eq 7 ] || fail "$saved does not hold the header and 6 rows"
  say "the save dialog took its proposed name: $saved"
  xdotool windowfocus "$done_box" 2>/dev/null || true
  xdotool key Escape
}

# Starts a launcher with the table, waits for the window and checks that no
# other window (an error box) appeared beside it; then runs $3, if given,
# with the window's id.
start_and_check() {
  local launcher=$1 picture=${2:-} then=${3:-} id=""
  "$wine" "$launcher" "$windows_data" >"$work/launcher.log" 2>&1 || fail "$launcher exited with $?"
  for _ in $(seq 600); do
    id=$(window_id)
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -z "$id" ]; then
    explain_start "$launcher"
    fail "no window titled $title after starting $launcher"
  fi
  sleep 6  # the load runs beside the window; give it time to fill the lists
  local others
  others=$(other_windows)
  [ -z "$others" ] || fail "unexpected windows beside the main one: $others"
  if [ -n "$picture" ]; then
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$picture"
    say "picture of the window: $picture"
  fi
  [ -z "$then" ] || "$then" "$id"
  "$wine" taskkill /IM SorvaneApp.exe /F >/dev/null 2>&1 || true
  for _ in $(seq 100); do
    [ -z "$(window_id)" ] && break
    sleep 0.1
  done
}

say "launcher.exe of $dist with $windows_data"
start_and_check "$dist/launcher.exe" "$build/smoke.png" try_save_dialog

say "silent install of $(basename "$setup")"
reg_value() { "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v {print $3}'; }
"$wine" reg add 'HKCU\Software\Classes\.csv' /ve /d 'Excel.CSV' /f >/dev/null 2>&1
"$wine" "$setup" /S || fail "the installer failed"
local_app_data=$(winepath -u "$("$wine" cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')")
installed=$local_app_data/Programs/Sorvane
[ -f "$installed/launcher.exe" ] && [ -f "$installed/app/SorvaneApp.exe" ] &&
  [ -f "$installed/uninstall.exe" ] || fail "nothing installed in $installed"
"$wine" reg query 'HKCU\Software\Classes\.xlsx\OpenWithProgids' 2>/dev/null | grep -q Sorvane.TableFile ||
  fail "no \"Open with\" entry for .xlsx"
[ "$("$wine" reg query 'HKCU\Software\Classes\.csv' /ve 2>/dev/null | tr -d '\r' | awk '/REG_SZ/ {print $NF}')" = Excel.CSV ] ||
  fail "the installer changed the default program of .csv"
start_menu=$(winepath -u "$("$wine" cmd /c echo '%APPDATA%' | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs
[ -f "$start_menu/Sorvane.lnk" ] || fail "no Start-menu entry in $start_menu"
# The entry starts in the user's documents (its texts are UTF-16 in the link).
strings -el "$start_menu/Sorvane.lnk" | grep -qi 'documents' ||
  fail "the Start-menu entry does not start in the documents folder"
start_and_check "$installed/launcher.exe"

say "silent uninstall"
"$wine" "$installed/uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller runs from a copy of itself and returns at once.
for _ in $(seq 300); do
  [ -e "$installed" ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | head)"
[ ! -e "$start_menu/Sorvane.lnk" ] || fail "the Start-menu entry is left"
if "$wine" reg query 'HKCU\Software\Classes\Sorvane.TableFile' >/dev/null 2>&1; then
  fail "the file type Sorvane.TableFile is left in the registry"
fi
if "$wine" reg query 'HKCU\Software\Classes\.xlsx\OpenWithProgids' 2>/dev/null | grep -q Sorvane; then
  fail "the \"Open with\" entry is left"
fi
reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvane' DisplayName | grep -q . &&
  fail "the uninstall entry is left"
say "passed"
