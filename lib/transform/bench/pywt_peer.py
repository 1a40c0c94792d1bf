#!/usr/bin/python3
"""Times PyWavelets on the sizes of wavelet_bench and runs wavelet_bench in the
same run, then prints one `@row` line per case (median ns per sample, ours and
the peer's) for the table of `make bench`.

    /usr/bin/python3 lib/transform/bench/pywt_peer.py build/lib/wavelet_bench

Peer cases: wavedec and waverec with 'bior2.2' (5/3) and 'bior4.4' (9/7), 4
levels on 2^20 samples; wavedec2 and waverec2 with both, 5 levels on
1024 x 1024; all in mode 'reflect' (whole-sample symmetric extension, as the
lifting wavelets use). The one-shot zx_dwt allocates its working vectors on
each call; BM_zx_wavelet_t_transform is the same transform through an object
whose size is set once. A ratio below 1 means libzx is faster.
"""
import os
import statistics
import sys

import numpy as np
import pywt

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/support"))
from bench_peer import ours, peer_median, row  # noqa: E402

ROUNDS = 3


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/lib/wavelet_bench"
    n = 1 << 20
    x = ((np.arange(n) * 7919) % 1021).astype(np.float64) - 510.0
    i, j = np.mgrid[0:1024, 0:1024]
    img = ((i * 31 + j * 17) % 256).astype(np.float64)
    coeffs = pywt.wavedec2(img, "bior4.4", mode="reflect", level=5)
    coeffs53 = pywt.wavedec2(img, "bior2.2", mode="reflect", level=5)
    c53 = pywt.wavedec(x, "bior2.2", mode="reflect", level=4)
    c97 = pywt.wavedec(x, "bior4.4", mode="reflect", level=4)

    # (our case, our operation, size, peer label, peer function, elements), timed in this run.
    f53 = lambda: pywt.wavedec(x, "bior2.2", mode="reflect", level=4)  # noqa: E731
    f97 = lambda: pywt.wavedec(x, "bior4.4", mode="reflect", level=4)  # noqa: E731
    cases = [
        ("BM_zx_dwt/scheme:53/n:1048576", "zx_dwt 5/3 forward L4", "2^20", "wavedec bior2.2", f53, n),
        ("BM_zx_dwt/scheme:97/n:1048576", "zx_dwt 9/7 forward L4", "2^20", "wavedec bior4.4", f97, n),
        ("BM_zx_wavelet_t_transform/scheme:53/n:1048576", "zx_wavelet_t transform 5/3 L4", "2^20",
         "wavedec bior2.2", f53, n),
        ("BM_zx_wavelet_t_transform/scheme:97/n:1048576", "zx_wavelet_t transform 9/7 L4", "2^20",
         "wavedec bior4.4", f97, n),
        ("BM_zx_idwt/scheme:53/n:1048576", "zx_idwt 5/3 inverse L4", "2^20", "waverec bior2.2",
         lambda: pywt.waverec(c53, "bior2.2", mode="reflect"), n),
        ("BM_zx_idwt/scheme:97/n:1048576", "zx_idwt 9/7 inverse L4", "2^20", "waverec bior4.4",
         lambda: pywt.waverec(c97, "bior4.4", mode="reflect"), n),
        ("BM_zx_dwt2D/scheme:53/side:1024", "zx_dwt2D 5/3 forward L5", "1024x1024", "wavedec2 bior2.2",
         lambda: pywt.wavedec2(img, "bior2.2", mode="reflect", level=5), 1024 * 1024),
        ("BM_zx_idwt2D/scheme:53/side:1024", "zx_idwt2D 5/3 inverse L5", "1024x1024", "waverec2 bior2.2",
         lambda: pywt.waverec2(coeffs53, "bior2.2", mode="reflect"), 1024 * 1024),
        ("BM_zx_dwt2D/scheme:97/side:1024", "zx_dwt2D 9/7 forward L5", "1024x1024", "wavedec2 bior4.4",
         lambda: pywt.wavedec2(img, "bior4.4", mode="reflect", level=5), 1024 * 1024),
        ("BM_zx_idwt2D/scheme:97/side:1024", "zx_idwt2D 9/7 inverse L5", "1024x1024", "waverec2 bior4.4",
         lambda: pywt.waverec2(coeffs, "bior4.4", mode="reflect"), 1024 * 1024),
    ]
    # Rounds of the peer and of ours in turn, so that both sides see the same
    # spells of load on a shared machine; each side's median over the rounds.
    peer_rounds, our_rounds = [], []
    for _ in range(ROUNDS):
        peer = {}
        for _, _, _, label, fn, m in cases:
            if label not in peer:
                peer[label] = peer_median(fn, m)
        peer_rounds.append(peer)
        our_rounds.append(ours(bench))
    for name, op, size, label, _, _ in cases:
        row(op + ", per sample", size, statistics.median(r[name] for r in our_rounds), "PyWavelets " + label,
            statistics.median(r[label] for r in peer_rounds))


if __name__ == "__main__":
    main()
