// Radix-2 FFT kernels, in place on 2^n complex values, written over the
// vector type V (one or two complex values per vector).
//
// Forward: decimation in frequency, radix-4 passes (two radix-2 stages fused,
// the outputs placed so that the result is in plain bit-reversed order) and
// one radix-2 pass when n is odd. Inverse: the mirror image, decimation in
// time, bit-reversed order in, natural order out, not scaled; its conjugate
// is a forward transform from bit-reversed order. Transforms that do not fit
// the level-1 cache run one radix-4 pass over the whole block and recurse on
// its four quarters (depth first, so the quarters soon fit the caches); every
// size splits this way, without a limit on n.
//
// Out of place, natural order in and out, 64 values go eight by eight: two
// passes of 8-point transforms with the twiddles between them, no reordering.
//
// Twiddles never come from sin or cos in the kernels: spans up to N0 = 4096
// read the per-stage table, longer spans combine a coarse and a fine entry
// of per-size tables (the coarse root carried to twice double precision, so
// the combination is within little more than half an ulp).
//
// Everything here has internal linkage: the file is compiled once for any
// processor and once for 256-bit vectors, and the two must not share code.
#pragma once

#include <cstddef>
#include <cstring>
#include <numbers>

#include "fourier/fft.h"
#include "fourier/fft_impl.hpp"

namespace zx::detail {
namespace {

// Blocks up to 2^kFftLeafLog2 (16 KiB) are transformed stage by stage.
constexpr int kFftLeafLog2 = 10;

inline cplx root_of(const BigRoots &r, size_t t)
{
  const size_t c = t >> r.b;
  const cplx h = r.coarse_hi[c], l = r.coarse_lo[c], d = r.fine_minus_one[t & ((size_t(1) << r.b) - 1)];
  return cplx{h.re + (l.re + (h.re * d.re - h.im * d.im)), h.im + (l.im + (h.re * d.im + h.im * d.re))};
}

// One complex value (real part first) per v2d, two per v4d, four per v8d;
// GCC and Clang lower the operators to the vector instructions the file is
// compiled for.
typedef double v2d __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));
typedef double v8d __attribute__((vector_size(64)));

template <class V> inline constexpr size_t lanes = sizeof(V) / sizeof(cplx);

