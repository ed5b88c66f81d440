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
            result[b["label"]] = (b["real_time"] / 1000, b["cpu_time"] / 1000)
    return result


def pandas_seconds(path):
    """Median wall and CPU seconds of pandas.read_excel with openpyxl."""
    import pandas
    walls, cpus = [], []
    for _ in range(RUNS):
        wall, cpu = time.perf_counter(), time.process_time()
        frame = pandas.read_excel(path, engine="openpyxl")
        walls.append(time.perf_counter() - wall)
        cpus.append(time.process_time() - cpu)
        assert frame.shape == (100000, 10), frame.shape
    return statistics.median(walls), statistics.median(cpus)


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
    (our_wall, our_cpu), (inline_wall, _) = our_times["shared strings"], our_times["inline strings"]
    their_wall, their_cpu = theirs
    print(f"file: {shared} (100,000 rows x 10 columns, shared strings); median of {RUNS}")
    print(f"                   wall s    CPU s   peak RSS MB")
    print(f"  ours            {our_wall:7.3f}  {our_cpu:7.3f}   {our_rss:9.1f}")
    print(f"  pandas+openpyxl {their_wall:7.3f}  {their_cpu:7.3f}   {their_rss:9.1f}")
    print(f"  speed-up        {their_wall / our_wall:6.1f}x  {their_cpu / our_cpu:6.1f}x")
    print(f"  ours, the same table with inline strings (larger sheet XML): {inline_wall:.3f} s wall")


if __name__ == "__main__":
    main()
