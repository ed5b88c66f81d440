#!/usr/bin/python3
"""Runs one filtering job (load, group the prefecture column, keep three
prefectures, write) with sorvane-cli, pandas, DuckDB and cp, side by side,
and prints a Markdown table of medians: seconds, MB/s, peak memory and the
ratio of each tool's time to sorvane-cli's, with the fastest and slowest run
(memory-hungry tools vary much from run to run on a virtual machine).
Started by scripts/bench-e2e.sh.

    run_e2e.py --cli PATH --data DIR --work DIR [--runs N] [--jobs NAME...]

Seconds are wall-clock times of the whole process; peak memory is the
maximum resident set of the process tree's largest member (GNU time %M).
The runs of the tools alternate, so a busy moment of the machine spreads
over all of them. Every tool's output is checked to hold as many rows as
sorvane-cli's."""
import argparse
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
COLUMN = "都道府県"
VALUES = ["東京都", "大阪府", "福岡県"]


def jobs(data):
    """(name, input, output suffix, tools) for each job."""
    return [
        ("UTF-8 100 MB", data / "office_utf8_100mb.csv", ".csv", ["sorvane-cli", "pandas", "duckdb", "cp"]),
        ("UTF-8 1 GB", data / "office_utf8_1gb.csv", ".csv", ["sorvane-cli", "pandas", "duckdb", "cp"]),
        # DuckDB reads cp932 and workbooks only through extensions fetched
        # from its own server, which this machine cannot reach.
        ("cp932 100 MB", data / "office_cp932_100mb.csv", ".csv", ["sorvane-cli", "pandas", "cp"]),
        (".xlsx 100,000 rows", data / "office_100k.xlsx", ".xlsx", ["sorvane-cli", "pandas", "cp"]),
    ]


def command(tool, cli, source, target, encoding):
    if tool == "sorvane-cli":
        values = [a for v in VALUES for a in ("--value", v)]
        return [cli, "filter", source, "--column", COLUMN, "--keep", *values, "--output", target]
    if tool == "pandas":
        return ["/usr/bin/python3", HERE / "pandas_job.py", encoding, source, target, COLUMN, *VALUES]
    if tool == "duckdb":
        return ["node", HERE / "duckdb_job.mjs", source, target, COLUMN, *VALUES]
    return ["cp", source, target]


