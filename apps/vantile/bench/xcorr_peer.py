#!/usr/bin/python3
"""Times Vantile's correlation (map, arrangement and normalization, no text
I/O) against three peers on the images of vantile_bench, and prints the
medians, the ratios ours / peer and the growth of our time per doubling of H.

    /usr/bin/python3 apps/vantile/bench/xcorr_peer.py build/apps/vantile/vantile_bench

Peers, single thread, all on the same H x H images:
- NumPy/SciPy: the same map in double precision: scipy.fft real transforms of
  both images zero-padded to (2H-1) x (2H-1), the cross spectrum, the inverse,
  the shift layout, window sums by running sums (cumsum) and the coefficient
  of every cell;
- OpenCV matchTemplate: TM_CCOEFF_NORMED in float32 over the second image
  zero-padded by H-1 on every side, so the result has the same 2H-1 cells per
  side in the same layout;
- skimage match_template: the same padding, in double precision.
The NumPy map must agree with ours: the maximum to 1e-9 and the sum of all
coefficients to 1e-9 of the cell count (both from vantile_bench's counters).
Ours and the peers are timed in alternating rounds (medians of REPS), so a
change of load on a shared machine reaches both sides of a ratio. The growth
rows are medians over REPS rounds of all sizes of t(2H) / t(H) within a round
(BM_vantile_map, 64 to 1024), set against the ratio of N log N for N = H^2
pixels.
"""
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
import timeit

for _v in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ[_v] = "1"

import numpy as np  # noqa: E402
import scipy.fft  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/support"))
from bench_peer import REPS  # noqa: E402

SIZES = (256, 512, 1024)
GROWTH = (64, 128, 256, 512, 1024)
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def pattern(h, w, seed):
    """vantile_bench's image: s <- 1664525 s + 1013904223 (mod 2^32) from
    s0 = seed * 2654435761 + 1, pixel k = (s_(k+1) >> 8) % 256, row-major.
    s_k = a^k s0 + c (1 + a + ... + a^(k-1)); products wrap mod 2^64, which
    keeps them right mod 2^32."""
    n = h * w
    a = np.full(n, 1664525, dtype=np.uint64)
    with np.errstate(over="ignore"):
        ak = np.cumprod(a)                                    # a^1 .. a^n
        geo = np.cumsum(np.concatenate((np.ones(1, np.uint64), ak[:-1])))  # 1 + .. + a^k
        s0 = np.uint64((seed * 2654435761 + 1) % (1 << 32))
        s = (ak * s0 + geo * np.uint64(1013904223)) & np.uint64(0xFFFFFFFF)
    return ((s >> np.uint64(8)) % np.uint64(256)).astype(np.float64).reshape(h, w)


def numpy_map(X, Y):
    """Coefficients of every shift, cell (i, j) = bottom-right pixel of X on
    pixel (i, j) of Y; 0 where the window or X is flat."""
    H, W = Y.shape
    P, Q = 2 * H - 1, 2 * W - 1
    N = float(H * W)
    FX = scipy.fft.rfft2(X, s=(P, Q), workers=1)
    FY = scipy.fft.rfft2(Y, s=(P, Q), workers=1)
    S = scipy.fft.irfft2(FX * np.conj(FY), s=(P, Q), workers=1)
    # A[i][j] = S[(H-1-i) mod P][(W-1-j) mod Q]
    A = np.roll(S[::-1, ::-1], (-(H - 1), -(W - 1)), axis=(0, 1))
    Z1 = np.zeros((3 * H - 1, 3 * W - 1))
    Z1[H:2 * H, W:2 * W] = Y
    Z2 = Z1 * Z1
    out = []
    for Z in (Z1, Z2):
        np.cumsum(Z, axis=0, out=Z)
        np.cumsum(Z, axis=1, out=Z)
        out.append(Z[H:, W:] - Z[:P, W:] - Z[H:, :Q] + Z[:P, :Q])
    L1, L2 = out
    T = X.sum()
    sx = math.sqrt(((X - X.mean()) ** 2).sum())
    den = np.sqrt(L2 - L1 * L1 / N) * sx
    num = A - T * L1 / N
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where(den != 0, num / den, 0.0)


def padded(Y, dtype):
    H, W = Y.shape
    Z = np.zeros((3 * H - 2, 3 * W - 2), dtype=dtype)
    Z[H - 1:2 * H - 1, W - 1:2 * W - 1] = Y
    return Z


