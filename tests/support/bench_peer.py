"""Timing helpers shared by the peer scripts in lib/<module>/bench: the
median time per element of a Python callable, and the medians of a Google
Benchmark program's cases, both in ns."""
import json
import statistics
import subprocess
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


def ours(bench, extra=()):
    """Median time per item of every case of the benchmark program, in ns;
    extra arguments (say a --benchmark_filter) go to the program. The results
    are read from the JSON file output, which a program with its own console
    reporter (fft_bench) still writes."""
    with tempfile.NamedTemporaryFile(suffix=".json") as f:
        subprocess.run(
            [bench, "--benchmark_repetitions=%d" % REPS, "--benchmark_report_aggregates_only=true",
             "--benchmark_out=" + f.name, "--benchmark_out_format=json", *extra],
            check=True, stdout=subprocess.DEVNULL)
        report = json.load(f)
    res = {}
    for b in report["benchmarks"]:
        if b.get("aggregate_name") == "median":
            res[b["run_name"]] = 1e9 / b["items_per_second"]
    return res
