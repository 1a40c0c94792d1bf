// Any-length DFT: direct sums for short lengths, Bluestein's chirp method and
// the chirp-z transform over the radix-2 kernels.
//
// Bluestein: with n k = (n^2 + k^2 - (k-n)^2) / 2, X[k] = c_k sum_n (x[n] c_n)
// conj(c_{k-n}) for c_n = e^(-i pi n^2 / L); the sum is a linear convolution,
// computed as a circular one of size M >= 2L (the offsets k - n in h[0..L-1] and
// the mirrored tail h[M-L+1..M-1] never overlap), its spectra multiplied in the
// kernels' scrambled order.
#pragma once

#include "containers/alloc.hpp"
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

// Below this FFT size the upper half of the work vector is zeroed and
// transformed as it is; from it on the forward kernel takes it as zeros.
inline constexpr int kHalfZeroLog2 = 3;

// The shared end of Bluestein and the chirp-z transform: y (M = 2^m values,
// premultiplied, from zero_extended) circularly convolved with the filter
// spectrum H (already transformed, scrambled order), then y[0] scaled by s
// and y[n] by post[n] for 1 <= n < len. Returns y cut to len values.
inline cplx *chirp_finish(cplx *y, const cplx *H, int m, const cplx *post, double s, int len)
{
  if (m >= kHalfZeroLog2) fft_kernels().forward_half_zero(y, m);
  else fft_forward(y, m);
  fft_kernels().inverse_times(y, H, m);  // the product y * H runs inside the first stage
  y[0] = cscale(y[0], s);
  fft_kernels().multiply(y + 1, y + 1, post + 1, len - 1);
  return _cvec_set_length(y, len);
}

// Work vector of M = 2^m >= 2 length(x) values: x (times pre[n] for n >= 1
// when pre is given) followed by zeros. From 2^kHalfZeroLog2 values on, the
// upper half is left for chirp_finish, which writes it before reading it.
inline cplx *zero_extended(const cplx *x, int m, const cplx *pre)
{
  const int len = length_of(x), M = 1 << m;
  const int zeros_end = m >= kHalfZeroLog2 ? M / 2 : M;
  cplx *y = new_vec<cplx>(M, M);
  y[0] = x[0];
  if (pre)
    fft_kernels().multiply(y + 1, x + 1, pre + 1, len - 1);
  else
    for (int i = 1; i < len; i++) y[i] = x[i];
  for (int i = len; i < zeros_end; i++) y[i] = cplx_0;
  return y;
}

}  // namespace zx::detail