// lanes<V> complex values from or to memory of any alignment.
template <class V> inline V load(const cplx *p)
{
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V> inline void store(cplx *p, V v) { std::memcpy(p, &v, sizeof v); }

// (re, im) -> (im, re) in every complex value.
template <class V> inline V swap_parts(V v)
{
  if constexpr (lanes<V> == 1) return __builtin_shufflevector(v, v, 1, 0);
  else if constexpr (lanes<V> == 2) return __builtin_shufflevector(v, v, 1, 0, 3, 2);
  else return __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
}

// (a, b) in every complex value.
template <class V> inline V splat2(double a, double b)
{
  if constexpr (lanes<V> == 1) return V{a, b};
  else if constexpr (lanes<V> == 2) return V{a, b, a, b};
  else return V{a, b, a, b, a, b, a, b};
}

// x with the sign of part P (0 real, 1 imaginary) of every complex value
// flipped: the product by -1, without a multiplication's latency.
template <int P, class V> inline V flip_sign(V x)
{
  constexpr long long s = (long long)(1ULL << 63);
  typedef long long m2 __attribute__((vector_size(16)));
  typedef long long m4 __attribute__((vector_size(32)));
  typedef long long m8 __attribute__((vector_size(64)));
  if constexpr (lanes<V> == 1) return (V)((m2)x ^ (P ? m2{0, s} : m2{s, 0}));
  else if constexpr (lanes<V> == 2) return (V)((m4)x ^ (P ? m4{0, s, 0, s} : m4{s, 0, s, 0}));
  else return (V)((m8)x ^ (P ? m8{0, s, 0, s, 0, s, 0, s} : m8{s, 0, s, 0, s, 0, s, 0}));
}

// Twiddles as the vectors (w.re, w.re) and (-w.im, w.im), one w per lane.
template <class V> struct Twiddle {
  V re, im;
};

// x * w, or x * conj(w) for the inverse direction (the same products and sums
// as the scalar formulas).
template <bool Inv, class V> inline V twiddle_mul(V x, Twiddle<V> w)
{
  if constexpr (Inv) return x * w.re - swap_parts(x) * w.im;
  else return x * w.re + swap_parts(x) * w.im;
}

// -i x (forward) or +i x (inverse); the factors +-1 are exact.
template <bool Inv, class V> inline V times_i(V x)
{
  return flip_sign<Inv ? 0 : 1>(swap_parts(x));
}

// The butterfly of dif4 on four values in registers (storage order);
// HalfZero: x2 and x3 are taken as zeros and not read.
template <class V, bool HalfZero = false> inline void dif4_butterfly(V &x0, V &x1, V &x2, V &x3, const Twiddle<V> *w)
{
  const V a = x0, b = x1;
  V t0 = a, t1 = a, t2 = b, t3 = times_i<false>(b);
  if constexpr (!HalfZero) {
    const V c = x2, d = x3;
    t0 = a + c, t1 = a - c, t2 = b + d, t3 = times_i<false>(b - d);
  }
  x0 = t0 + t2;
  x1 = twiddle_mul<false>(t0 - t2, w[1]);
  x2 = twiddle_mul<false>(t1 + t3, w[0]);
  x3 = twiddle_mul<false>(t1 - t3, w[2]);
}

// One forward decimation-in-frequency radix-4 pass over `blocks` adjacent
// blocks of span 4h (h a multiple of the lanes); tw(i, w) gives the three
// twiddles of index i, read once for all blocks. X[k] for k = 0, 2, 1, 3
// mod 4 go to the quarters 0, 1, 2, 3: the order of two radix-2 stages.
// HalfZero: the quarters 2 and 3 are taken as zeros and not read (adding a
// zero changes no value but the sign of a zero).
template <class V, bool HalfZero = false, class Tw> inline void dif4(cplx *p, size_t h, size_t blocks, Tw tw)
{
  for (size_t i = 0; i < h; i += lanes<V>) {
    Twiddle<V> w[3];
    tw(i, w);
    for (cplx *p0 = p + i, *e = p0 + 4 * h * blocks; p0 < e; p0 += 4 * h) {
      cplx *p1 = p0 + h, *p2 = p0 + 2 * h, *p3 = p0 + 3 * h;
      V x0 = load<V>(p0), x1 = load<V>(p1), x2 = x0, x3 = x0;
      if constexpr (!HalfZero) x2 = load<V>(p2), x3 = load<V>(p3);
      dif4_butterfly<V, HalfZero>(x0, x1, x2, x3, w);
      store(p0, x0);
      store(p1, x1);
      store(p2, x2);
      store(p3, x3);
    }
  }
}

// The butterfly of dit4 on four values in registers (storage order).
template <bool Inv, class V> inline void dit4_butterfly(V &x0, V &x1, V &x2, V &x3, const Twiddle<V> *w)
{
  const V u0 = x0;
  const V u2 = twiddle_mul<Inv>(x1, w[1]);
  const V u1 = twiddle_mul<Inv>(x2, w[0]);
  const V u3 = twiddle_mul<Inv>(x3, w[2]);
  const V s0 = u0 + u2, s1 = u0 - u2, s2 = u1 + u3, s3 = times_i<Inv>(u1 - u3);
  x0 = s0 + s2;
  x1 = s1 + s3;
  x2 = s0 - s2;
  x3 = s1 - s3;
}

// Decimation-in-time radix-4 pass, the quarters in the order dif4 leaves.
// The inverse direction undoes dif4 (times 4); the forward direction is its
// conjugate, a forward transform from bit-reversed order to natural order.
template <bool Inv, class V, class Tw> inline void dit4(cplx *p, size_t h, size_t blocks, Tw tw)
{
  for (size_t i = 0; i < h; i += lanes<V>) {
    Twiddle<V> w[3];
    tw(i, w);
    for (cplx *p0 = p + i, *e = p0 + 4 * h * blocks; p0 < e; p0 += 4 * h) {
      cplx *p1 = p0 + h, *p2 = p0 + 2 * h, *p3 = p0 + 3 * h;
      V x0 = load<V>(p0), x1 = load<V>(p1), x2 = load<V>(p2), x3 = load<V>(p3);
      dit4_butterfly<Inv>(x0, x1, x2, x3, w);
      store(p0, x0);
      store(p1, x1);
      store(p2, x2);
      store(p3, x3);
    }
  }
}

// The three twiddles of index i of the stage of quarter span h (4h <= N0)
// from the per-stage table.
template <class V> inline void table_twiddles(const cplx *t, size_t h, size_t i, Twiddle<V> *w)
{
  const cplx *run = t + 6 * (h - 1) + i;
  for (int k = 0; k < 3; k++) w[k] = Twiddle<V>{load<V>(run + 2 * k * h), load<V>(run + (2 * k + 1) * h)};
}

// The decimation-in-time radix-4 passes of span 2^s and 2^(s+2) (s >= 3,
// 2^(s+2) <= N0) in one pass over `blocks` adjacent blocks of span 2^(s+2):
// the sixteen values i + k 2^(s-2) of a block are closed under both stages,
// so they are loaded once, go through the butterflies of pass4 of span 2^s
// and then those of span 2^(s+2), and are stored once. Same operations as
// the two passes. H: h = 2^(s-2) fixed at compile time (0: taken from s),
// so the sixteen offsets become constants.
template <bool Inv, class V, size_t H = 0> inline void dit16(cplx *p, int s, size_t blocks)
{
  const size_t h = H ? H : size_t(1) << (s - 2);
  const cplx *t = fft_stage_twiddles();
  for (cplx *q = p, *e = p + 16 * h * blocks; q < e; q += 16 * h)
    for (size_t i = 0; i < h; i += lanes<V>) {
      Twiddle<V> w[3];
      table_twiddles<V>(t, h, i, w);
      V x[16];
      for (int k = 0; k < 16; k++) x[k] = load<V>(q + i + k * h);
      for (int g = 0; g < 16; g += 4) dit4_butterfly<Inv>(x[g], x[g + 1], x[g + 2], x[g + 3], w);
      for (int c = 0; c < 4; c++) {
        table_twiddles<V>(t, 4 * h, i + c * h, w);
        dit4_butterfly<Inv>(x[c], x[c + 4], x[c + 8], x[c + 12], w);
      }
      for (int k = 0; k < 16; k++) store(q + i + k * h, x[k]);
    }
}

// x * h for each complex value: the products and sums of cmul.
template <class V> inline V cmul_v(V x, V h)
{
  V hr, hi;
  if constexpr (lanes<V> == 1) {
    hr = __builtin_shufflevector(h, h, 0, 0), hi = __builtin_shufflevector(h, h, 1, 1);
  } else if constexpr (lanes<V> == 2) {
    hr = __builtin_shufflevector(h, h, 0, 0, 2, 2), hi = __builtin_shufflevector(h, h, 1, 1, 3, 3);
  } else {
    hr = __builtin_shufflevector(h, h, 0, 0, 2, 2, 4, 4, 6, 6);
    hi = __builtin_shufflevector(h, h, 1, 1, 3, 3, 5, 5, 7, 7);
  }
  return x * hr + swap_parts(x) * (hi * splat2<V>(-1.0, 1.0));
}

// p[i] or, when mul is given, p[i] * mul[i].
inline v2d load_times(const cplx *p, const cplx *mul, size_t i)
{
  return mul ? cmul_v(load<v2d>(p + i), load<v2d>(mul + i)) : load<v2d>(p + i);
}

// load_times of i and i + 1, the two products in one vector when V holds two
// values.
template <class V> inline void load_times2(const cplx *p, const cplx *mul, size_t i, v2d &a, v2d &b)
{
  if constexpr (lanes<V> == 2) {
    if (mul) {
      const V r = cmul_v(load<V>(p + i), load<V>(mul + i));
      a = __builtin_shufflevector(r, r, 0, 1);
      b = __builtin_shufflevector(r, r, 2, 3);
      return;
    }
  }
  a = load_times(p, mul, i);
  b = load_times(p, mul, i + 1);
}

// The span-4 stage pair with unit twiddles over all blocks of 4, the values
// first multiplied by mul when it is given.
template <bool Dit, bool Inv, class V = v2d> inline void unit4(cplx *p, size_t n, const cplx *mul = nullptr)
{
  for (size_t i = 0; i < n; i += 4) {
    v2d a, b, c, d;
    load_times2<V>(p, mul, i, a, b);
    load_times2<V>(p, mul, i + 2, c, d);
    cplx *q = p + i;
    if constexpr (Dit) {
      const v2d s0 = a + b, s1 = a - b, s2 = c + d, s3 = times_i<Inv>(c - d);
      store(q, s0 + s2);
      store(q + 1, s1 + s3);
      store(q + 2, s0 - s2);
      store(q + 3, s1 - s3);
    } else {
      const v2d t0 = a + c, t1 = a - c, t2 = b + d, t3 = times_i<false>(b - d);
      store(q, t0 + t2);
      store(q + 1, t0 - t2);
      store(q + 2, t1 + t3);
      store(q + 3, t1 - t3);
    }
  }
}

// Span-2 butterflies over all pairs (the same in every direction), the values
// first multiplied by mul when it is given.
inline void unit2(cplx *p, size_t n, const cplx *mul = nullptr)
{
  for (size_t i = 0; i < n; i += 2) {
    const v2d a = load_times(p, mul, i), b = load_times(p, mul, i + 1);
    store(p + i, a + b);
    store(p + i + 1, a - b);
  }
}

// The span-2 stage and the span-8 radix-4 stage pair of decimation in time
// in one go, on the eight values x (storage order) of one block, into y:
// the same operations as unit2 followed by pass4 of span 8. w: the twiddles
// of index 1 of the span-8 stage (index 0 has unit twiddles). Each lane of V
// holds a block of its own. HalfZero: x[1], x[3], x[5], x[7] are taken as
// zeros and not read.
template <bool Inv, class V, bool HalfZero = false> inline void dit8_values(V *y, const V *x, const Twiddle<V> *w)
{
  const V a0 = HalfZero ? x[0] : x[0] + x[1], a1 = HalfZero ? x[0] : x[0] - x[1];
  const V a2 = HalfZero ? x[2] : x[2] + x[3], a3 = HalfZero ? x[2] : x[2] - x[3];
  const V a4 = HalfZero ? x[4] : x[4] + x[5], a5 = HalfZero ? x[4] : x[4] - x[5];
  const V a6 = HalfZero ? x[6] : x[6] + x[7], a7 = HalfZero ? x[6] : x[6] - x[7];
  // Index 0: positions 0, 2, 4, 6 hold u0, u2, u1, u3.
  const V s0 = a0 + a2, s1 = a0 - a2, s2 = a4 + a6, s3 = times_i<Inv>(a4 - a6);
  y[0] = s0 + s2;
  y[2] = s1 + s3;
  y[4] = s0 - s2;
  y[6] = s1 - s3;
  // Index 1: positions 1, 3, 5, 7.
  const V u2 = twiddle_mul<Inv>(a3, w[1]), u1 = twiddle_mul<Inv>(a5, w[0]), u3 = twiddle_mul<Inv>(a7, w[2]);
  const V r0 = a1 + u2, r1 = a1 - u2, r2 = u1 + u3, r3 = times_i<Inv>(u1 - u3);
  y[1] = r0 + r2;
  y[3] = r1 + r3;
  y[5] = r0 - r2;
  y[7] = r1 - r3;
}

// dit8_values on one block, stored to q.
template <bool Inv> inline void dit8_block(cplx *q, const v2d *x, const Twiddle<v2d> *w)
{
  v2d y[8];
  dit8_values<Inv>(y, x, w);
  for (int k = 0; k < 8; k++) store(q + k, y[k]);
}

// The span-4 stage pair of decimation in time with unit twiddles on the four
// values x (storage order) of one block, into y; each lane a block of its own.
// HalfZero: x[1] and x[3] are taken as zeros and not read.
template <bool Inv, class V, bool HalfZero = false> inline void dit4_unit_values(V *y, const V *x)
{
  const V s0 = HalfZero ? x[0] : x[0] + x[1], s1 = HalfZero ? x[0] : x[0] - x[1];
  const V s2 = HalfZero ? x[2] : x[2] + x[3], s3 = times_i<Inv>(HalfZero ? x[2] : x[2] - x[3]);
  y[0] = s0 + s2;
  y[1] = s1 + s3;
  y[2] = s0 - s2;
  y[3] = s1 - s3;
}

// v in every lane of V.
template <class V> inline V widen(v2d v)
{
  if constexpr (lanes<V> == 1) return v;
  else if constexpr (lanes<V> == 2) return __builtin_shufflevector(v, v, 0, 1, 0, 1);
  else {
    // Through the two-value vector: one shuffle from two values to eight
    // goes through memory with GCC.
    const v4d w = __builtin_shufflevector(v, v, 0, 1, 0, 1);
    return __builtin_shufflevector(w, w, 0, 1, 2, 3, 0, 1, 2, 3);
  }
}

// The index-1 twiddles of the span-8 stage (quarter span 2) from the table,
// the same in every lane.
template <class V = v2d> inline void span8_twiddles(Twiddle<V> *w)
{
  const cplx *t = fft_stage_twiddles() + 6;
  for (int k = 0; k < 3; k++) w[k] = Twiddle<V>{widen<V>(load<v2d>(t + 4 * k + 1)), widen<V>(load<v2d>(t + 4 * k + 3))};
}

// dit8_block over all blocks of 8, the values first multiplied by mul when
// it is given.
template <bool Inv, class V> inline void dit8(cplx *p, size_t n, const cplx *mul)
{
  Twiddle<v2d> w[3];
  span8_twiddles(w);
  for (size_t i = 0; i < n; i += 8) {
    v2d x[8];
    for (int k = 0; k < 8; k += 2) load_times2<V>(p, mul, i + k, x[k], x[k + 1]);
    dit8_block<Inv>(p + i, x, w);
  }
}

// The span-8 radix-4 stage pair and the span-2 stage of decimation in
// frequency in one go over all blocks of 8: the same operations as pass4 of
// span 8 followed by unit2 (index 0 has unit twiddles).
inline void dif8(cplx *p, size_t n)
{
  Twiddle<v2d> w[3];
  span8_twiddles(w);
  for (cplx *e = p + n; p < e; p += 8) {
    v2d y[8];
    for (int i = 0; i < 2; i++) {
      const v2d a = load<v2d>(p + i), b = load<v2d>(p + i + 2), c = load<v2d>(p + i + 4), d = load<v2d>(p + i + 6);
      const v2d t0 = a + c, t1 = a - c, t2 = b + d, t3 = times_i<false>(b - d);
      y[i] = t0 + t2;
      y[i + 2] = i ? twiddle_mul<false>(t0 - t2, w[1]) : t0 - t2;
      y[i + 4] = i ? twiddle_mul<false>(t1 + t3, w[0]) : t1 + t3;
      y[i + 6] = i ? twiddle_mul<false>(t1 - t3, w[2]) : t1 - t3;
    }
    for (int k = 0; k < 8; k += 2) {
      store(p + k, y[k] + y[k + 1]);
      store(p + k + 1, y[k] - y[k + 1]);
    }
  }
}

// Part P (0 real, 1 imaginary) of every complex value in both of its places.
template <int P, class V> inline V dup_part(V v)
{
  if constexpr (lanes<V> == 1) return __builtin_shufflevector(v, v, P, P);
  else if constexpr (lanes<V> == 2) return __builtin_shufflevector(v, v, P, P, 2 + P, 2 + P);
  else return __builtin_shufflevector(v, v, P, P, 2 + P, 2 + P, 4 + P, 4 + P, 6 + P, 6 + P);
}

// a[f(j)] for the lanes j of V, in registers.
template <class V, class F> inline V gather(const cplx *a, F f)
{
  const cplx x0 = a[f(0)];
  if constexpr (lanes<V> == 1) {
    return V{x0.re, x0.im};
  } else {
    const cplx x1 = a[f(1)];
    if constexpr (lanes<V> == 2) {
      return V{x0.re, x0.im, x1.re, x1.im};
    } else {
      const cplx x2 = a[f(2)], x3 = a[f(3)];
      return V{x0.re, x0.im, x1.re, x1.im, x2.re, x2.im, x3.re, x3.im};
    }
  }
}

// The twiddles w^m of the lanes i .. i + lanes - 1 from the tables of r: in
// every lane root_of(r, m (i + j)), the same products and sums.
template <class V> inline Twiddle<V> big_twiddles(const BigRoots &r, size_t m, size_t i)
{
  const size_t mask = (size_t(1) << r.b) - 1;
  const V h = gather<V>(r.coarse_hi, [&](size_t j) { return (m * (i + j)) >> r.b; });
  const V l = gather<V>(r.coarse_lo, [&](size_t j) { return (m * (i + j)) >> r.b; });
  const V d = gather<V>(r.fine_minus_one, [&](size_t j) { return (m * (i + j)) & mask; });
  // (h.re d.re - h.im d.im, h.re d.im + h.im d.re), the difference as the sum
  // with the negated product.
  const V hd = dup_part<0>(h) * d + flip_sign<0>(dup_part<1>(h) * swap_parts(d));
  const V x = h + (l + hd);
  return Twiddle<V>{dup_part<0>(x), flip_sign<0>(dup_part<1>(x))};
}

// One radix-4 pass of span 2^s (s >= 3) over `blocks` adjacent blocks from p.
template <class V, bool Dit, bool Inv, bool HalfZero = false> inline void pass4(cplx *p, int s, size_t blocks = 1)
{
  const size_t h = size_t(1) << (s - 2);
  auto run = [p, h, blocks](auto tw) {
    // Short spans read each twiddle once for all blocks; longer ones go
    // block by block. Either order gives the same values.
    const bool by_index = blocks > 1 && h <= 4 * lanes<V>;
    for (size_t b = 0; b < (by_index ? 1 : blocks); b++) {
      cplx *q = p + b * 4 * h;
      const size_t nb = by_index ? blocks : 1;
      if constexpr (Dit) dit4<Inv, V>(q, h, nb, tw);
      else dif4<V, HalfZero>(q, h, nb, tw);
    }
  };
  if (s <= kFftLog2N0) {
    const cplx *t = fft_stage_twiddles();
    run([t, h](size_t i, Twiddle<V> *w) { table_twiddles<V>(t, h, i, w); });
  } else {
    const BigRoots &r = fft_big_roots(s);
    run([&r](size_t i, Twiddle<V> *w) {
      for (size_t k = 0; k < 3; k++) w[k] = big_twiddles<V>(r, k + 1, i);
    });
  }
}

// The decimation-in-frequency radix-4 passes of span 2^s and 2^(s-2)
// (s >= 6, 2^s <= N0) in one pass over `blocks` adjacent blocks of span 2^s:
// the mirror image of dit16, the same operations as the two passes.
// HalfZero: the upper half of each block is taken as zeros and not read, as
// in dif4. H as in dit16 (h = 2^(s-4)).
template <class V, bool HalfZero = false, size_t H = 0> inline void dif16(cplx *p, int s, size_t blocks)
{
  const size_t h = H ? H : size_t(1) << (s - 4);
  const cplx *t = fft_stage_twiddles();
  for (cplx *q = p, *e = p + 16 * h * blocks; q < e; q += 16 * h)
    for (size_t i = 0; i < h; i += lanes<V>) {
      Twiddle<V> w[3];
      V x[16];
      for (int k = 0; k < (HalfZero ? 8 : 16); k++) x[k] = load<V>(q + i + k * h);
      if constexpr (HalfZero)
        for (int k = 8; k < 16; k++) x[k] = x[0];  // never read
      for (int c = 0; c < 4; c++) {
        table_twiddles<V>(t, 4 * h, i + c * h, w);
        dif4_butterfly<V, HalfZero>(x[c], x[c + 4], x[c + 8], x[c + 12], w);
      }
      table_twiddles<V>(t, h, i, w);
      for (int g = 0; g < 16; g += 4) dif4_butterfly<V>(x[g], x[g + 1], x[g + 2], x[g + 3], w);
      for (int k = 0; k < 16; k++) store(q + i + k * h, x[k]);
    }
}

// dif16 of span 2^s for s = 6 or 7 (spans 64 and 16, or 128 and 32) with
// h = 4 or 8 fixed at compile time, so the sixteen offsets are constants;
// returns the span exponent left to do (2 or 3). Any other s: nothing done,
// s returned.
template <class V, bool HalfZero = false> inline int dif16_fixed_offsets(cplx *p, int s, size_t blocks)
{
  if (s == 6) return dif16<V, HalfZero, 4>(p, 6, blocks), 2;
  if (s == 7) return dif16<V, HalfZero, 8>(p, 7, blocks), 3;
  return s;
}

// Decimation-in-frequency stages from span 2^s down to span 2 over all
// blocks of 2^s in the 2^n values at p (2^s <= N0).
template <class V> inline void dif_stages(cplx *p, int n, int s)
{
  const size_t len = size_t(1) << n;
  for (; s >= 8; s -= 2) pass4<V, false, false>(p, s, len >> s);
  s = dif16_fixed_offsets<V>(p, s, len >> s);
  if (s >= 4) pass4<V, false, false>(p, s, len >> s), s -= 2;
  if (s == 3) dif8(p, len);
  else if (s == 2) unit4<false, false>(p, len);
  else if (s == 1) unit2(p, len);
}

// Stage by stage over a block that fits the cache: decimation in frequency
// from span 2^n down, decimation in time from span 2 up.
// Decimation in time only: with first_done the first stages have run
// already (span 2 and 8 for odd n, span 4 for even n); mul, when given,
// multiplies the values first (n >= 1).
template <class V, bool Dit, bool Inv>
inline void fft_leaf(cplx *p, int n, bool first_done, const cplx *mul = nullptr)
{
  const size_t len = size_t(1) << n;
  if constexpr (Dit) {
    int s;
    if (n == 1) {
      unit2(p, len, mul);
      return;
    }
    if (n & 1) {
      if (!first_done) dit8<Inv, V>(p, len, mul);
      s = 5;
    } else {
      if (n >= 2 && !first_done) unit4<true, Inv, V>(p, len, mul);
      s = 4;
    }
    // The first pair (spans 16 and 64, or 32 and 128) with its offsets fixed.
    if (s == 4 && n >= 6) dit16<Inv, V, 4>(p, 4, len >> 6), s = 8;
    if (s == 5 && n >= 7) dit16<Inv, V, 8>(p, 5, len >> 7), s = 9;
    // The second pair, spans 256 and 1024 or 512 and 2048, likewise.
    if (s == 8 && n >= 10) dit16<Inv, V, 64>(p, 8, len >> 10), s = 12;
    if (s == 9 && n >= 11) dit16<Inv, V, 128>(p, 9, len >> 11), s = 13;
    for (; s + 2 <= n; s += 4) dit16<Inv, V>(p, s, len >> (s + 2));
    if (s <= n) pass4<V, true, Inv>(p, s, len >> s);
  } else {
    dif_stages<V>(p, n, n);
  }
}

// Forward transform of 2^n values, natural order in, bit-reversed order out.
template <class V> void forward_kernel(cplx *p, int n)
{
  if (n <= kFftLeafLog2) {
    fft_leaf<V, false, false>(p, n, false);
    return;
  }
  pass4<V, false, false>(p, n);
  const size_t q = size_t(1) << (n - 2);
  for (int k = 0; k < 4; k++) forward_kernel<V>(p + k * q, n - 2);
}

// forward_kernel for 2^n values (n >= 3) whose upper half is zero and not
// read.
template <class V> void forward_half_zero_kernel(cplx *p, int n)
{
  if (n <= kFftLeafLog2) {
    // The quarters together, stage by stage.
    if (n >= 6) {
      if (n <= 7) dif16_fixed_offsets<V, true>(p, n, 1);
      else dif16<V, true>(p, n, 1);
      dif_stages<V>(p, n, n - 4);
    } else {
      pass4<V, false, false, true>(p, n);
      dif_stages<V>(p, n, n - 2);
    }
    return;
  }
  pass4<V, false, false, true>(p, n);
  const size_t q = size_t(1) << (n - 2);
  for (int k = 0; k < 4; k++) forward_kernel<V>(p + k * q, n - 2);
}

// Transform of 2^n values in bit-reversed order to natural order: the inverse
// (not scaled) or, with Inv false, the forward transform. first_done: the
// first stages have run already (as fft_leaf); mul: the values are first
// multiplied by mul (same order).
template <class V, bool Inv> void from_bitrev_kernel(cplx *p, int n, bool first_done, const cplx *mul)
{
  if (n <= kFftLeafLog2) {
    fft_leaf<V, true, Inv>(p, n, first_done, mul);
    return;
  }
  const size_t q = size_t(1) << (n - 2);
  for (int k = 0; k < 4; k++) from_bitrev_kernel<V, Inv>(p + k * q, n - 2, first_done, mul ? mul + k * q : mul);
  pass4<V, true, Inv>(p, n);
}

// The four by four transpose of complex values: lane k of o[l] is lane l of
// y[k] (four values per vector).
inline void transpose4(v8d *o, const v8d *y)
{
  const v8d t0 = __builtin_shufflevector(y[0], y[1], 0, 1, 8, 9, 4, 5, 12, 13);
  const v8d t1 = __builtin_shufflevector(y[0], y[1], 2, 3, 10, 11, 6, 7, 14, 15);
  const v8d t2 = __builtin_shufflevector(y[2], y[3], 0, 1, 8, 9, 4, 5, 12, 13);
  const v8d t3 = __builtin_shufflevector(y[2], y[3], 2, 3, 10, 11, 6, 7, 14, 15);
  o[0] = __builtin_shufflevector(t0, t2, 0, 1, 2, 3, 8, 9, 10, 11);
  o[1] = __builtin_shufflevector(t1, t3, 0, 1, 2, 3, 8, 9, 10, 11);
  o[2] = __builtin_shufflevector(t0, t2, 4, 5, 6, 7, 12, 13, 14, 15);
  o[3] = __builtin_shufflevector(t1, t3, 4, 5, 6, 7, 12, 13, 14, 15);
}

// What the copy kernels read besides src[i] (times the scale when Scaled):
// with `times`, src[i] * h[i] (the products of cmul); with `prefix_times`,
// src[i] times factor i of h (as in times_factor) for i < count <= N/2 and
// zeros from count on, which are not read.
enum class CopyInput { as_is, times, prefix_times };

// x times the factors i .. i + lanes<V> - 1 of count factors given as
// twiddles, t[i] = (re, re) and t[count + i] = (-im, im): the products and
// sums of cmul, with one exchange of parts instead of three.
template <class V> inline V times_factor(V x, const cplx *t, size_t i, size_t count)
{
  return twiddle_mul<false>(x, Twiddle<V>{load<V>(t + i), load<V>(t + count + i)});
}

// The prefix_times input of lanes<V> positions from p on.
template <class V> inline V prefix_product(const cplx *src, const cplx *t, size_t p, size_t count)
{
  if (p + lanes<V> <= count) return times_factor(load<V>(src + p), t, p, count);
  if constexpr (lanes<V> >= 2) {
    // The last values before count, one at a time, and zeros.
    cplx part[lanes<V>] = {};
    for (size_t k = 0; p + k < count && k < lanes<V>; k++) store(part + k, times_factor(load<v2d>(src + p + k), t, p + k, count));
    return load<V>(part);
  }
  return V{};
}

// The input value of lanes<V> positions from `at` on, times `factor` with
// `times`.
template <bool Scaled, CopyInput In, class V> inline V copy_input(const cplx *src, size_t at, V f, V factor)
{
  if constexpr (In == CopyInput::times) return cmul_v(load<V>(src + at), factor);
  else if constexpr (Scaled) return load<V>(src + at) * f;
  else return load<V>(src + at);
}

// The first decimation-in-time stages of bitrev_copy (n <= N0, n >= 2),
// lanes<V> blocks at a time: the block at j (the top bits clear) and, in
// lane l, the block at j + rev(l) N/L (L = lanes<V>, rev the reversal of
// log2 L bits), whose inputs follow those of the first (the top bits of a
// position are the low bits of its reversal); the blocks must fit in N/L.
// In as in CopyInput; with prefix_times the odd positions of a block (its
// inputs from the upper half) are zeros, not read.
template <bool Inv, bool Scaled, class V, CopyInput In = CopyInput::as_is>
inline void bitrev_copy_first_stages(cplx *dst, const cplx *src, int n, double scale, const cplx *h = nullptr,
                                     int count = 0)
{
  constexpr bool half_zero = In == CopyInput::prefix_times;
  const V f = widen<V>(v2d{scale, scale});
  // The n-bit reversal of 8j + t is r + rev3(t) N/8 and that of 4j + t is
  // r + rev2(t) N/4 (r = the reversal of j).
  const int shift = kFftLog2N0 - n, len = 1 << n;
  const int *perm = fft_perm;
  constexpr int L = int(lanes<V>);
  const int blocks_end = len / L;
  auto in = [=](size_t p) {
    if constexpr (In == CopyInput::prefix_times) return prefix_product<V>(src, h, p, size_t(count));
    else return copy_input<Scaled, In>(src, p, f, In == CopyInput::times ? load<V>(h + p) : V{});
  };
  auto put = [=](int j, const V *y, int count) {
    for (int k = 0; k < count; k++) {
      if constexpr (L == 1) {
        store(dst + j + k, y[k]);
      } else if constexpr (L == 2) {
        store(dst + j + k, v2d(__builtin_shufflevector(y[k], y[k], 0, 1)));
        store(dst + j + len / 2 + k, v2d(__builtin_shufflevector(y[k], y[k], 2, 3)));
      } else if (k % 4 == 0) {
        // Four vectors at a time (count is 4 or 8): o[l], four adjacent
        // values of the block of lane l.
        V o[4];
        transpose4(o, y + k);
        for (int l = 0; l < 4; l++) store(dst + j + int(reverse_bits(uint32_t(l), 2)) * (len / 4) + k, o[l]);
      }
    }
  };
  if (n & 1) {
    Twiddle<V> w[3];
    span8_twiddles<V>(w);
    const int e = len / 8;
    const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int j = 0; j < blocks_end; j += 8) {
      const size_t s = size_t(perm[j] >> shift);
      V x[8], y[8];
      for (int k = 0; k < 8; k++)
        x[k] = half_zero && (k & 1) ? V{} : in(s + size_t(order[k] * e));
      dit8_values<Inv, V, half_zero>(y, x, w);
      put(j, y, 8);
    }
  } else {
    const int e = len / 4;
    const int order[4] = {0, 2, 1, 3};
    for (int j = 0; j < blocks_end; j += 4) {
      const size_t s = size_t(perm[j] >> shift);
      V x[4], y[4];
      for (int k = 0; k < 4; k++)
        x[k] = half_zero && (k & 1) ? V{} : in(s + size_t(order[k] * e));
      dit4_unit_values<Inv, V, half_zero>(y, x);
      put(j, y, 4);
    }
  }
}

