"""Helpers shared by the peer scripts in lib/<module>/bench and apps/<app>/bench:
the median time per element of a Python callable, the medians of a Google
Benchmark program's cases, and the `@row` line that hands one comparison to
the table of `make bench` (tests/support/bench_table.py)."""
import json
import math
import statistics
import subprocess
import sys
import tempfile
import timeit

REPS = 5


def peer_median(fn, elements):
    """Median over REPS repetitions of the time per element, in ns."""
    fn()  # warm up
    t = timeit.Timer(fn)
    number, _ = t.autorange()
    times = t.repeat(repeat=REPS, number=number)
    return statistics.median(x / number for x in times) * 1e9 / elements


def gbench(bench, extra=()):
    """Runs the Google Benchmark program with REPS repetitions and returns
    {case name: median run}, each run a dict of the JSON report (real_time,
    time_unit, items_per_second and the user counters). Extra arguments (say a
    --benchmark_filter) go to the program. The results are read from the JSON
    file output, which a program with its own console reporter (fft_bench)
    still writes."""
    with tempfile.NamedTemporaryFile(suffix=".json") as f:
        subprocess.run(
            [bench, "--benchmark_repetitions=%d" % REPS, "--benchmark_report_aggregates_only=true",
             "--benchmark_out=" + f.name, "--benchmark_out_format=json", *extra],
            check=True, stdout=subprocess.DEVNULL)
        report = json.load(f)
    return {b["run_name"]: b for b in report["benchmarks"] if b.get("aggregate_name") == "median"}


def ours(bench, extra=()):
    """Median time per item of every case of the benchmark program, in ns."""
    return {name: 1e9 / b["items_per_second"] for name, b in gbench(bench, extra).items()}


def row(operation, size, ours_value, peer, peer_value, unit="ns"):
    """Prints one line of the table: `@row ` and a JSON object. Smaller is
    better on both sides: times in ns, errors in relRMS, memory in MiB."""
    for v in (ours_value, peer_value):
        if not isinstance(v, (int, float)) or not math.isfinite(v):
            raise ValueError("%s %s: value %r is not a finite number" % (operation, size, v))
    print("@row " + json.dumps({"operation": operation, "size": str(size), "ours": float(ours_value),
                                "peer": peer, "peer_value": float(peer_value), "unit": unit}))
    sys.stdout.flush()
