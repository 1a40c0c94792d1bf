#!/usr/bin/python3
"""Times PyWavelets on the sizes of wavelet_bench and runs wavelet_bench in the
same run, then prints the per-element medians and the ratios ours / peer.

    /usr/bin/python3 lib/transform/bench/pywt_peer.py build/lib/wavelet_bench

Peer cases: wavedec and waverec with 'bior2.2' (5/3) and 'bior4.4' (9/7), 4
levels on 2^20 samples; wavedec2 and waverec2 with both, 5 levels on
1024 x 1024; all in mode 'reflect' (whole-sample symmetric extension, as the
lifting wavelets use). The one-shot zx_dwt allocates its working vectors on
each call; BM_zx_wavelet_t_transform is the same transform through an object
whose size is set once. A ratio below 1 means libzx is faster.
"""
import os
import sys

import numpy as np
import pywt

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/support"))
from bench_peer import ours, peer_median  # noqa: E402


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

    # Pairs of (our case, peer label, peer function, elements), timed in this run.
    cases = [
        ("BM_zx_dwt/scheme:53/n:1048576", "wavedec bior2.2 L4",
         lambda: pywt.wavedec(x, "bior2.2", mode="reflect", level=4), n),
        ("BM_zx_dwt/scheme:97/n:1048576", "wavedec bior4.4 L4",
         lambda: pywt.wavedec(x, "bior4.4", mode="reflect", level=4), n),
        ("BM_zx_wavelet_t_transform/scheme:53/n:1048576", "wavedec bior2.2 L4",
         lambda: pywt.wavedec(x, "bior2.2", mode="reflect", level=4), n),
        ("BM_zx_wavelet_t_transform/scheme:97/n:1048576", "wavedec bior4.4 L4",
         lambda: pywt.wavedec(x, "bior4.4", mode="reflect", level=4), n),
        ("BM_zx_idwt/scheme:53/n:1048576", "waverec bior2.2 L4",
         lambda: pywt.waverec(c53, "bior2.2", mode="reflect"), n),
        ("BM_zx_idwt/scheme:97/n:1048576", "waverec bior4.4 L4",
         lambda: pywt.waverec(c97, "bior4.4", mode="reflect"), n),
        ("BM_zx_dwt2D/scheme:53/side:1024", "wavedec2 bior2.2 L5",
         lambda: pywt.wavedec2(img, "bior2.2", mode="reflect", level=5), 1024 * 1024),
        ("BM_zx_idwt2D/scheme:53/side:1024", "waverec2 bior2.2 L5",
         lambda: pywt.waverec2(coeffs53, "bior2.2", mode="reflect"), 1024 * 1024),
        ("BM_zx_dwt2D/scheme:97/side:1024", "wavedec2 bior4.4 L5",
         lambda: pywt.wavedec2(img, "bior4.4", mode="reflect", level=5), 1024 * 1024),
        ("BM_zx_idwt2D/scheme:97/side:1024", "waverec2 bior4.4 L5",
         lambda: pywt.waverec2(coeffs, "bior4.4", mode="reflect"), 1024 * 1024),
    ]
    peer = {}
    for _, label, fn, m in cases:
        if label not in peer:
            peer[label] = peer_median(fn, m)
    mine = ours(bench)
    print("%-46s %12s   %-22s %12s %8s" % ("libzx case", "ns/elem", "PyWavelets", "ns/elem", "ratio"))
    for name, label, _, _ in cases:
        print("%-46s %12.3f   %-22s %12.3f %8.3f" % (name, mine[name], label, peer[label], mine[name] / peer[label]))


if __name__ == "__main__":
    main()