// bitrev_copy_first_stages for 2 <= n <= N0, lanes<V> blocks at a time when
// V holds two or more values and there are 4 lanes<V> values or more (then
// each block lies in its part of N/L values).
template <bool Inv, bool Scaled, class V, CopyInput In = CopyInput::as_is>
inline void first_stages(cplx *dst, const cplx *src, int n, double scale, const cplx *h = nullptr, int count = 0)
{
  if (lanes<V> >= 2 && n >= 2 + int(lanes<V>)) bitrev_copy_first_stages<Inv, Scaled, V, In>(dst, src, n, scale, h, count);
  else bitrev_copy_first_stages<Inv, Scaled, v2d, In>(dst, src, n, scale, h, count);
}

// dst[i] = scale * src[i with its n bits reversed]. Up to N0 values the
// copy also runs the first decimation-in-time stages (span 2 and 8 for odd
// n >= 3, span 4 for even n) and returns true; longer arrays go tile by tile
// as bitrev_permute does, and the copy returns false. V as in first_stages.
template <bool Inv, bool Scaled, class V> bool bitrev_copy(cplx *dst, const cplx *src, int n, double scale)
{
  const v2d f{scale, scale};
  // x * f, or x itself when the scale is one (the product would be x).
  auto scaled = [f](v2d x) { return Scaled ? x * f : x; };
  if (n <= 1) {
    for (int i = 0; i < (1 << n); i++) store(dst + i, scaled(load<v2d>(src + i)));
    return false;
  }
  if (n <= kFftLog2N0) {
    first_stages<Inv, Scaled, V>(dst, src, n, scale);
    return true;
  }
  constexpr int B = 4;
  const int m = n - 2 * B;
  const size_t side = size_t(1) << B, mids = size_t(1) << m;
  size_t rev[side];
  for (uint32_t k = 0; k < side; k++) rev[k] = size_t(reverse_bits(k, B)) << (m + B);
  for (size_t mid = 0; mid < mids; mid++) {
    const cplx *from = src + (size_t(reverse_bits(uint32_t(mid), m)) << B);
    for (size_t hi = 0; hi < side; hi++) {
      cplx *to = dst + (hi << (m + B)) + (mid << B);
      const cplx *col = from + reverse_bits(uint32_t(hi), B);
      for (size_t lo = 0; lo < side; lo++) store(to + lo, scaled(load<v2d>(col + rev[lo])));
    }
  }
  return false;
}

