#!/usr/bin/python3
"""Times our workbook reader and pandas + openpyxl on the same
100,000-row x 10-column .xlsx, side by side, with each one's peak memory.

    scripts/bench.sh bench_workbook_read        # or build the two targets below
    /usr/bin/python3 bench/workbook/compare_pandas.py [build-dir]

Needs python3-pandas and python3-openpyxl (Debian packages) and the targets
make_bench_workbook and bench_workbook_read built in build-dir (default
build-bench)."""
import json
import pathlib
import resource
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build-bench"
BENCH = BUILD / "bench" / "workbook"
RUNS = 3


def peak_rss_mb(command):
    """Peak resident memory of one run of command, in MB (GNU time)."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M", *command], capture_output=True, text=True, check=True)
    return int(out.stderr.strip().splitlines()[-1]) / 1024


def ours():
    out = subprocess.run([str(BENCH / "bench_workbook_read"), "--benchmark_format=json",
                          f"--benchmark_repetitions={RUNS}", "--benchmark_report_aggregates_only=true"],
                         capture_output=True, text=True, check=True)
    result = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b["aggregate_name"] == "median":
            result[b["label"]] = b["real_time"] / 1000
    return result


def pandas_seconds(path):
    import pandas
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        frame = pandas.read_excel(path, engine="openpyxl")
        times.append(time.perf_counter() - start)
        assert frame.shape == (100000, 10), frame.shape
    return statistics.median(times)


def main():
    if len(sys.argv) > 2 and sys.argv[2] == "--pandas-once":
        import pandas
        pandas.read_excel(sys.argv[3], engine="openpyxl")
        return
    paths = subprocess.run([str(BENCH / "make_bench_workbook")], capture_output=True, text=True,
                           check=True).stdout.split()
    shared = paths[0]
    our_times = ours()
    theirs = pandas_seconds(shared)
    our_rss = peak_rss_mb([str(BENCH / "bench_workbook_read"), "--benchmark_filter=BM_ReadXlsx/0",
                           "--benchmark_min_time=0.01"])
    their_rss = peak_rss_mb([sys.executable, __file__, str(BUILD), "--pandas-once", shared])
    print(f"file: {shared} (100,000 rows x 10 columns, shared strings)")
    print(f"  ours          {our_times['shared strings']:8.3f} s   peak RSS {our_rss:7.1f} MB")
    print(f"  pandas+openpyxl {theirs:6.3f} s   peak RSS {their_rss:7.1f} MB")
    print(f"  speed-up      {theirs / our_times['shared strings']:8.1f} x")
    print(f"  ours, same table with inline strings: {our_times['inline strings']:.3f} s")


if __name__ == "__main__":
    main()
