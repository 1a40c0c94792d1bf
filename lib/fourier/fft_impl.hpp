// Shared pieces of the radix-2 FFT: table access, the kernel entry points
// and the bit-reversal helpers. The kernels themselves are in
// fft_kernel_impl.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "containers/cplx.h"
#include "fourier/fft.h"

namespace zx::detail {

// N0 = 2^kFftLog2N0 values: the size of the per-stage and root tables, the
// longest span whose twiddles are read from them.
inline constexpr int kFftLog2N0 = 12;

// Lengths 2 .. kDftDirectMax are transformed by direct sums over the root
// tables dft_roots[len]; longer ones by the FFT or Bluestein's method.
inline constexpr int kDftDirectMax = 15;
static_assert(sizeof dft_roots / sizeof *dft_roots == kDftDirectMax + 1, "one root table per direct length");

// Per-stage twiddles for spans 4h <= N0 (quarter spans h = 1 .. N0/4),
// correctly rounded (not taken from fft_roots, whose angles are rounded). The
// stage of quarter span h starts at value 6(h-1) and holds six runs of h
// values: for w^1, w^2, w^3 (w = e^(-2 pi i i/(4h)), i < h) the run of
// (w.re, w.re) and then the run of (-w.im, w.im), ready for vector products.
const cplx *fft_stage_twiddles();

// Twiddles of the 64-point transform as eight by eight: for k = 1 .. 7 the
// run of (w.re, w.re) and then the run of (-w.im, w.im) for
// w = e^(-2 pi i jk/64), j = 0 .. 7 (16 (k-1) is the start of k), correctly
// rounded.
const cplx *fft64_twiddles();

// e^(-2 pi i t / 2^s) for 2^s > N0 and 0 <= t < 2^s, from three tables
// (c = t >> b, f = t & (2^b - 1)): the coarse root e^(-2 pi i c 2^b / 2^s)
// as the sum coarse_hi[c] + coarse_lo[c] of two doubles, and the fine root
// minus one, fine_minus_one[f] = e^(-2 pi i f / 2^s) - 1, small, so that
// hi + (lo + hi (fine - 1)) is within little more than half an ulp.
// Built once per s by its first caller, then shared by every thread.
struct BigRoots {
  const cplx *coarse_hi;
  const cplx *coarse_lo;
  const cplx *fine_minus_one;
  int b;
};
const BigRoots &fft_big_roots(int s);

// One set of kernels on 2^n values (fft_init must have run). The inverse
// transforms are not scaled unless a slot says so.
struct FftKernels {
  // In place: natural order in, bit-reversed order out.
  void (*forward)(cplx *p, int n);
  // In place: bit-reversed order in, natural order out. first_done skips the
  // first stages when they have run already (span 2 and 8 for odd n, span 4
  // for even n).
  void (*inverse)(cplx *p, int n, bool first_done);
  // In place: the inverse of p[i] * h[i] (the products of cmul), p in
  // bit-reversed order.
  void (*inverse_times)(cplx *p, const cplx *h, int n);
  // As forward, for n >= 3 when p[2^(n-1) ..] are zeros, which it does not read.
  void (*forward_half_zero)(cplx *p, int n);
  // Out of place, natural order in and out: the forward transform of src
  // into dst (2^n values that do not overlap src).
  void (*forward_copy)(cplx *dst, const cplx *src, int n);
  // As forward_copy, the inverse of scale * src[i].
  void (*inverse_copy)(cplx *dst, const cplx *src, int n, double scale);
  // dst[i] = a[i] * b[i] for i < count with the products and sums of cmul
  // (dst may be a).
  void (*multiply)(cplx *dst, const cplx *a, const cplx *b, int count);
  // As forward_copy, 1 <= n <= N0, of src[i] times factor i for i < count
  // <= 2^(n-1) (the products and sums of cmul) and zeros from count on: src
  // is read only below count. The factors are given as twiddles: h[i] =
  // (re, re) and h[count + i] = (-im, im).
  void (*forward_copy_prefix_times)(cplx *dst, const cplx *src, const cplx *h, int count, int n);
  // As inverse_copy (not scaled), 1 <= n <= N0: the inverse of src[i] * h[i]
  // (the products of cmul), of which only dst[0 .. 2^(n-1)) is sure to be
  // written; the rest of dst is work space.
  void (*inverse_copy_times)(cplx *dst, const cplx *src, const cplx *h, int n);
  // dst[i] = a[i] times factor i for i < count, the factors as in
  // forward_copy_prefix_times (dst may be a).
  void (*multiply_factors)(cplx *dst, const cplx *a, const cplx *t, int count);
  // The largest n for which a chirp convolution of 2^n values is faster on
  // the out-of-place pair (forward_copy_prefix_times, inverse_copy_times) than
  // on the in-place kernels.
  int chirp_out_of_place_log2;
};
// Two complex values per vector, the instruction set chosen for 256-bit
// vectors where the compiler allows it; call only when the processor has AVX
// (fft_cpu_has_avx).
FftKernels fft_wide_kernels();
// As the wide set, but the out-of-place transforms of 2^6 values or more
// with four complex values per vector; call only when the processor has AVX-512
// (fft_cpu_has_avx512).
FftKernels fft_wide512_kernels();
// One complex value per vector, any processor.
FftKernels fft_narrow_kernels();
bool fft_cpu_has_avx();
bool fft_cpu_has_avx512();
// The set in use (chosen by fft_init), and switches for tests (not while
// another thread transforms): the widest set the processor runs, or the
// narrow one; or the widest of at most `lanes` complex values per vector
// (1, 2 or 4).
const FftKernels &fft_kernels();
void fft_use_wide_kernels(bool wide);
void fft_use_kernel_lanes(int lanes);

inline void fft_forward(cplx *p, int n) { fft_kernels().forward(p, n); }
inline void fft_inverse(cplx *p, int n) { fft_kernels().inverse(p, n, false); }

// x with its low `bits` bits reversed (bits <= 32).
inline uint32_t reverse_bits(uint32_t x, int bits)
{
  x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
  x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
  x = ((x >> 4) & 0x0f0f0f0fu) | ((x & 0x0f0f0f0fu) << 4);
  x = ((x >> 8) & 0x00ff00ffu) | ((x & 0x00ff00ffu) << 8);
  x = (x >> 16) | (x << 16);
  return bits == 0 ? 0 : x >> (32 - bits);
}

// In-place bit-reversal permutation of 2^n values. Long arrays go tile by
// tile: an index splits into hi (B bits), mid and lo (B bits), its reversal
// is (rev lo, rev mid, rev hi), so the 2^B x 2^B tile of one mid value swaps
// with the tile of rev mid, each row of either a run of 2^B adjacent values.
inline void bitrev_permute(cplx *p, int n)
{
  constexpr int B = 4;
  if (n < 2 * B) {
    const uint32_t len = uint32_t(1) << n;
    for (uint32_t i = 1; i + 1 < len; i++) {
      const uint32_t j = reverse_bits(i, n);
      if (j > i) {
        const cplx t = p[i];
        p[i] = p[j];
        p[j] = t;
      }
    }
    return;
  }
  const int m = n - 2 * B;
  const size_t side = size_t(1) << B, mids = size_t(1) << m;
  uint32_t rev[side];
  for (uint32_t k = 0; k < side; k++) rev[k] = reverse_bits(k, B);
  for (size_t mid = 0; mid < mids; mid++) {
    const size_t rmid = reverse_bits(uint32_t(mid), m);
    if (rmid < mid) continue;
    for (size_t hi = 0; hi < side; hi++) {
      cplx *a = p + (hi << (m + B)) + (mid << B);
      cplx *b = p + (rmid << B) + rev[hi];
      for (size_t lo = 0; lo < side; lo++) {
        cplx *x = a + lo, *y = b + (size_t(rev[lo]) << (m + B));
        if (rmid == mid && y <= x) continue;
        const cplx t = *x;
        *x = *y;
        *y = t;
      }
    }
  }
}

// m with 2^m twice the smallest power of two >= len (len >= 1): the FFT size
// that holds a linear convolution of two sequences of up to len values.
inline int doubled_pow2_log2(int len)
{
  int m = 0;
  while ((size_t(1) << m) < size_t(len)) m++;
  return m + 1;
}

}  // namespace zx::detail
