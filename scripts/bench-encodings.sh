#!/bin/sh
# The cost of writing a filtered table in another encoding: the 100 MB job of
# scripts/bench-e2e.sh (load, group the prefecture column, keep three
# prefectures, write), and the same file kept whole (every row written), each
# saved as UTF-8 with its mark (the default), as UTF-8 and as cp932. The runs
# alternate; medians and each one's ratio to UTF-8 are printed.
#
#     scripts/bench-encodings.sh [RUNS]
# SORVANE_BENCH_BUILD names another Release build folder to use.
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${SORVANE_BENCH_BUILD:-build-cli-rel}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_GUI=OFF \
  -DSORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target sorvane-cli make_e2e_data >/dev/null
data=bench/data/e2e
[ -f "$data/office_utf8_100mb.csv" ] || "$build/bench/cli/make_e2e_data" "$data"
/usr/bin/python3 - "$build/cli/sorvane-cli" "$data/office_utf8_100mb.csv" "$runs" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
cli, source, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
jobs = {
    "keep 3 prefectures": ["--column", "都道府県", "--keep", "--value", "東京都", "--value", "大阪府", "--value", "福岡県"],
    "keep every row": ["--column", "都道府県", "--delete"],
}
encodings = ["utf-8-sig", "utf-8", "cp932"]
with tempfile.TemporaryDirectory() as out:
    for job, args in jobs.items():
        times = {e: [] for e in encodings}
        for _ in range(runs):
            for e in encodings:
                target = os.path.join(out, "out.csv")
                start = time.perf_counter()
                subprocess.run([cli, "filter", source, *args, "--encoding", e, "--output", target], check=True,
                               stdout=subprocess.DEVNULL)
                times[e].append(time.perf_counter() - start)
                size = os.path.getsize(target)
                os.remove(target)
        base = statistics.median(times["utf-8"])
        for e in encodings:
            m = statistics.median(times[e])
            print(f"{job:20} {e:10} median {m:.3f} s  ({min(times[e]):.3f}–{max(times[e]):.3f})  ÷ utf-8 {m / base:.2f}")
PY