// The 8-point transform of x (each lane a transform of its own) into y in
// natural order: forward, or with Inv the inverse (not scaled). Radix 2
// over the even and odd halves; the roots e^(-+ i pi/4) as sqrt(1/2) (1 -+ i).
// HalfZero: x[4 ..] are taken as zeros and not read.
template <bool Inv, class V, bool HalfZero = false> inline void dft8_values(V *y, const V *x)
{
  // sqrt(2)/2 is exact from the correctly rounded sqrt(2).
  const V c = splat2<V>(std::numbers::sqrt2 / 2, std::numbers::sqrt2 / 2);
  const V b0 = HalfZero ? x[0] : x[0] + x[4], b1 = HalfZero ? x[0] : x[0] - x[4];
  const V b2 = HalfZero ? x[2] : x[2] + x[6], b3 = times_i<Inv>(HalfZero ? x[2] : x[2] - x[6]);
  const V b4 = HalfZero ? x[1] : x[1] + x[5], b5 = HalfZero ? x[1] : x[1] - x[5];
  const V b6 = HalfZero ? x[3] : x[3] + x[7], b7 = times_i<Inv>(HalfZero ? x[3] : x[3] - x[7]);
  const V e0 = b0 + b2, e1 = b1 + b3, e2 = b0 - b2, e3 = b1 - b3;
  const V o0 = b4 + b6, d1 = b5 + b7, o2 = times_i<Inv>(b4 - b6), d3 = b5 - b7;
  const V o1 = (d1 + times_i<Inv>(d1)) * c, o3 = (times_i<Inv>(d3) - d3) * c;
  y[0] = e0 + o0;
  y[1] = e1 + o1;
  y[2] = e2 + o2;
  y[3] = e3 + o3;
  y[4] = e0 - o0;
  y[5] = e1 - o1;
  y[6] = e2 - o2;
  y[7] = e3 - o3;
}

