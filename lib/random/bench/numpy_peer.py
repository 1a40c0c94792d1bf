#!/usr/bin/python3
"""Runs random_bench (the generator and its variates beside the standard
library's engine and distributions, built with the same flags) and times
NumPy's Generator(MT19937()) on bulk draws of 10^6 values in the same run,
then prints one `@row` line per comparison (median ns per draw) for the table
of `make bench`.

    /usr/bin/python3 lib/random/bench/numpy_peer.py build/lib/random_bench

NumPy fills a preallocated array (out=), as vec_randn and vec_rand fill a
vector in place through the public API, so both sides are per draw in bulk.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/support"))
from bench_peer import ours, peer_median, row  # noqa: E402

N = 1000000


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/lib/random_bench"
    g = np.random.Generator(np.random.MT19937(1))
    buf = np.empty(N)
    normal = peer_median(lambda: g.standard_normal(out=buf), N)
    uniform = peer_median(lambda: g.random(out=buf), N)
    mine = ours(bench)
    row("mt19937_rand_int32, per word", "1024", mine["BM_mt19937_rand_int32"], "std::mt19937",
        mine["BM_std_mt19937"])
    row("zx_rand, per draw", "1024", mine["BM_zx_rand"], "std::uniform_real_distribution<double>",
        mine["BM_std_uniform_real_distribution"])
    row("zx_randn, per draw", "1024", mine["BM_zx_randn"], "std::normal_distribution<double>",
        mine["BM_std_normal_distribution"])
    row("zx_randn (vec_randn), per draw", "10^6", mine["BM_vec_randn/1000000"],
        "NumPy Generator(MT19937).standard_normal", normal)
    row("zx_rand (vec_rand), per draw", "10^6", mine["BM_vec_rand/1000000"], "NumPy Generator(MT19937).random",
        uniform)


if __name__ == "__main__":
    main()
