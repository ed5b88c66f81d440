#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing. Safe to run any number of times.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n fonts-noto-cjk xvfb xauth x11-utils xdotool imagemagick
  libuchardet-dev libxlsxwriter-dev libzip-dev libexpat1-dev
  libcli11-dev nlohmann-json3-dev
  libmecab-dev mecab-ipadic-utf8  # kanji readings for 値の順
  clang clang-format clang-tidy  # scripts/check-style.sh, scripts/fuzz.sh
  python3-openpyxl python3-xlsxwriter libreoffice-calc-nogui  # workbooks written and checked by other programs
  npm
)

missing=()
for p in "${packages[@]}"; do
  # A Node.js installed from outside Debian brings its own npm and conflicts
  # with Debian's npm package; its npm does the same job.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
source "$(dirname "$0")/apt-lib.sh"
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
