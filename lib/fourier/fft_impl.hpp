// Radix-2 FFT kernels, in place on 2^n complex values.
//
// Forward: decimation in frequency, radix-4 passes (two radix-2 stages fused,
// the outputs placed so that the result is in plain bit-reversed order) and
// one radix-2 pass when n is odd. Inverse: the mirror image, decimation in
// time, bit-reversed order in, natural order out, not scaled. Transforms that
// do not fit the level-1 cache run one radix-4 pass over the whole block and
// recurse on its four quarters (depth first, so the quarters soon fit the
// caches); every size splits this way, without a limit on n.
//
// Twiddles never come from sin or cos in the kernels: spans up to N0 = 4096
// read a per-stage table derived from fft_roots, longer spans multiply two
// entries of a per-size coarse/fine table pair (both correctly rounded, so the
// product is within about one ulp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "containers/cplx.h"

namespace zx::detail {

inline constexpr int kFftLog2N0 = 12;
// Blocks up to 2^kFftLeafLog2 (16 KiB) are transformed stage by stage.
inline constexpr int kFftLeafLog2 = 10;

// Per-stage twiddles for spans 4h <= N0, each twiddle w stored as the pair
// (w.re, w.re), (-w.im, w.im) ready for vector products: the stage with
// quarter span h starts at pair 3(h-1); then w^1, w^2, w^3 for each i < h,
// w = e^(-2 pi i i/(4h)).
const cplx *fft_stage_twiddles();

// e^(-2 pi i t / 2^s) for 2^s > N0 and 0 <= t < 2^s: coarse[t >> b] * fine[t & (2^b - 1)].
struct BigRoots {
  const cplx *coarse;
  const cplx *fine;
  int b;
};
const BigRoots &fft_big_roots(int s);

inline cplx root_of(const BigRoots &r, size_t t)
{
  const cplx c = r.coarse[t >> r.b], f = r.fine[t & ((size_t(1) << r.b) - 1)];
  return cplx{c.re * f.re - c.im * f.im, c.re * f.im + c.im * f.re};
}

// One complex value per 16-byte vector (real part first); GCC and Clang lower
// the operators to SSE2 on x86-64 and to plain pairs elsewhere.
typedef double v2d __attribute__((vector_size(16)));

inline v2d load(const cplx *p)
{
  v2d v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store(cplx *p, v2d v) { std::memcpy(p, &v, sizeof v); }
inline v2d swap_parts(v2d v) { return __builtin_shufflevector(v, v, 1, 0); }

// A twiddle w as the two vectors (w.re, w.re) and (-w.im, w.im).
struct Twiddle {
  v2d re, im;
};
inline Twiddle expand(cplx w) { return Twiddle{v2d{w.re, w.re}, v2d{-w.im, w.im}}; }
inline Twiddle load_twiddle(const cplx *t) { return Twiddle{load(t), load(t + 1)}; }

// x * w, or x * conj(w) for the inverse direction (the same products and sums
// as the scalar formulas).
template <bool Inv> inline v2d twiddle_mul(v2d x, Twiddle w)
{
  if constexpr (Inv) return x * w.re - swap_parts(x) * w.im;
  else return x * w.re + swap_parts(x) * w.im;
}

// -i x (forward) or +i x (inverse); the factors +-1 are exact.
template <bool Inv> inline v2d times_i(v2d x)
{
  if constexpr (Inv) return swap_parts(x) * v2d{-1.0, 1.0};
  else return swap_parts(x) * v2d{1.0, -1.0};
}

// One forward decimation-in-frequency radix-4 pass over a block of span 4h;
// tw(i, w) gives the three twiddles of index i. X[k] for k = 0, 2, 1, 3 mod 4
// go to the quarters 0, 1, 2, 3: the order of two radix-2 stages.
template <class Tw> inline void dif4(cplx *p, size_t h, Tw tw)
{
  cplx *p0 = p, *p1 = p + h, *p2 = p + 2 * h, *p3 = p + 3 * h;
  for (size_t i = 0; i < h; i++) {
    const v2d a = load(p0 + i), b = load(p1 + i), c = load(p2 + i), d = load(p3 + i);
    const v2d t0 = a + c, t1 = a - c, t2 = b + d, t3 = times_i<false>(b - d);
    Twiddle w[3];
    tw(i, w);
    store(p0 + i, t0 + t2);
    store(p1 + i, twiddle_mul<false>(t0 - t2, w[1]));
    store(p2 + i, twiddle_mul<false>(t1 + t3, w[0]));
    store(p3 + i, twiddle_mul<false>(t1 - t3, w[2]));
  }
}

// Decimation-in-time radix-4 pass, the quarters in the order dif4 leaves.
// The inverse direction undoes dif4 (times 4); the forward direction is its
// conjugate, a forward transform from bit-reversed order to natural order.
template <bool Inv, class Tw> inline void dit4(cplx *p, size_t h, Tw tw)
{
  cplx *p0 = p, *p1 = p + h, *p2 = p + 2 * h, *p3 = p + 3 * h;
  for (size_t i = 0; i < h; i++) {
    Twiddle w[3];
    tw(i, w);
    const v2d u0 = load(p0 + i);
    const v2d u2 = twiddle_mul<Inv>(load(p1 + i), w[1]);
    const v2d u1 = twiddle_mul<Inv>(load(p2 + i), w[0]);
    const v2d u3 = twiddle_mul<Inv>(load(p3 + i), w[2]);
    const v2d s0 = u0 + u2, s1 = u0 - u2, s2 = u1 + u3, s3 = times_i<Inv>(u1 - u3);
    store(p0 + i, s0 + s2);
    store(p1 + i, s1 + s3);
    store(p2 + i, s0 - s2);
    store(p3 + i, s1 - s3);
  }
}

// The span-4 stage pair with unit twiddles over all blocks of 4.
template <bool Dit, bool Inv> inline void unit4(cplx *p, size_t n)
{
  for (cplx *e = p + n; p < e; p += 4) {
    const v2d a = load(p), b = load(p + 1), c = load(p + 2), d = load(p + 3);
    if constexpr (Dit) {
      const v2d s0 = a + b, s1 = a - b, s2 = c + d, s3 = times_i<Inv>(c - d);
      store(p, s0 + s2);
      store(p + 1, s1 + s3);
      store(p + 2, s0 - s2);
      store(p + 3, s1 - s3);
    } else {
      const v2d t0 = a + c, t1 = a - c, t2 = b + d, t3 = times_i<false>(b - d);
      store(p, t0 + t2);
      store(p + 1, t0 - t2);
      store(p + 2, t1 + t3);
      store(p + 3, t1 - t3);
    }
  }
}

// Span-2 butterflies over all pairs (the same in every direction).
inline void unit2(cplx *p, size_t n)
{
  for (cplx *e = p + n; p < e; p += 2) {
    const v2d a = load(p), b = load(p + 1);
    store(p, a + b);
    store(p + 1, a - b);
  }
}

// One radix-4 pass of span 2^s over the block at p.
template <bool Dit, bool Inv> inline void pass4(cplx *p, int s)
{
  const size_t h = size_t(1) << (s - 2);
  auto run = [p, h](auto tw) {
    if constexpr (Dit) dit4<Inv>(p, h, tw);
    else dif4(p, h, tw);
  };
  if (s <= kFftLog2N0) {
    const cplx *t = fft_stage_twiddles() + 6 * (h - 1);
    run([t](size_t i, Twiddle *w) {
      w[0] = load_twiddle(t + 6 * i);
      w[1] = load_twiddle(t + 6 * i + 2);
      w[2] = load_twiddle(t + 6 * i + 4);
    });
  } else {
    const BigRoots &r = fft_big_roots(s);
    run([&r](size_t i, Twiddle *w) {
      w[0] = expand(root_of(r, i));
      w[1] = expand(root_of(r, 2 * i));
      w[2] = expand(root_of(r, 3 * i));
    });
  }
}

// Stage by stage over a block that fits the cache: decimation in frequency
// from span 2^n down, decimation in time from span 2 up.
template <bool Dit, bool Inv> inline void fft_leaf(cplx *p, int n)
{
  const size_t len = size_t(1) << n;
  if constexpr (Dit) {
    int s;
    if (n & 1) {
      unit2(p, len);
      s = 3;
    } else {
      if (n >= 2) unit4<true, Inv>(p, len);
      s = 4;
    }
    for (; s <= n; s += 2)
      for (size_t b = 0; b < len; b += size_t(1) << s) pass4<true, Inv>(p + b, s);
  } else {
    int s = n;
    for (; s >= 3; s -= 2)
      for (size_t b = 0; b < len; b += size_t(1) << s) pass4<false, false>(p + b, s);
    if (s == 2) unit4<false, false>(p, len);
    else if (s == 1) unit2(p, len);
  }
}

// Forward transform of 2^n values, natural order in, bit-reversed order out.
inline void fft_forward(cplx *p, int n)
{
  if (n <= kFftLeafLog2) {
    fft_leaf<false, false>(p, n);
    return;
  }
  pass4<false, false>(p, n);
  const size_t q = size_t(1) << (n - 2);
  for (int k = 0; k < 4; k++) fft_forward(p + k * q, n - 2);
}

// Transform of 2^n values in bit-reversed order to natural order: the inverse
// (not scaled) or, with Inv false, the forward transform.
template <bool Inv> inline void fft_from_bitrev(cplx *p, int n)
{
  if (n <= kFftLeafLog2) {
    fft_leaf<true, Inv>(p, n);
    return;
  }
  const size_t q = size_t(1) << (n - 2);
  for (int k = 0; k < 4; k++) fft_from_bitrev<Inv>(p + k * q, n - 2);
  pass4<true, Inv>(p, n);
}

inline void fft_inverse(cplx *p, int n) { fft_from_bitrev<true>(p, n); }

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
