#!/usr/bin/python3
"""Times NumPy / SciPy on the cases of source_bench and runs source_bench in the
same run, then prints one `@row` line per case (median ns per element, ours and
the peer's) for the table of `make bench`.

    /usr/bin/python3 lib/source/bench/numpy_peer.py build/lib/source_bench

Peer cases: numpy.bincount for the three histograms (the conditional one over
the pair index 16 * current + previous), scipy.stats.entropy with base 2 for
the entropy and the divergence, numpy.linalg.matrix_power(P, 128) and its row
sums for the stationary distribution. Same sizes and element types as the
benchmark. A ratio below 1 means libzx is faster.
"""
import os
import sys

import numpy as np
import scipy.stats

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/support"))
from bench_peer import ours, peer_median, row  # noqa: E402

N = 1000000


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/lib/source_bench"
    rng = np.random.default_rng(7)
    s256 = rng.integers(0, 256, N, dtype=np.int32)
    s16 = rng.integers(0, 16, N, dtype=np.int32)
    p = rng.uniform(0.001, 1.0, N)
    p /= p.sum()
    q = rng.uniform(0.001, 1.0, N)
    q /= q.sum()
    P = rng.uniform(0.001, 1.0, (200, 200))
    P /= P.sum(axis=0)

    def stationary():
        r = np.linalg.matrix_power(P, 128).sum(axis=1)
        return r / r.sum()

    cases = [
        ("BM_histogram", "histogram of 256 symbols", "bincount", lambda: np.bincount(s256, minlength=256), N),
        ("BM_histogram_normalized", "histogram_normalized", "bincount / L",
         lambda: np.bincount(s256, minlength=256) / N, N),
        ("BM_histogram_cond", "histogram_cond 16 x 16", "bincount of pairs",
         lambda: np.bincount(s16[1:] * 16 + s16[:-1], minlength=256).reshape(16, 16), N),
        ("BM_entropy", "entropy", "scipy.stats.entropy base 2", lambda: scipy.stats.entropy(p, base=2), N),
        ("BM_vec_distance_kullback_leibler", "vec_distance_kullback_leibler", "scipy.stats.entropy(p, q) base 2",
         lambda: scipy.stats.entropy(p, q, base=2), N),
        ("BM_markov_marg_pdf", "markov_marg_pdf 200 states", "numpy matrix_power 128", stationary, 200 * 200),
    ]
    mine = ours(bench)
    for name, op, label, fn, m in cases:
        size = "200x200" if m == 200 * 200 else "10^6"
        row(op + ", per element", size, mine[name], label, peer_median(fn, m))
    # No peer fits the generalized Gaussian estimate: its time goes to the log only.
    print("BM_source_estim_GG_from_histo %.1f us per fit (no peer)" % (mine["BM_source_estim_GG_from_histo"] / 1000))


if __name__ == "__main__":
    main()
