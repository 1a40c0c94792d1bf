// Any-length DFT: direct sums for short lengths, Bluestein's chirp method and
// the chirp-z transform over the radix-2 kernels.
//
// Bluestein: with n k = (n^2 + k^2 - (k-n)^2) / 2, X[k] = c_k sum_n (x[n] c_n)
// conj(c_{k-n}) for c_n = e^(-i pi n^2 / L); the sum is a linear convolution,
// computed as a circular one of size M >= 2L (the offsets k - n in h[0..L-1] and
// the mirrored tail h[M-L+1..M-1] never overlap), its spectra multiplied in the
// kernels' scrambled order.
//
// Accuracy: the short sums read roots rounded once from long double, and
// the chirp filters are formed and transformed in long double and rounded
// once, so that the double roundings left are those of the data path itself
// (one product before and after the convolution, and the two FFTs of M).
#pragma once

#include <cmath>
#include <cstdint>

#include "containers/alloc.hpp"
#include "containers/vec.h"
#include "fourier/fft.h"
#include "fourier/fft_impl.hpp"

namespace zx::detail {

inline constexpr long double kPiLong = 3.14159265358979323846264338327950288L;

struct ldcplx {
  long double re, im;
};

// cos and sin of 2 pi k/L for 2 <= L <= kDftDirectMax, k < L, each formed in
// long double and rounded once: built by the first caller (concurrent first
// callers wait), never released.
struct DirectRoots {
  double c[kDftDirectMax + 1][kDftDirectMax];
  double s[kDftDirectMax + 1][kDftDirectMax];
};

inline const DirectRoots &direct_roots()
{
  static const DirectRoots table = [] {
    DirectRoots t{};
    for (int len = 2; len <= kDftDirectMax; len++)
      for (int k = 0; k < len; k++) {
        const long double a = (2 * k) * kPiLong / len;
        t.c[len][k] = double(cosl(a));
        t.s[len][k] = double(sinl(a));
      }
    return t;
  }();
  return table;
}

// X[k] = sum_n x[n] e^(-+2 pi i nk/L) over the pairs n, L - n: with
// a_n = x[n] + x[L-n] and b_n = x[n] - x[L-n], the pair adds a_n cos -+ i b_n
// sin (angle 2 pi nk/L), x[L/2] adds (-1)^k x[L/2] for even L. The root
// index nk mod L is advanced by addition, never through a product n k.
// Half the products of the plain sum, and half its roundings. The inverse
// divides by L. 2 <= L <= kDftDirectMax.
template <bool Inv> cplx *direct_dft(const cplx *x)
{
  const int len = length_of(x), pairs = (len - 1) / 2;
  const DirectRoots &R = direct_roots();
  const double *C = R.c[len], *S = R.s[len];
  cplx a[kDftDirectMax / 2], b[kDftDirectMax / 2];
  for (int n = 1; n <= pairs; n++) {
    a[n - 1] = cadd(x[n], x[len - n]);
    b[n - 1] = csub(x[n], x[len - n]);
  }
  const bool even = (len & 1) == 0;
  const cplx mid = even ? x[len / 2] : cplx_0;
  cplx *X = new_vec<cplx>(len, len);
  for (int k = 0; k < len; k++) {
    double re = x[0].re, im = x[0].im, sre = 0, sim = 0;
    for (int n = 0, j = 0; n < pairs; n++) {
      j += k;
      if (j >= len) j -= len;
      re += a[n].re * C[j];
      im += a[n].im * C[j];
      // -i b s forwards, +i b s backwards.
      if (Inv) sre -= b[n].im * S[j], sim += b[n].re * S[j];
      else sre += b[n].im * S[j], sim -= b[n].re * S[j];
    }
    if (even) {
      if (k & 1) re -= mid.re, im -= mid.im;
      else re += mid.re, im += mid.im;
    }
    re += sre;
    im += sim;
    if (Inv) re /= len, im /= len;
    X[k] = cplx{re, im};
  }
  return X;
}

// out[j] = e^(sign i pi j/d) for j < count, in long double. The cosine and
// sine (slow in long double) are taken once per block of kRootBlock values
// and for the offsets inside a block; each value is one product of the two,
// a few units of the last place of long double off the exact root.
inline constexpr size_t kRootBlock = 64;
inline void pi_fraction_roots(ldcplx *out, size_t count, int sign, long double d)
{
  const auto root = [sign, d](size_t j) {
    const long double a = (long double)j * kPiLong / d;
    return ldcplx{cosl(a), sign * sinl(a)};
  };
  ldcplx fine[kRootBlock];
  for (size_t j = 0; j < kRootBlock && j < count; j++) fine[j] = root(j);
  for (size_t q = 0; q < count; q += kRootBlock) {
    const ldcplx c = q == 0 ? ldcplx{1, 0} : root(q);
    for (size_t j = 0; j < kRootBlock && q + j < count; j++)
      out[q + j] = ldcplx{c.re * fine[j].re - c.im * fine[j].im, c.re * fine[j].im + c.im * fine[j].re};
  }
}

// A vector of n long double complex values, not initialised, released with
// release_long.
inline ldcplx *new_long(size_t n) { return new_vec<ldcplx>(int(n), int(n)); }
// The header in front of a vector does not depend on its element type.
inline void release_long(ldcplx *v) { cvec_delete(reinterpret_cast<cplx *>(v)); }

// Forward transform of 2^m long double values in place, natural order in,
// bit-reversed order out (decimation in frequency, radix 4 and one radix-2
// stage for odd m: the same order as radix 2 throughout). Used once per
// chirp filter, so it is plain rather than fast.
inline void long_double_fft(ldcplx *p, int m)
{
  const size_t M = size_t(1) << m;
  const auto mul = [](ldcplx a, ldcplx b) { return ldcplx{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; };
  const auto add = [](ldcplx a, ldcplx b) { return ldcplx{a.re + b.re, a.im + b.im}; };
  const auto sub = [](ldcplx a, ldcplx b) { return ldcplx{a.re - b.re, a.im - b.im}; };
  if (M >= 4) {
    // w[k] = e^(-2 pi i k/M) for k < M; each quarter is the one before turned by -i.
    ldcplx *w = new_long(M);
    const size_t quarter = M / 4;
    pi_fraction_roots(w, quarter, -1, (long double)(M / 2));
    for (size_t k = quarter; k < M; k++) w[k] = ldcplx{w[k - quarter].im, -w[k - quarter].re};
    for (size_t q = quarter, step = 1; q >= 1; q /= 4, step *= 4)
      for (size_t b = 0; b < M; b += 4 * q)
        for (size_t i = 0; i < q; i++) {
          ldcplx *x = p + b + i;
          const ldcplx y0 = add(x[0], x[2 * q]), y1 = sub(x[0], x[2 * q]), y2 = add(x[q], x[3 * q]);
          const ldcplx d = sub(x[q], x[3 * q]), y3{d.im, -d.re};  // -i (x1 - x3)
          x[0] = add(y0, y2);
          x[q] = mul(sub(y0, y2), w[2 * i * step]);
          x[2 * q] = mul(add(y1, y3), w[i * step]);
          x[3 * q] = mul(sub(y1, y3), w[3 * i * step]);
        }
    release_long(w);
  }
  if (m & 1)
    for (size_t b = 0; b < M; b += 2) {
      const ldcplx u = p[b], v = p[b + 1];
      p[b] = add(u, v);
      p[b + 1] = sub(u, v);
    }
}

// n values starting on a 64-byte line, so that no vector load of the
// kernels straddles two lines: *block is the vector that holds them, to be
// released with cvec_delete.
inline cplx *new_line_aligned(int n, cvec *block)
{
  constexpr uintptr_t kLine = 64;
  *block = new_vec<cplx>(n + 3, n + 3);  // element 0 is 16-byte aligned
  const uintptr_t at = (reinterpret_cast<uintptr_t>(*block) + kLine - 1) & ~(kLine - 1);
  return reinterpret_cast<cplx *>(at);
}

// Up to 2^chirp_out_of_place_log2 values of the kernel set in use (2^11 or
// 2^12) a convolution set up now runs on the natural-order kernels (out of
// place, as zx_fft and zx_ifft), its filter spectrum in natural order and its
// work space 2M values; beyond, on the in-place kernels in their scrambled
// order, over M values. A plan keeps the choice made when it was built (its
// factors as twiddles, t, are given only for the natural order).
inline bool chirp_natural_order(int m) { return m <= fft_kernels().chirp_out_of_place_log2; }
inline int chirp_work_log2(int m, bool natural) { return natural ? m + 1 : m; }

// The factors around the convolution of one length: c[n] before and after
// it; for the natural order also c as twiddles, t (chirp_twiddles), else null;
// and, for M > N0, c[n] times the twiddle e^(-+2 pi i n/M) of the first
// forward and the last inverse stage, d[n] and e[n], which the convolution
// then fuses into its products (n < L <= M/2).
struct ChirpFactors {
  const cplx *c, *d, *e, *t;
};

// The len values of c as the twiddles the natural-order kernels multiply
// by: t[n] = (re, re) and t[len + n] = (-im, im) of c[n].
inline void chirp_twiddles(cplx *t, const cplx *c, int len)
{
  for (int n = 0; n < len; n++) {
    t[n] = cplx{c[n].re, c[n].re};
    t[len + n] = cplx{-c[n].im, c[n].im};
  }
}

// out[n] = c[n] * (circular convolution of c x (zero-extended to M = 2^m)
// with the filter whose spectrum is H)[n] for n < len: H is in natural order
// when f.t is given (m <= N0), else in the kernels' scrambled order, and
// carries the scale that the inverse FFT leaves out. work holds
// 2^chirp_work_log2(m, f.t given) values and may not overlap x, the factors,
// H or out.
//
// In natural order: the forward kernel forms c x as it loads
// x, takes the rest of its M values as zeros and puts the spectrum into the
// second half of work; the inverse kernel multiplies it by H as it loads it
// and transforms it back into the first half. Then up to N0 values the
// in-place kernels run on all M values, the forward one taking the upper
// half as zeros and the inverse one multiplying by H in its first stage.
// Beyond, with the upper half of c x zero, the first forward stage (span M)
// only copies the lower half and multiplies it by the twiddles, and of the
// last inverse stage only the lower half of the outputs is kept: both run
// here, inside the products by the factors, and the kernels transform the
// two halves of M/2 values (bit-reversed order: the even, then the odd
// frequencies), which stay within their in-one-piece size longer.
inline constexpr int kSplitAboveLog2 = kFftLog2N0;
inline void chirp_convolve(cplx *out, const cplx *x, ChirpFactors f, const cplx *H, int len, int m, cplx *work)
{
  const FftKernels &k = fft_kernels();
  if (f.t) {
    const int M = 1 << m;
    cplx *spectrum = work + M;
    k.forward_copy_prefix_times(spectrum, x, f.t, len, m);
    k.inverse_copy_times(work, spectrum, H, m);
    k.multiply_factors(out, work, f.t, len);
    return;
  }
  if (m <= kSplitAboveLog2) {
    // m >= 3 here: the forward kernel takes the upper half as zeros.
    k.multiply(work, x, f.c, len);
    for (int i = len; i < (1 << (m - 1)); i++) work[i] = cplx_0;
    k.forward_half_zero(work, m);
    k.inverse_times(work, H, m);  // the product with H runs inside the first stage
    k.multiply(out, work, f.c, len);
    return;
  }
  const int half = 1 << (m - 1);
  cplx *even = work, *odd = work + half;
  k.multiply(even, x, f.c, len);
  k.multiply(odd, x, f.d, len);
  for (int i = len; i < half; i++) even[i] = odd[i] = cplx_0;
  k.forward(even, m - 1);
  k.forward(odd, m - 1);
  k.inverse_times(even, H, m - 1);
  k.inverse_times(odd, H + half, m - 1);
  k.multiply(out, even, f.c, len);
  k.multiply(odd, odd, f.e, len);
  for (int i = 0; i < len; i++) out[i] = cadd(out[i], odd[i]);
}

}  // namespace zx::detail
