#!/usr/bin/env bash
# Builds one libFuzzer target of fuzz/ (clang, ASan, UBSan) in build-fuzz/
# and runs it for SECONDS, seeded with fuzz/corpus/TARGET/ (and, for the
# .xls file, text-load and workbook-copy targets, their test fixtures). New inputs gather
# in build-fuzz/corpus/TARGET/; a crash, a leak, a timeout or running out
# of memory leaves its input in
# build-fuzz/findings/TARGET/ and ends the run with a non-zero status.
#
#   scripts/fuzz.sh fuzz_xls_file 900
#   scripts/fuzz.sh fuzz_xls_stream 900 -jobs=1   # further libFuzzer flags
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer flags]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2

if ! command -v clang++ >/dev/null; then
  echo "fuzzing needs clang with libFuzzer: sudo apt-get install clang" >&2
  exit 1
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${SORVANE_FUZZ_BUILD:-$root/build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSORVANE_BUILD_FUZZERS=ON -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF -DSORVANE_BUILD_GUI=OFF \
    "${launcher[@]}"
fi
cmake --build "$build" -j2 --target "$target"

corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
seeds=("$root/fuzz/corpus/${target#fuzz_}")
case $target in
  fuzz_xls_file) seeds+=("$root/tests/workbook/data") ;;
  fuzz_text_load) seeds+=("$root/tests/files/data/loading") ;;
  fuzz_workbook_copy) seeds+=("$root/tests/workbook/data/copy") ;;
esac

# Memory: a few kB of input may take a few MB, never a gigabyte.
"$build/fuzz/$target" "$corpus" "${seeds[@]}" \
  -max_total_time="$seconds" -timeout=30 -rss_limit_mb=1024 -malloc_limit_mb=512 -max_len=65536 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@"
