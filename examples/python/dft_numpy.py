#!/usr/bin/env python3
"""Calls libzx.so from Python through ctypes and checks zx_dft against NumPy.

Usage: dft_numpy.py [path/to/libzx.so]   (default: libzx.so.1 on the loader path)

A vector of the C API points at its first element, so Python fills and reads
it through that pointer; cvec_new allocates it and cvec_delete frees it.
"""
import ctypes
import sys

try:
    import numpy as np
except ImportError:
    print("NumPy is not installed")
    sys.exit(77)


class Cplx(ctypes.Structure):
    _fields_ = [("re", ctypes.c_double), ("im", ctypes.c_double)]


def load(path):
    lib = ctypes.CDLL(path)
    cvec = ctypes.POINTER(Cplx)
    lib.cvec_new.argtypes = [ctypes.c_int]
    lib.cvec_new.restype = cvec
    lib.cvec_delete.argtypes = [cvec]
    lib.cvec_delete.restype = None
    lib.zx_dft.argtypes = [cvec]
    lib.zx_dft.restype = cvec
    lib.zx_version_string.argtypes = []
    lib.zx_version_string.restype = ctypes.c_char_p
    return lib


def dft(lib, x):
    """The DFT of the complex NumPy array x, computed by libzx."""
    n = len(x)
    v = lib.cvec_new(n)
    if not v:
        raise MemoryError("cvec_new(%d) failed" % n)
    try:
        for i, z in enumerate(x):
            v[i].re, v[i].im = z.real, z.imag
        X = lib.zx_dft(v)
        if not X:
            raise RuntimeError("zx_dft failed for length %d" % n)
        try:
            return np.array([complex(X[k].re, X[k].im) for k in range(n)])
        finally:
            lib.cvec_delete(X)
    finally:
        lib.cvec_delete(v)


def main():
    lib = load(sys.argv[1] if len(sys.argv) > 1 else "libzx.so.1")
    rng = np.random.default_rng(17)
    worst = 0.0
    # A prime (Bluestein), a power of two (radix-2), a short direct sum and
    # 1023 = 3 * 11 * 31 (Bluestein again, just under a power of two).
    for n in (1, 2, 7, 257, 1024, 1023, 4096, 65537):
        x = rng.standard_normal(n) + 1j * rng.standard_normal(n)
        got = dft(lib, x)
        want = np.fft.fft(x)
        err = np.max(np.abs(got - want)) / max(1.0, np.max(np.abs(want)))
        print("length %5d: max relative error %.2e" % (n, err))
        worst = max(worst, err)
        if not err < 1e-12:
            print("zx_dft differs from numpy.fft.fft at length %d" % n)
            return 1
    print("libzx %s: zx_dft agrees with numpy.fft.fft (worst %.2e)"
          % (lib.zx_version_string().decode(), worst))
    return 0


if __name__ == "__main__":
    sys.exit(main())
