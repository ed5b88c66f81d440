#!/usr/bin/env bash
# The style checks CI runs, failing on the first kind that fails:
#   - every tracked C++ file is formatted as .clang-format says
#     (clang-format --dry-run -Werror);
#   - the units .clang-tidy lists pass its checks (clang-tidy, warnings as
#     errors), with the compile commands of a build folder without the
#     window, configured with clang (never built) in build-tidy/.
#
#   scripts/check-style.sh            # both
#   scripts/check-style.sh format     # only the format
#   scripts/check-style.sh tidy       # only clang-tidy
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
case $what in all | format | tidy) ;; *) echo "usage: $0 [format|tidy]" >&2; exit 2 ;; esac

for tool in clang-format clang-tidy clang++; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-style: $tool is missing (scripts/setup-deps.sh installs it)" >&2
    exit 1
  fi
done

if [ "$what" != tidy ]; then
  echo "check-style: clang-format over the tracked C++ files"
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r -P"$(nproc)" -n 20 clang-format --dry-run -Werror
fi

if [ "$what" != format ]; then
  # Lines of .clang-tidy's list: "#   path/of/unit.cpp".
  mapfile -t units < <(sed -n 's|^#   \([^ ]*\.cpp\)$|\1|p' .clang-tidy)
  if [ ${#units[@]} -eq 0 ]; then
    echo "check-style: .clang-tidy lists no units" >&2
    exit 1
  fi
  build=build-tidy
  if [ ! -f "$build/compile_commands.json" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DSORVANE_BUILD_GUI=OFF -DSORVANE_BUILD_TESTS=OFF \
      -DSORVANE_BUILD_BENCH=OFF >/dev/null
  fi
  echo "check-style: clang-tidy over ${#units[@]} units"
  printf '%s\0' "${units[@]}" |
    xargs -0 -P"$(nproc)" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*'
fi
