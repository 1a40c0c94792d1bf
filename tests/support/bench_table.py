#!/usr/bin/python3
"""Runs the benchmark programs and peer scripts of `make bench` and prints one
table: operation, size, ours, peer, peer value, ratio (ours / peer value) and
unit, a section per command. The table is also written to <build>/bench-table.txt,
everything else the commands print to <build>/bench-log.txt.

    /usr/bin/python3 tests/support/bench_table.py [--build DIR] [--only WORD]

Every contributing program prints one line per row on standard output:
`@row {"operation": ..., "size": ..., "ours": ..., "peer": ..., "peer_value": ...,
"unit": ...}`; all other output is only logged. Smaller is better on both sides
(times, errors, memory), so a ratio below 1 means libzx wins.

Each command runs pinned to one core (taskset -c $BENCH_CPU, default 2), so
ours and the peers run under the same conditions. A command whose files are
missing, that fails, times out or gives no row shows as "<label>: not run
(<reason>)"; the others still run and the exit status is 1 at the end.
"""
import argparse
import json
import math
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time

# The commands, in table order. Fields:
#   label  the section title
#   argv   a list (run directly) or a string (a fixed pipeline run by bash with
#          pipefail); "{build}" stands for the build directory, "{py}" for the
#          Python that has the peers
#   needs  files that must exist (default: the argv entries holding a "/")
#   pin    run under taskset (default True)
#   timeout seconds (default 600)
# Google Benchmark programs get --benchmark_repetitions=5 and report medians.
GB_MEDIANS = ["--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"]
# The FFT program compares ours and FFTW case by case at sizes where one call
# takes well under a microsecond, so a burst of load on the machine can move
# one side of a ratio: more repetitions, run in random order across all cases,
# so that a burst falls on few repetitions of any one case and the medians
# leave it out.
GB_INTERLEAVED = ["--benchmark_repetitions=9", "--benchmark_min_time=0.2", "--benchmark_enable_random_interleaving=true",
                  "--benchmark_report_aggregates_only=true"]
COMMANDS = [
    {"label": "FFT and DFT vs FFTW_ESTIMATE",
     "argv": ["{build}/lib/fft_bench"] + GB_INTERLEAVED},
    {"label": "FFT vs NumPy",
     "argv": ["{py}", "lib/fourier/bench/numpy_fft_peer.py", "{build}/lib/fft_bench"]},
    {"label": "FFT accuracy vs NumPy",
     "argv": "{py} lib/fourier/bench/numpy_fft_peer.py --accuracy | {build}/lib/fft_accuracy",
     "needs": ["lib/fourier/bench/numpy_fft_peer.py", "{build}/lib/fft_accuracy"]},
    {"label": "Vantile correlation vs NumPy/SciPy, OpenCV, skimage",
     "argv": ["{py}", "apps/vantile/bench/xcorr_peer.py", "{build}/apps/vantile/vantile_bench"]},
    {"label": "Vantile command vs NumPy",
     "argv": ["{py}", "apps/vantile/bench/command_peer.py", "{build}/apps/vantile"],
     "needs": ["apps/vantile/bench/command_peer.py", "{build}/apps/vantile/Vantile"]},
    {"label": "Wavelets vs PyWavelets",
     "argv": ["{py}", "lib/transform/bench/pywt_peer.py", "{build}/lib/wavelet_bench"]},
    {"label": "Source statistics vs NumPy/SciPy",
     "argv": ["{py}", "lib/source/bench/numpy_peer.py", "{build}/lib/source_bench"]},
    {"label": "Random numbers vs std:: and NumPy",
     "argv": ["{py}", "lib/random/bench/numpy_peer.py", "{build}/lib/random_bench"]},
    {"label": "Viterbi decoding",
     "argv": ["{build}/lib/coding_bench"] + GB_MEDIANS},
]

# Relative paths in the list are from the top of the source tree.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PEER_PYTHON = "/usr/bin/python3"
ROW_PREFIX = "@row "
FIELDS = ("operation", "size", "ours", "peer", "peer_value", "unit")
# Terminal colour escapes, which a program may leave in front of a row.
ESCAPES = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")
SINGLE_THREAD = {"OMP_NUM_THREADS": "1", "OPENBLAS_NUM_THREADS": "1", "MKL_NUM_THREADS": "1"}


def expand(s, build):
    return s.replace("{build}", build).replace("{py}", PEER_PYTHON)


def expand_shell(s, build):
    # Only the build directory is substituted into the fixed pipeline, quoted.
    return s.replace("{build}", shlex.quote(build)).replace("{py}", shlex.quote(PEER_PYTHON))


