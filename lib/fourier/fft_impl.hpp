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

#include "containers/cplx.h"

namespace zx::detail {

inline constexpr int kFftLog2N0 = 12;
// Blocks up to 2^kFftLeafLog2 (16 KiB) are transformed stage by stage.
inline constexpr int kFftLeafLog2 = 10;

// Per-stage twiddles for spans 4h <= N0: 3(h-1) is the offset of the stage with
// quarter span h; then w^1, w^2, w^3 for each i < h, w = e^(-2 pi i i/(4h)).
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

// x * w, or x * conj(w) for the inverse direction.
template <bool Inv> inline cplx twiddle_mul(double xr, double xi, cplx w)
{
  if constexpr (Inv) return cplx{xr * w.re + xi * w.im, xi * w.re - xr * w.im};
  else return cplx{xr * w.re - xi * w.im, xr * w.im + xi * w.re};
}

// One forward radix-4 butterfly pass over a block of span 4h. tw(i) gives the
// three twiddles of index i through w[0..2].
template <class Tw> inline void dif4(cplx *p, size_t h, Tw tw)
{
  cplx *p0 = p, *p1 = p + h, *p2 = p + 2 * h, *p3 = p + 3 * h;
  for (size_t i = 0; i < h; i++) {
    const double ar = p0[i].re, ai = p0[i].im, br = p1[i].re, bi = p1[i].im;
    const double cr = p2[i].re, ci = p2[i].im, dr = p3[i].re, di = p3[i].im;
    const double t0r = ar + cr, t0i = ai + ci, t1r = ar - cr, t1i = ai - ci;
    const double t2r = br + dr, t2i = bi + di, t3r = br - dr, t3i = bi - di;
    cplx w[3];
    tw(i, w);
    p0[i] = cplx{t0r + t2r, t0i + t2i};
    p1[i] = twiddle_mul<false>(t0r - t2r, t0i - t2i, w[1]);
    p2[i] = twiddle_mul<false>(t1r + t3i, t1i - t3r, w[0]);
    p3[i] = twiddle_mul<false>(t1r - t3i, t1i + t3r, w[2]);
  }
}

// The inverse of dif4 (times 4), with conjugated twiddles.
template <class Tw> inline void dit4(cplx *p, size_t h, Tw tw)
{
  cplx *p0 = p, *p1 = p + h, *p2 = p + 2 * h, *p3 = p + 3 * h;
  for (size_t i = 0; i < h; i++) {
    cplx w[3];
    tw(i, w);
    const cplx u0 = p0[i];
    const cplx u2 = twiddle_mul<true>(p1[i].re, p1[i].im, w[1]);
    const cplx u1 = twiddle_mul<true>(p2[i].re, p2[i].im, w[0]);
    const cplx u3 = twiddle_mul<true>(p3[i].re, p3[i].im, w[2]);
    const double s0r = u0.re + u2.re, s0i = u0.im + u2.im, s1r = u0.re - u2.re, s1i = u0.im - u2.im;
    const double s2r = u1.re + u3.re, s2i = u1.im + u3.im, s3r = u1.re - u3.re, s3i = u1.im - u3.im;
    p0[i] = cplx{s0r + s2r, s0i + s2i};
    p1[i] = cplx{s1r - s3i, s1i + s3r};
    p2[i] = cplx{s0r - s2r, s0i - s2i};
    p3[i] = cplx{s1r + s3i, s1i - s3r};
  }
}

// Radix-4 butterflies with unit twiddles over all blocks of 4 (the span-4
// stage pair); the same code serves both directions up to the sign of i.
template <bool Inv> inline void unit4(cplx *p, size_t n)
{
  for (cplx *e = p + n; p < e; p += 4) {
    const double ar = p[0].re, ai = p[0].im, br = p[1].re, bi = p[1].im;
    const double cr = p[2].re, ci = p[2].im, dr = p[3].re, di = p[3].im;
    if constexpr (Inv) {
      // p[0], p[1], p[2], p[3] hold u0, u2, u1, u3.
      const double s0r = ar + br, s0i = ai + bi, s1r = ar - br, s1i = ai - bi;
      const double s2r = cr + dr, s2i = ci + di, s3r = cr - dr, s3i = ci - di;
      p[0] = cplx{s0r + s2r, s0i + s2i};
      p[1] = cplx{s1r - s3i, s1i + s3r};
      p[2] = cplx{s0r - s2r, s0i - s2i};
      p[3] = cplx{s1r + s3i, s1i - s3r};
    } else {
      const double t0r = ar + cr, t0i = ai + ci, t1r = ar - cr, t1i = ai - ci;
      const double t2r = br + dr, t2i = bi + di, t3r = br - dr, t3i = bi - di;
      p[0] = cplx{t0r + t2r, t0i + t2i};
      p[1] = cplx{t0r - t2r, t0i - t2i};
      p[2] = cplx{t1r + t3i, t1i - t3r};
      p[3] = cplx{t1r - t3i, t1i + t3r};
    }
  }
}

// Span-2 butterflies over all pairs (the same in both directions).
inline void unit2(cplx *p, size_t n)
{
  for (cplx *e = p + n; p < e; p += 2) {
    const cplx a = p[0], b = p[1];
    p[0] = cplx{a.re + b.re, a.im + b.im};
    p[1] = cplx{a.re - b.re, a.im - b.im};
  }
}

// One radix-4 pass of span 2^s over the block at p, in either direction.
template <bool Inv> inline void pass4(cplx *p, int s)
{
  const size_t h = size_t(1) << (s - 2);
  if (s <= kFftLog2N0) {
    const cplx *t = fft_stage_twiddles() + 3 * (h - 1);
    auto tw = [t](size_t i, cplx *w) {
      w[0] = t[3 * i];
      w[1] = t[3 * i + 1];
      w[2] = t[3 * i + 2];
    };
    if constexpr (Inv) dit4(p, h, tw);
    else dif4(p, h, tw);
  } else {
    const BigRoots &r = fft_big_roots(s);
    auto tw = [&r](size_t i, cplx *w) {
      w[0] = root_of(r, i);
      w[1] = root_of(r, 2 * i);
      w[2] = root_of(r, 3 * i);
    };
    if constexpr (Inv) dit4(p, h, tw);
    else dif4(p, h, tw);
  }
}

// Stage by stage over a block that fits the cache; 4h runs over the spans
// 2^n, 2^(n-2), ... forwards and back up inverse.
template <bool Inv> inline void fft_leaf(cplx *p, int n)
{
  const size_t len = size_t(1) << n;
  if constexpr (Inv) {
    int s;
    if (n & 1) {
      unit2(p, len);
      s = 3;
    } else {
      if (n >= 2) unit4<true>(p, len);
      s = 4;
    }
    for (; s <= n; s += 2)
      for (size_t b = 0; b < len; b += size_t(1) << s) pass4<true>(p + b, s);
  } else {
    int s = n;
    for (; s >= 3; s -= 2)
      for (size_t b = 0; b < len; b += size_t(1) << s) pass4<false>(p + b, s);
    if (s == 2) unit4<false>(p, len);
    else if (s == 1) unit2(p, len);
  }
}

// Forward transform of 2^n values, natural order in, bit-reversed order out.
inline void fft_forward(cplx *p, int n)
{
  if (n <= kFftLeafLog2) {
    fft_leaf<false>(p, n);
    return;
  }
  pass4<false>(p, n);
  const size_t q = size_t(1) << (n - 2);
  for (int k = 0; k < 4; k++) fft_forward(p + k * q, n - 2);
}

// Inverse transform of 2^n values, bit-reversed order in, natural order out.
inline void fft_inverse(cplx *p, int n)
{
  if (n <= kFftLeafLog2) {
    fft_leaf<true>(p, n);
    return;
  }
  const size_t q = size_t(1) << (n - 2);
  for (int k = 0; k < 4; k++) fft_inverse(p + k * q, n - 2);
  pass4<true>(p, n);
}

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
