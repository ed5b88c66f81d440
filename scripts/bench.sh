#!/usr/bin/env bash
# Builds the benchmarks in Release and runs the ones named (default: all).
#   scripts/bench.sh [bench_name ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(find build-bench/bench -maxdepth 2 -type f -executable -name 'bench_*' -printf '%f\n' | sort)
fi
for n in "${names[@]}"; do
  exe=$(find build-bench/bench -maxdepth 2 -type f -executable -name "$n" | head -n1)
  echo "== $n"
  "$exe"
done