// 64 values from src to dst, natural order in and out, as eight by eight:
// X[k + 8q] = sum over j of e^(-2 pi i jq/8) e^(-2 pi i jk/64) Y[j][k], with
// Y[j] the 8-point transform of src[j + 8m] over m. The columns' results,
// times the twiddles, go to dst[8j + k]; the second pass reads the positions
// k + 8j of one k and writes the same positions, so dst is the only buffer.
// Inv and Scaled as in from_input. Each lane of V holds a column of its own.
// In as in CopyInput (with prefix_times the rows m >= 4 are zeros, not
// read); LowerHalf: only dst[0 .. 31] is written.
template <bool Inv, bool Scaled, class V, CopyInput In = CopyInput::as_is, bool LowerHalf = false>
inline void fft64_copy(cplx *dst, const cplx *src, double scale, const cplx *h = nullptr, int count = 0)
{
  constexpr int L = int(lanes<V>);
  constexpr bool half_zero = In == CopyInput::prefix_times;
  const V f = splat2<V>(scale, scale);
  auto in = [=](size_t p) {
    if constexpr (In == CopyInput::prefix_times) return prefix_product<V>(src, h, p, size_t(count));
    else return copy_input<Scaled, In>(src, p, f, In == CopyInput::times ? load<V>(h + p) : V{});
  };
  const cplx *t = fft64_twiddles();
#pragma GCC unroll 8
  for (int j = 0; j < 8; j += L) {
    V x[8], y[8];
    for (int m = 0; m < 8; m++) x[m] = half_zero && m >= 4 ? V{} : in(size_t(8 * m + j));
    dft8_values<Inv, V, half_zero>(y, x);
    for (int k = 1; k < 8; k++)
      y[k] = twiddle_mul<Inv>(y[k], Twiddle<V>{load<V>(t + 16 * (k - 1) + j), load<V>(t + 16 * (k - 1) + 8 + j)});
    if constexpr (L == 1) {
      for (int k = 0; k < 8; k++) store(dst + 8 * j + k, y[k]);
    } else if constexpr (L == 2) {
      // Lane 0 belongs to column j, lane 1 to column j + 1.
      for (int k = 0; k < 8; k += 2) {
        store(dst + 8 * j + k, V(__builtin_shufflevector(y[k], y[k + 1], 0, 1, 4, 5)));
        store(dst + 8 * j + 8 + k, V(__builtin_shufflevector(y[k], y[k + 1], 2, 3, 6, 7)));
      }
    } else {
      // Lane l belongs to column j + l.
      for (int k = 0; k < 8; k += 4) {
        V o[4];
        transpose4(o, y + k);
        for (int l = 0; l < 4; l++) store(dst + 8 * (j + l) + k, o[l]);
      }
    }
  }
  for (int k = 0; k < 8; k += L) {
    V x[8], y[8];
    for (int j = 0; j < 8; j++) x[j] = load<V>(dst + 8 * j + k);
    dft8_values<Inv>(y, x);
    for (int q = 0; q < (LowerHalf ? 4 : 8); q++) store(dst + 8 * q + k, y[q]);
  }
}