def timed(cmd, stats):
    """Seconds and peak memory (MB) of one run."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", stats, *map(str, cmd)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"failed: {' '.join(map(str, cmd))}\n{done.stderr}")
    kib = int(pathlib.Path(stats).read_text().split()[-1])
    return seconds, kib * 1024 / 1e6


def rows(cli, path):
    out = subprocess.run([cli, "inspect", path], capture_output=True, text=True, check=True).stdout
    return json.loads(out)["rows"]


def run_job(name, source, suffix, tools, args):
    encoding = "xlsx" if suffix == ".xlsx" else ("cp932" if "cp932" in source.name else "utf-8")
    size_mb = source.stat().st_size / 1e6
    subprocess.run(["cat", source], stdout=subprocess.DEVNULL, check=True)  # warm cache
    results = {tool: {"seconds": [], "peak": [], "rows": None} for tool in tools}
    for run in range(args.runs):
        for tool in tools:
            target = args.work / f"{tool}{suffix}"
            # The run before wrote up to a gigabyte; its writing back to disk
            # would otherwise fall into this run's time.
            os.sync()
            seconds, peak = timed(command(tool, args.cli, source, target, encoding), args.work / "time.txt")
            results[tool]["seconds"].append(seconds)
            results[tool]["peak"].append(peak)
            if run == 0 and tool != "cp":
                results[tool]["rows"] = rows(args.cli, target)
            target.unlink()
    expected = results["sorvane-cli"]["rows"]
    for tool in tools:
        if tool != "cp" and results[tool]["rows"] != expected:
            sys.exit(f"{name}: {tool} wrote {results[tool]['rows']} rows, sorvane-cli {expected}")
    base = statistics.median(results["sorvane-cli"]["seconds"])
    lines = []
    for tool in tools:
        seconds = statistics.median(results[tool]["seconds"])
        peak = max(results[tool]["peak"])
        spread = (min(results[tool]["seconds"]), max(results[tool]["seconds"]))
        lines.append((name, tool, seconds, size_mb / seconds, peak, seconds / base, spread))
    return size_mb, expected, lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--data", required=True, type=pathlib.Path)
    parser.add_argument("--work", required=True, type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--jobs", nargs="*", help="job names to run (default: all)")
    args = parser.parse_args()
    args.work.mkdir(parents=True, exist_ok=True)
    if not shutil.which("node") or not (HERE.parent / "node_modules" / "@duckdb" / "node-api").exists():
        sys.exit("DuckDB is not installed: run scripts/bench-e2e.sh")

    print(f"load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}; "
          f"{os.cpu_count()} cores; {args.runs} runs each; medians, warm cache", flush=True)
    print()
    print("| job | tool | seconds | MB/s | peak memory (MB) | time ÷ sorvane-cli | fastest–slowest run (s) |")
    print("|---|---|---:|---:|---:|---:|---:|")
    summary = {}
    for name, source, suffix, tools in jobs(args.data):
        if args.jobs and name not in args.jobs:
            continue
        size_mb, kept, lines = run_job(name, source, suffix, tools, args)
        for job, tool, seconds, rate, peak, ratio, (fastest, slowest) in lines:
            print(f"| {job} | {tool} | {seconds:.2f} | {rate:.{0 if rate >= 10 else 1}f} | {peak:.0f} | {ratio:.2f} "
                  f"| {fastest:.2f}–{slowest:.2f} |", flush=True)
            summary[(job, tool)] = (seconds, peak, size_mb)
    print()
    print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    print_targets(summary)


def print_targets(s):
    def check(text, value, ok):
        print(f"- {text}: {value} — {'met' if ok else 'MISSED'}")

    def t(job, tool):
        return s[(job, tool)][0] if (job, tool) in s else None

    print("\nTargets:")
    big, small = "UTF-8 1 GB", "UTF-8 100 MB"
    ours = t(big, "sorvane-cli")
    if ours:
        check("1 GB: DuckDB ÷ sorvane-cli ≥ 2.5", f"{t(big, 'duckdb') / ours:.2f}", t(big, "duckdb") / ours >= 2.5)
        check("1 GB: sorvane-cli ÷ cp ≤ 2", f"{ours / t(big, 'cp'):.2f}", ours / t(big, "cp") <= 2)
        peak, size = s[(big, "sorvane-cli")][1:]
        check("1 GB: peak memory ÷ input size ≤ 1.25", f"{peak / size:.2f}", peak / size <= 1.25)
        if t(small, "sorvane-cli"):
            ratio = ours / t(small, "sorvane-cli")
            check("1 GB time ÷ 100 MB time ≤ 11", f"{ratio:.2f}", ratio <= 11)
            ratio = peak / s[(small, "sorvane-cli")][1]
            check("1 GB peak memory ÷ 100 MB peak memory ≤ 11", f"{ratio:.2f}", ratio <= 11)
    if t(small, "sorvane-cli"):
        r = t(small, "pandas") / t(small, "sorvane-cli")
        check("100 MB: pandas ÷ sorvane-cli ≥ 15", f"{r:.2f}", r >= 15)
    if t("cp932 100 MB", "sorvane-cli"):
        r = t("cp932 100 MB", "pandas") / t("cp932 100 MB", "sorvane-cli")
        check("cp932 100 MB: pandas ÷ sorvane-cli ≥ 12", f"{r:.2f}", r >= 12)
    if t(".xlsx 100,000 rows", "sorvane-cli"):
        r = t(".xlsx 100,000 rows", "pandas") / t(".xlsx 100,000 rows", "sorvane-cli")
        check(".xlsx: pandas ÷ sorvane-cli ≥ 20", f"{r:.2f}", r >= 20)


if __name__ == "__main__":
    main()
