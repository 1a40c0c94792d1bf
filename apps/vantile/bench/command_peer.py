#!/usr/bin/python3
"""The whole Vantile command against the same command in Python/NumPy.

    /usr/bin/python3 apps/vantile/bench/command_peer.py [build/apps/vantile] [SIZE]

Writes two grey images of SIZE x SIZE (default 1024) as text matrix files in a
scratch directory (deterministic: four decimals per pixel, a tab after every
number, a newline after every row, about 9.4 MB each at 1024), then runs
`Vantile x.txt y.txt map.txt SIZE SIZE` and the Python command on the same
files, alternately, REPS times each, pinned to whatever cores this script runs
on. The Python command reads both files with numpy.loadtxt, computes the same
normalized map (scipy.fft on the (2H-1) x (2W-1) padding, window sums by
running sums), prints the same two lines and writes the map with np.savetxt in
Vantile's format ("%lf" and a tab per number, a newline per row). The script
checks that both print the same maximum and that the maps agree to the printed
rounding, then prints `@row` lines: the command's median wall time, Vantile's
peak resident memory, and the text reading and map writing of the
text_bench program (when it is in the build folder) against numpy.loadtxt and
np.savetxt.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPS = 7


def make_images(n, folder):
    """x.txt and y.txt of n x n; y is x moved by (5, 9) pixels plus noise."""
    import numpy as np
    rng = np.random.default_rng(20261225)
    pad = n + 32
    base = rng.uniform(0, 1, (pad, pad))
    # A soft scene: a running mean over 4 x 4 pixels of uniform noise.
    c = np.cumsum(np.cumsum(np.pad(base, ((1, 0), (1, 0))), 0), 1)
    soft = (c[4:, 4:] - c[:-4, 4:] - c[4:, :-4] + c[:-4, :-4]) / 16
    grey = 20 + 235 * (soft - soft.min()) / (soft.max() - soft.min())
    x = grey[:n, :n]
    y = np.clip(grey[5:n + 5, 9:n + 9] + rng.normal(0, 4, (n, n)), 0, 255)
    paths = []
    for name, img in (("x.txt", x), ("y.txt", y)):
        path = os.path.join(folder, name)
        np.savetxt(path, img, fmt="%.4f\t", delimiter="", newline="\n")
        paths.append(path)
    return paths


def python_command(argv):
    """The peer: Vantile X Y map H W in NumPy and SciPy."""
    import numpy as np
    import scipy.fft
    xp, yp, out, h, w = argv[0], argv[1], argv[2], int(argv[3]), int(argv[4])
    X = np.loadtxt(xp).reshape(h, w)
    Y = np.loadtxt(yp).reshape(h, w)
    print("height(m) = %d\twidth(m) = %d" % X.shape)
    P, Q = 2 * h - 1, 2 * w - 1
    # A[i, j]: sum of products when the bottom-right pixel of X lies on (i, j) of Y.
    A = scipy.fft.irfft2(scipy.fft.rfft2(Y, s=(P, Q)) * scipy.fft.rfft2(X[::-1, ::-1], s=(P, Q)), s=(P, Q))
    n = float(h * w)
    m = X.mean()
    sx = np.sqrt(((X - m) ** 2).sum() / (n - 1))
    T = X.sum()

    def window_sums(img):
        c = np.zeros((3 * h, 3 * w))
        c[1:, 1:] = np.pad(img, ((h, h - 1), (w, w - 1))).cumsum(0).cumsum(1)
        return c[h + 1:, w + 1:] - c[1:2 * h, w + 1:] - c[h + 1:, 1:2 * w] + c[1:2 * h, 1:2 * w]

    s1, s2 = window_sums(Y), window_sums(Y * Y)
    den = np.sqrt((s2 - s1 * s1 / n) / (n - 1)) * sx
    num = (A - T * s1 / n) / (n - 1)
    with np.errstate(divide="ignore", invalid="ignore"):
        N = np.where(den != 0, num / den, 0.0)
    best = max(0.0, float(np.nanmax(N)))
    print("\nMax Correlation : %lf" % best)
    np.savetxt(out, N, fmt="%lf\t", delimiter="", newline="\n")


def run_timed(cmd):
    """Wall time and standard output of one run."""
    t0 = time.perf_counter()
    p = subprocess.run(cmd, capture_output=True)
    t = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit("%s failed (%d): %s%s" % (cmd[0], p.returncode, p.stdout.decode(), p.stderr.decode()))
    return t, p.stdout.decode()


def peak_rss_mib(cmd):
    """Peak resident memory of one run of cmd, as /usr/bin/time counts it (a child
    forked from this script would count the script's own memory until its exec)."""
    p = subprocess.run(["/usr/bin/time", "-f", "@maxrss %M"] + cmd, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("%s failed: %s" % (cmd[0], p.stderr))
    kb = [line for line in p.stderr.splitlines() if line.startswith("@maxrss ")][-1]
    return int(kb.split()[1]) / 1024.0


def compare_maps(a, b):
    """Largest difference of two map files, in units of the last printed digit."""
    import numpy as np
    A, B = np.loadtxt(a), np.loadtxt(b)
    if A.shape != B.shape:
        sys.exit("map shapes differ: %s and %s" % (A.shape, B.shape))
    return float(np.max(np.abs(A - B))) / 1e-6


def row(op, size, ours, peer, peer_value, unit):
    print("@row " + json.dumps({"operation": op, "size": size, "ours": ours, "peer": peer,
                                "peer_value": peer_value, "unit": unit}))


def text_rows(folder, n, paths):
    """Reading and writing of text_bench against numpy.loadtxt and np.savetxt, per MB."""
    import numpy as np
    bench = os.path.join(folder, "text_bench")
    if not os.path.exists(bench):
        return
    env = dict(os.environ, VANTILE_TEXT_FILE=paths[0], VANTILE_TEXT_SIZE=str(n))
    out = subprocess.run([bench, "--benchmark_repetitions=%d" % REPS, "--benchmark_report_aggregates_only=true",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True, env=env).stdout
    mine = {b["run_name"]: b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"}
    mb_in = os.path.getsize(paths[0]) / 1e6

    def real_ns(name):  # time per iteration of the case, in ns
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[mine[name]["time_unit"]]
        return mine[name]["real_time"] * scale

    def per_mb(name):  # ns per MB of text from the case's byte rate
        return 1e15 / mine[name]["bytes_per_second"]

    def median_time(fn):
        ts = []
        for _ in range(REPS):
            t0 = time.perf_counter()
            fn()
            ts.append(time.perf_counter() - t0)
        return statistics.median(ts)

    t_load = median_time(lambda: np.loadtxt(paths[0]))
    read_name = "BM_load_TIM/%d/real_time" % n
    row("load_TIM, ns per MB of text (%.0f MB/s)" % (1e9 / per_mb(read_name)), str(n), per_mb(read_name),
        "numpy.loadtxt", t_load * 1e9 / mb_in, "ns")
    row("load_TIM, ns per MB of text", str(n), per_mb(read_name), "fscanf loop",
        per_mb("BM_fscanf_loop/%d/real_time" % n), "ns")
    m = 2 * n - 1
    M = np.random.default_rng(1).uniform(-1, 1, (m, m))
    with tempfile.TemporaryDirectory() as d:
        target = os.path.join(d, "m.txt")
        t_save = median_time(lambda: np.savetxt(target, M, fmt="%lf\t", delimiter="", newline="\n"))
    write_name = "BM_fmat2D_fwrite/%d/real_time" % m
    row("fmat2D_fwrite %d x %d map" % (m, m), str(m), real_ns(write_name), "np.savetxt",
        t_save * 1e9, "ns")
    row("fmat2D_fwrite %d x %d map" % (m, m), str(m), real_ns(write_name), "fprintf loop",
        real_ns("BM_fprintf_loop/%d/real_time" % m), "ns")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--python-command":
        python_command(sys.argv[2:])
        return
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/apps/vantile"
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    vantile = os.path.join(folder, "Vantile")
    scratch = tempfile.mkdtemp(prefix="vantile_command_")
    try:
        x, y = make_images(n, scratch)
        ours_map, peer_map = os.path.join(scratch, "ours.txt"), os.path.join(scratch, "peer.txt")
        ours_cmd = [vantile, x, y, ours_map, str(n), str(n)]
        env_py = [sys.executable, os.path.abspath(__file__), "--python-command", x, y, peer_map, str(n), str(n)]
        os.environ.update(OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1", MKL_NUM_THREADS="1")
        ours_t, peer_t = [], []
        for _ in range(REPS):
            t, ours_out = run_timed(ours_cmd)
            ours_t.append(t)
            t, peer_out = run_timed(env_py)
            peer_t.append(t)
        if ours_out != peer_out:
            sys.exit("outputs differ:\n%s\n%s" % (ours_out, peer_out))
        diff = compare_maps(ours_map, peer_map)
        print("files %.2f MB each; maps differ by at most %.2f in the sixth decimal; %s" %
              (os.path.getsize(x) / 1e6, diff, ours_out.strip().replace("\n", " ")), file=sys.stderr)
        if diff > 1.5:
            sys.exit("maps differ beyond the printed rounding")
        ours_s, peer_s = statistics.median(ours_t), statistics.median(peer_t)
        row("Vantile command %d" % n, str(n), ours_s * 1e9, "Python/NumPy command", peer_s * 1e9, "ns")
        row("Vantile peak RSS at %d" % n, str(n), peak_rss_mib(ours_cmd), "limit 256 MiB", 256, "MiB")
        text_rows(folder, n, [x, y])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