// Transform of 2^n values from src to dst, both in natural order: the
// inverse of scale * src (not otherwise scaled) or, with Inv false, the
// forward transform of src (scale taken as one). 64 values by fft64_copy.
template <class V, bool Inv> void from_input(cplx *dst, const cplx *src, int n, double scale)
{
  if (n == 6) {
    fft64_copy<Inv, Inv, V>(dst, src, scale);
    return;
  }
  const bool first_done = bitrev_copy<Inv, Inv, V>(dst, src, n, scale);
  from_bitrev_kernel<V, Inv>(dst, n, first_done, nullptr);
}

// The forward_copy slot: forward transform from src to dst, natural order.
template <class V> void forward_copy_entry(cplx *dst, const cplx *src, int n) { from_input<V, false>(dst, src, n, 1.0); }

// The inverse_copy slot: inverse of scale * src into dst, natural order.
template <class V> void inverse_copy_entry(cplx *dst, const cplx *src, int n, double scale)
{
  from_input<V, true>(dst, src, n, scale);
}

// The forward_copy_prefix_times slot (1 <= n <= N0, count <= 2^(n-1)): the
// forward transform of src times the factors h over count values and zeros
// after them, the products done as the first stages load the values.
template <class V> void forward_copy_prefix_times_entry(cplx *dst, const cplx *src, const cplx *h, int count, int n)
{
  if (n == 1) {
    const v2d a = count > 0 ? times_factor(load<v2d>(src), h, 0, size_t(count)) : v2d{};
    store(dst, a);
    store(dst + 1, a);
  } else if (n == 6) {
    fft64_copy<false, false, V, CopyInput::prefix_times>(dst, src, 1.0, h, count);
  } else {
    first_stages<false, false, V, CopyInput::prefix_times>(dst, src, n, 1.0, h, count);
    from_bitrev_kernel<V, false>(dst, n, true, nullptr);
  }
}

