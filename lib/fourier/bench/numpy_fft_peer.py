#!/usr/bin/python3
"""NumPy beside zx_fft and zx_dft: speed rows, the accuracy stream and its smoke test.

Speed (default): numpy.fft.fft at N = 2^6..2^20 timed here and zx_fft from the
Google Benchmark program, medians of several runs, one `@row` per N in ns:

    /usr/bin/python3 lib/fourier/bench/numpy_fft_peer.py build/lib/fft_bench

Accuracy: writes for every length a record to standard output for
fft_accuracy to read: int64 n, the n complex inputs and numpy.fft.fft's n
complex outputs, little-endian doubles (re, im). The input of length n is
uniform in [-0.5, 0.5) in both parts, from numpy.random.default_rng(n).
Lengths 1..4096 and 2^13..2^20 unless --lengths or --max narrow them:

    /usr/bin/python3 lib/fourier/bench/numpy_fft_peer.py --accuracy | build/lib/fft_accuracy

Smoke: runs that pipeline on a few lengths and checks the rows, then checks
that a truncated stream fails (exit 77 when NumPy is missing):

    /usr/bin/python3 lib/fourier/bench/numpy_fft_peer.py --smoke build/lib/fft_accuracy --lengths 1,2,3,16,17,1021
"""
import argparse
import json
import os
import struct
import subprocess
import sys

for var in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ[var] = "1"

try:
    import numpy as np
except ImportError:
    print("NumPy is not installed", file=sys.stderr)
    sys.exit(77)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/support"))
from bench_peer import ours, peer_median  # noqa: E402

SPEED_SIZES = [1 << k for k in range(6, 21)]
ACCURACY_LENGTHS = list(range(1, 4097)) + [1 << k for k in range(13, 21)]


def record(n):
    """One stream record: the length, the input and NumPy's forward transform."""
    rng = np.random.default_rng(n)
    x = (rng.random(2 * n) - 0.5).view(np.complex128)
    y = np.fft.fft(x)
    return struct.pack("<q", n) + x.astype("<c16").tobytes() + y.astype("<c16").tobytes()


def accuracy(lengths):
    out = sys.stdout.buffer
    try:
        for n in lengths:
            out.write(record(n))
        out.flush()
    except BrokenPipeError:
        sys.exit(1)


def speed(bench):
    mine = ours(bench, ["--benchmark_filter=^BM_zx_fft/"])
    rng = np.random.default_rng(1)
    for n in SPEED_SIZES:
        x = (rng.random(2 * n) - 0.5).view(np.complex128)
        theirs = peer_median(lambda: np.fft.fft(x), 1)
        print("@row " + json.dumps({"operation": "zx_fft", "size": str(n), "ours": mine["BM_zx_fft/%d" % n] * n,
                                    "peer": "numpy.fft.fft", "peer_value": theirs, "unit": "ns"}))


def smoke(program, lengths):
    """0 when the pipeline gives plausible rows and a cut stream fails, else 1."""
    data = b"".join(record(n) for n in lengths)
    run = subprocess.run([program], input=data, capture_output=True, timeout=60)
    rows = [json.loads(line[5:]) for line in run.stdout.decode(errors="replace").splitlines() if line.startswith("@row ")]
    faults = []
    if run.returncode != 0:
        faults.append("exit status %d: %s" % (run.returncode, run.stderr.decode(errors="replace").strip()))
    for r in rows:
        for key in ("ours", "peer_value"):
            if not 1e-18 <= r[key] <= 1e-14:
                faults.append("%s %s: %s = %g outside 1e-18..1e-14" % (r["operation"], r["size"], key, r[key]))
    singles = {r["size"] for r in rows if r["operation"] == "dft error"}
    wanted = {str(n) for n in lengths if n in (1021, 1023, 2047, 4095) or (n >= 64 and n & (n - 1) == 0)}
    if singles != wanted:
        faults.append("per-length rows %s, expected %s" % (sorted(singles), sorted(wanted)))
    if not any(r["operation"].startswith("dft error median") for r in rows):
        faults.append("no class median row")
    cut = subprocess.run([program], input=data[:-8], capture_output=True, timeout=60)
    if cut.returncode == 0:
        faults.append("a truncated stream exits with status 0")
    for f in faults:
        print("fft_accuracy smoke: " + f, file=sys.stderr)
    return 1 if faults else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    mode = ap.add_mutually_exclusive_group()
    mode.add_argument("--accuracy", action="store_true", help="write the accuracy stream to standard output")
    mode.add_argument("--smoke", metavar="FFT_ACCURACY", help="run the accuracy pipeline on a few lengths and check it")
    ap.add_argument("--lengths", help="comma-separated lengths instead of the default list")
    ap.add_argument("--max", type=int, help="keep only lengths up to this one")
    ap.add_argument("bench", nargs="?", default="build/lib/fft_bench", help="the fft_bench program (speed mode)")
    args = ap.parse_args()
    lengths = [int(s) for s in args.lengths.split(",")] if args.lengths else ACCURACY_LENGTHS
    if args.max is not None:
        lengths = [n for n in lengths if n <= args.max]
    if any(n < 1 for n in lengths):
        ap.error("lengths must be at least 1")
    if args.accuracy:
        accuracy(lengths)
    elif args.smoke:
        sys.exit(smoke(args.smoke, lengths))
    else:
        speed(args.bench)


if __name__ == "__main__":
    main()