def parse_row(line):
    """The row of one `@row` line, or raises ValueError with the reason."""
    r = json.loads(line[len(ROW_PREFIX):])
    if not isinstance(r, dict) or any(f not in r for f in FIELDS):
        raise ValueError("a row needs the fields " + ", ".join(FIELDS))
    for f in ("ours", "peer_value"):
        if isinstance(r[f], bool) or not isinstance(r[f], (int, float)) or not math.isfinite(r[f]):
            raise ValueError("%s is not a finite number" % f)
    return {f: (r[f] if f in ("ours", "peer_value") else str(r[f])) for f in FIELDS}


def run(cmd, build, cpu, log):
    """Runs one command; returns (rows, reason), reason None when it ran."""
    shell = isinstance(cmd["argv"], str)
    needs = cmd.get("needs") or ([] if shell else [a for a in cmd["argv"] if "/" in a])
    for path in needs:
        path = expand(path, build)
        if not os.path.exists(os.path.join(ROOT, path)):
            return [], "missing " + path
    argv = ["bash", "-c", "set -o pipefail; " + expand_shell(cmd["argv"], build)] if shell \
        else [expand(a, build) for a in cmd["argv"]]
    if cmd.get("pin", True):
        argv = ["taskset", "-c", cpu] + argv
    timeout = cmd.get("timeout", 600)
    log.write("\n== %s\n$ %s\n" % (cmd["label"], " ".join(shlex.quote(a) for a in argv)))
    log.flush()
    env = dict(os.environ, **SINGLE_THREAD)
    rows, bad = [], None
    start = time.monotonic()
    # A session of its own, so a timeout ends the command and all it started.
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=log, text=True, env=env, cwd=ROOT,
                         start_new_session=True)
    try:
        out, _ = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.communicate()
        return rows, "timed out after %d s" % timeout
    for line in out.splitlines():
        line = ESCAPES.sub("", line)
        if line.startswith(ROW_PREFIX):
            try:
                rows.append(parse_row(line))
            except ValueError as e:  # json's errors are ValueErrors too
                bad = bad or "bad row (%s): %s" % (e, line[:120])
        else:
            log.write(line + "\n")
    log.write("(%.0f s, exit status %d, %d rows)\n" % (time.monotonic() - start, p.returncode, len(rows)))
    if p.returncode != 0:
        return rows, "failed with exit status %d, see %s" % (p.returncode, log.name)
    if bad:
        return rows, bad
    if not rows:
        return rows, "no rows"
    return rows, None


def number(v):
    if v == 0:
        return "0"
    a = abs(v)
    if a < 0.01 or a >= 1e7:
        return "%.3e" % v
    return "%.1f" % v if a >= 100 else "%.3f" % v


def ratio(r):
    if r["peer_value"] == 0:
        return "-"
    return "%.2f" % (r["ours"] / r["peer_value"])


def table(sections):
    head = ("operation", "size", "ours", "peer", "peer value", "ratio", "unit")
    cells = []
    for label, rows, reason in sections:
        body = [(r["operation"], r["size"], number(r["ours"]), r["peer"], number(r["peer_value"]), ratio(r),
                 r["unit"]) for r in rows]
        cells.append((label, body, reason))
    width = [len(h) for h in head]
    for _, body, _ in cells:
        for c in body:
            width = [max(w, len(x)) for w, x in zip(width, c)]
    right = (False, True, True, False, True, True, False)

    def line(c):
        return "  ".join(x.rjust(w) if r else x.ljust(w) for x, w, r in zip(c, width, right)).rstrip()

    out = [line(head), line(tuple("-" * w for w in width))]
    for label, body, reason in cells:
        out.append("")
        out.append("== " + label)
        out.extend(line(c) for c in body)
        if reason:
            out.append("%s: not run (%s)" % (label, reason))
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build", help="build directory (default build)")
    ap.add_argument("--only", help="run only the commands whose label contains this word")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    cpu = os.environ.get("BENCH_CPU", "2")
    if shutil.which("taskset") is None:
        sys.exit("bench_table: taskset (util-linux) is needed to pin the runs")
    os.makedirs(build, exist_ok=True)
    commands = [c for c in COMMANDS if not a.only or a.only.lower() in c["label"].lower()]
    sections = []
    with open(os.path.join(build, "bench-log.txt"), "w") as log:
        for cmd in commands:
            sys.stderr.write("== %s\n" % cmd["label"])
            rows, reason = run(cmd, build, cpu, log)
            if reason:
                sys.stderr.write("   not run (%s)\n" % reason)
            sections.append((cmd["label"], rows, reason))
    text = table(sections)
    with open(os.path.join(build, "bench-table.txt"), "w") as f:
        f.write(text)
    sys.stdout.write(text)
    return 1 if any(reason for _, _, reason in sections) else 0


if __name__ == "__main__":
    sys.exit(main())