// The inverse_copy_times slot (1 <= n <= N0): the inverse of src times the
// factors h, the products done as the first stages load the values; of the
// result only the lower half is sure to be written.
template <class V> void inverse_copy_times_entry(cplx *dst, const cplx *src, const cplx *h, int n)
{
  if (n == 1) {
    const v2d a = cmul_v(load<v2d>(src), load<v2d>(h)), b = cmul_v(load<v2d>(src + 1), load<v2d>(h + 1));
    store(dst, a + b);
  } else if (n == 6) {
    fft64_copy<true, false, V, CopyInput::times, true>(dst, src, 1.0, h);
  } else {
    first_stages<true, false, V, CopyInput::times>(dst, src, n, 1.0, h);
    from_bitrev_kernel<V, true>(dst, n, true, nullptr);
  }
}

// The inverse slot: in place, bit-reversed order in, natural order out.
template <class V> void inverse_entry(cplx *p, int n, bool first_done)
{
  from_bitrev_kernel<V, true>(p, n, first_done, nullptr);
}

// The inverse_times slot: the inverse of p * h, the product done in the
// first stage.
template <class V> void inverse_times_entry(cplx *p, const cplx *h, int n)
{
  if (n == 0) store(p, cmul_v(load<v2d>(p), load<v2d>(h)));  // no butterfly stage to carry it
  else from_bitrev_kernel<V, true>(p, n, false, h);
}