def ours(bench, pattern_filter, reps=REPS):
    """Median ns per call and the counters of the cases that match the
    filter, by (case, size), read from the program's JSON file output."""
    with tempfile.NamedTemporaryFile(suffix=".json") as f:
        subprocess.run(
            [bench, "--benchmark_filter=" + pattern_filter, "--benchmark_repetitions=%d" % reps,
             "--benchmark_out=" + f.name, "--benchmark_out_format=json"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        report = json.load(f)
    res = {}
    for b in report["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        case, n = b["run_name"].split("/")[:2]
        res[case, int(n)] = (b["cpu_time"] * UNIT_NS[b["time_unit"]], b.get("max_coefficient"),
                             b.get("sum_coefficients"))
    return res


def interleaved(bench, n, peers):
    """Median ns per call of our map at size n and of every peer, timed in
    REPS rounds that each run ours and then every peer once, so that a change
    of load on the shared machine reaches all of them alike."""
    number = {}
    for label, fn in peers:
        fn()  # warm up
        number[label], _ = timeit.Timer(fn).autorange()
    mine, theirs = [], {label: [] for label, _ in peers}
    for _ in range(REPS):
        mine.append(ours(bench, "BM_vantile_map/%d$" % n, 1)["BM_vantile_map", n][0])
        for label, fn in peers:
            theirs[label].append(timeit.Timer(fn).timeit(number[label]) / number[label] * 1e9)
    return statistics.median(mine), {label: statistics.median(t) for label, t in theirs.items()}


def row(operation, size, ours_ns, peer, peer_value, unit="ns"):
    print("@row " + json.dumps({"operation": operation, "size": str(size), "ours": ours_ns, "peer": peer,
                                "peer_value": peer_value, "unit": unit}))


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/apps/vantile/vantile_bench"
    import cv2
    from skimage.feature import match_template
    cv2.setNumThreads(1)
    # Every size in REPS rounds: the counters for the check, and the growth
    # t(2H) / t(H) of each round, whose median is the growth row.
    # BM_vantile_side_dft, one 1-D transform of the side 2H-1, shows how much
    # of the growth is the transforms' own.
    rounds = [ours(bench, "BM_vantile_map/|BM_vantile_side_dft/", 1) for _ in range(REPS)]
    mine = rounds[0]
    failed = False
    for n in SIZES:
        X, Y = pattern(n, n, 1), pattern(n, n, 2)
        ref = numpy_map(X, Y)
        _, our_max, our_sum = mine["BM_vantile_map", n]
        cells = ref.size
        if abs(ref.max() - our_max) > 1e-9 or abs(ref.sum() - our_sum) > 1e-9 * cells:
            print("MISMATCH at %d: max %.12g vs ours %.12g, sum %.12g vs ours %.12g"
                  % (n, ref.max(), our_max, ref.sum(), our_sum), file=sys.stderr)
            failed = True
        X32, Y32 = X.astype(np.float32), padded(Y, np.float32)
        Y64 = padded(Y, np.float64)
        cv = cv2.matchTemplate(Y32, X32, cv2.TM_CCOEFF_NORMED)
        assert cv.shape == ref.shape
        peers = [
            ("NumPy/SciPy", lambda: numpy_map(X, Y)),
            ("OpenCV matchTemplate", lambda: cv2.matchTemplate(Y32, X32, cv2.TM_CCOEFF_NORMED)),
            ("skimage match_template", lambda: match_template(Y64, X)),
        ]
        t_ns, peer_ns = interleaved(bench, n, peers)
        for label, _ in peers:
            p_ns = peer_ns[label]
            row("vantile correlation", n, t_ns, label, p_ns)
            print("# %-24s %5d: ours %10.3f ms  peer %10.3f ms  ratio %.3f"
                  % (label, n, t_ns / 1e6, p_ns / 1e6, t_ns / p_ns), file=sys.stderr)
    for h in GROWTH[:-1]:
        ideal = (4.0 * h * h * math.log(4.0 * h * h)) / (h * h * math.log(h * h))
        growth = statistics.median(r["BM_vantile_map", 2 * h][0] / r["BM_vantile_map", h][0] for r in rounds)
        dft = statistics.median(r["BM_vantile_side_dft", 2 * h][0] / r["BM_vantile_side_dft", h][0] for r in rounds)
        row("vantile correlation growth per doubling", "%d->%d" % (h, 2 * h), growth, "N log N ideal", ideal, "ratio")
        print("# growth %4d->%-4d: %.3f (ideal %.3f, excess %.3f); twice the side's 1-D transform: %.3f"
              % (h, 2 * h, growth, ideal, growth / ideal, 2 * dft), file=sys.stderr)
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
