// Any-length DFT: direct sums for short lengths, Bluestein's chirp method and
// the chirp-z transform over the radix-2 kernels.
//
// Bluestein: with n k = (n^2 + k^2 - (k-n)^2) / 2, X[k] = c_k sum_n (x[n] c_n)
// conj(c_{k-n}) for c_n = e^(-i pi n^2 / L); the sum is a linear convolution,
// computed as a circular one of size M >= 2L (the offsets k - n in h[0..L-1] and
// the mirrored tail h[M-L+1..M-1] never overlap), its spectra multiplied in the
// kernels' scrambled order.
#pragma once

#include "containers/storage_impl.hpp"
#include "fourier/fft.h"
#include "fourier/fft_impl.hpp"

namespace zx::detail {

// X[k] = sum_n x[n] R[a], with a = -nk mod L (forward) or nk mod L (inverse)
// advanced by addition, never through a product n k. Not scaled.
template <bool Inv> cplx *direct_dft(const cplx *x)
{
  const int len = length_of(x);
  const cplx *R = dft_roots[len];
  cplx *X = new_vec<cplx>(len, len);
  for (int k = 0; k < len; k++) {
    const int step = Inv ? k : len - k;
    cplx acc = cplx_0;
    for (int n = 0, a = 0; n < len; n++) {
      acc = cadd(acc, cmul(x[n], R[a]));
      a += step;
      if (a >= len) a -= len;
    }
    X[k] = acc;
  }
  return X;
}

// The shared end of Bluestein and the chirp-z transform: y (M = 2^m values,
// premultiplied) circularly convolved with the filter spectrum H (already
// transformed, scrambled order), then y[0] scaled by s and y[n] by post[n]
// for 1 <= n < len. Returns y cut to len values.
inline cplx *chirp_finish(cplx *y, const cplx *H, int m, const cplx *post, double s, int len)
{
  fft_forward(y, m);
  fft_kernels().inverse_times(y, H, m);  // the product y * H runs inside the first stage
  y[0] = cscale(y[0], s);
  for (int n = 1; n < len; n++) y[n] = cmul(y[n], post[n]);
  return _cvec_set_length(y, len);
}

// Work vector of M values: x followed by zeros.
inline cplx *zero_extended(const cplx *x, int M)
{
  const int len = length_of(x);
  cplx *y = new_vec<cplx>(M, M);
  for (int i = 0; i < len; i++) y[i] = x[i];
  for (int i = len; i < M; i++) y[i] = cplx_0;
  return y;
}

}  // namespace zx::detail