// The multiply slot: dst = a * b element by element, V's lanes at a time.
template <class V> void multiply_entry(cplx *dst, const cplx *a, const cplx *b, int count)
{
  const size_t len = count > 0 ? size_t(count) : 0;
  size_t i = 0;
  for (; i + lanes<V> <= len; i += lanes<V>) store(dst + i, cmul_v(load<V>(a + i), load<V>(b + i)));
  for (; i < len; i++) store(dst + i, cmul_v(load<v2d>(a + i), load<v2d>(b + i)));
}

// The multiply_factors slot: dst = a times the factors t (as in times_factor).
template <class V> void multiply_factors_entry(cplx *dst, const cplx *a, const cplx *t, int count)
{
  const size_t len = count > 0 ? size_t(count) : 0;
  size_t i = 0;
  for (; i + lanes<V> <= len; i += lanes<V>) store(dst + i, times_factor(load<V>(a + i), t, i, len));
  for (; i < len; i++) store(dst + i, times_factor(load<v2d>(a + i), t, i, len));
}

// Chirp convolutions up to 2^11 values run out of place: beyond, 2M values
// no longer sit in the nearer caches and the in-place kernels were measured
// faster with one or two values per vector.
constexpr int kChirpOutOfPlaceLog2 = 11;

// The kernels over vectors V, one per slot.
template <class V> FftKernels kernel_set()
{
  return FftKernels{&forward_kernel<V>,        &inverse_entry<V>,        &inverse_times_entry<V>,
                    &forward_half_zero_kernel<V>, &forward_copy_entry<V>, &inverse_copy_entry<V>,
                    &multiply_entry<V>,      &forward_copy_prefix_times_entry<V>, &inverse_copy_times_entry<V>,
                    &multiply_factors_entry<V>, kChirpOutOfPlaceLog2};
}

}  // namespace
}  // namespace zx::detail
