#!/usr/bin/env bash
# End-to-end benchmark: the same filtering job with sorvane-cli, pandas,
# DuckDB and cp on generated office data (100 MB and 1 GB UTF-8, a cp932
# copy of the 100 MB file, a 100,000-row .xlsx). Prints a Markdown table and
# keeps it in bench/results/. Not part of ./test.sh.
#   scripts/bench-e2e.sh [--runs N] [--jobs "UTF-8 1 GB" ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh

# Peak memory comes from GNU time.
if [ ! -x /usr/bin/time ]; then
  source scripts/apt-lib.sh
  apt_get install -y -q --no-install-recommends time
fi
if ! /usr/bin/python3 -c 'import pandas, openpyxl' 2>/dev/null; then
  echo "pandas and openpyxl are needed: apt-get install python3-pandas python3-openpyxl" >&2
  exit 1
fi
# DuckDB from npm, into a git-ignored folder.
if [ ! -d bench/node_modules/@duckdb/node-api ]; then
  npm install --no-save --no-package-lock --no-audit --no-fund --prefix bench @duckdb/node-api@1.5.6-r.1
fi

build=build-cli-rel
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_GUI=OFF \
  -DSORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target sorvane-cli make_e2e_data >/dev/null

data=bench/data/e2e
"$build/bench/cli/make_e2e_data" "$data"
if [ ! -f "$data/office_cp932_100mb.csv" ]; then
  iconv -f UTF-8 -t CP932 "$data/office_utf8_100mb.csv" >"$data/office_cp932_100mb.csv.partial"
  mv "$data/office_cp932_100mb.csv.partial" "$data/office_cp932_100mb.csv"
fi

mkdir -p bench/results
report="bench/results/e2e-$(date +%Y%m%d-%H%M%S).md"
{
  echo "Command: scripts/bench-e2e.sh $*"
  echo "Machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo) memory"
  /usr/bin/python3 bench/cli/run_e2e.py --cli "$build/cli/sorvane-cli" --data "$data" \
    --work bench/results/e2e-work "$@"
} | tee "$report"
rm -rf bench/results/e2e-work
echo "Saved to $report"
