// Lifting kernels shared by the 1-D and 2-D wavelets.
//
// A kernel works on `lanes` signals at once, stored sample-major: sample k of
// every lane is the row of `lanes` doubles at p + k * lanes. The 1-D wavelet
// and the row pass of the 2-D wavelet use one lane (a plain contiguous signal,
// Lanes = 1 at compile time); the column pass of the 2-D wavelet runs every
// column of a region together (lanes = its width), so its inner loops walk
// contiguous rows.
//
// Split of n >= 2 samples into h = ceil(n/2) low and g = floor(n/2) high
// samples. Pair p of the scheme is (a, b) = (steps[2p], steps[2p+1]):
//   predict  H[i] += a * (L[i] + L[i+1])    with L[h] = L[h-1] when n is even
//   update   L[i] += b * (H[i-1] + H[i])    with H[-1] = H[0], H[g] = H[g-1]
// which is whole-sample symmetric extension of the interleaved signal
// (x[-1] = x[1], x[n] = x[n-2]). Then L *= K and H /= K. The first pair reads
// the interleaved input directly and writes the two halves, the other pairs
// run in place on the halves, and the scaling is folded into the last pair's
// sweep. Each pair is one sweep: H[i] is predicted just before L[i] is updated,
// which sees the same values as two separate passes would, so every element
// gets exactly the operations, in the same order, of the plain interleaved
// algorithm. The merge undoes the pairs from the last to the first (update,
// then predict), unscaling first (L /= K, H *= K) and interleaving on the last
// sweep.
#pragma once

#include <cstddef>

#include "transform/wavelet.h"

namespace zx::detail {

// Samples of a level: n_(l+1) = ceil(n_l / 2), so n_l = ceil(N / 2^l) without
// forming 2^l.
inline int half_up(int n) { return n - n / 2; }

// Number of levels that can be applied to n samples when L are asked: each
// split needs at least 2 samples.
inline int levels_that_fit(int n, int L)
{
  int l = 0;
  for (; l < L && n >= 2; l++) n = half_up(n);
  return l;
}

// A sequence of samples of `lanes` doubles each, sample i at base + i * stride.
struct Samples {
  double *base;
  std::ptrdiff_t stride;
  double *operator()(int i) const { return base + i * stride; }
};

template <int Lanes>
[[gnu::always_inline]] inline int lane_count(int lanes)
{
  return Lanes ? Lanes : lanes;
}

// d = s + c * (l + r), lane by lane (d may be s).
template <int Lanes>
[[gnu::always_inline]] inline void lift(double *d, const double *s, double c, const double *l,
                                        const double *r, int lanes)
{
  for (int k = 0, m = lane_count<Lanes>(lanes); k < m; k++) d[k] = s[k] + c * (l[k] + r[k]);
}

// d = s - c * (l + r), lane by lane (d may be s).
template <int Lanes>
[[gnu::always_inline]] inline void unlift(double *d, const double *s, double c, const double *l,
                                          const double *r, int lanes)
{
  for (int k = 0, m = lane_count<Lanes>(lanes); k < m; k++) d[k] = s[k] - c * (l[k] + r[k]);
}

template <int Lanes>
[[gnu::always_inline]] inline void times(double *d, const double *s, double K, int lanes)
{
  for (int k = 0, m = lane_count<Lanes>(lanes); k < m; k++) d[k] = K * s[k];
}

template <int Lanes>
[[gnu::always_inline]] inline void divided(double *d, const double *s, double K, int lanes)
{
  for (int k = 0, m = lane_count<Lanes>(lanes); k < m; k++) d[k] = s[k] / K;
}

// Interior samples of one signal (one lane) go in blocks of this many: a
// block takes each step of a sweep as its own loop, which has no boundary
// test and vectorizes, while the block stays in cache for the next step.
constexpr int lift_block = 256;

// The forward sweep of one lane over i in [i0, i1), where every neighbour
// is an interior one (1 <= i, i + 1 < h, i < g). E(i) is src[2i] and O(i)
// src[2i + 1] when Interleaved, else L[i] and H[i] themselves. Per block:
// every H(i), then every L(i), then the scaling of L(i) and H(i - 1); each
// reads what the one-sample sweep would have read, since H(i) needs only E
// and O, L(i) needs the new H(i - 1) and H(i), and H(i - 1) is scaled only
// after L(i) has read it.
template <bool Interleaved>
[[gnu::always_inline]] inline void forward_interior_body(const double *src, double *__restrict L,
                                                         double *__restrict H, int i0, int i1, double a, double b,
                                                         double K, bool last)
{
  for (int j0 = i0; j0 < i1; j0 += lift_block) {
    const int j1 = j0 + lift_block < i1 ? j0 + lift_block : i1;
    if constexpr (Interleaved) {
      for (int i = j0; i < j1; i++) H[i] = src[2 * i + 1] + a * (src[2 * i] + src[2 * i + 2]);
      for (int i = j0; i < j1; i++) L[i] = src[2 * i] + b * (H[i - 1] + H[i]);
    } else {
      for (int i = j0; i < j1; i++) H[i] = H[i] + a * (L[i] + L[i + 1]);
      for (int i = j0; i < j1; i++) L[i] = L[i] + b * (H[i - 1] + H[i]);
    }
    if (last)
      for (int i = j0; i < j1; i++) {
        L[i] = K * L[i];
        H[i - 1] = H[i - 1] / K;
      }
  }
}

// The inverse sweep of one lane over i in [i0, i1), every neighbour interior
// (1 <= i < g); E(i) and O(i) are out[2i] and out[2i + 1] when Interleaved,
// else L[i] and H[i]. Per block: the unscaling (H from D, which is H itself
// or a band that does not overlap it), then every E(i), then every O(i - 1);
// E(i) reads H(i - 1) before O(i - 1) replaces it, as in the one-sample sweep.
template <bool Interleaved>
[[gnu::always_inline]] inline void inverse_interior_body(double *out, double *__restrict L, double *__restrict H,
                                                         const double *D, int i0, int i1, double a, double b,
                                                         double K, bool unscale)
{
  for (int j0 = i0; j0 < i1; j0 += lift_block) {
    const int j1 = j0 + lift_block < i1 ? j0 + lift_block : i1;
    if (unscale) {
      for (int i = j0; i < j1; i++) L[i] = L[i] / K;
      if (D == H)
        for (int i = j0; i < j1; i++) H[i] = K * H[i];
      else
        for (int i = j0; i < j1; i++) H[i] = K * D[i];
    }
    if constexpr (Interleaved) {
      double *__restrict x = out;
      for (int i = j0; i < j1; i++) x[2 * i] = L[i] - b * (H[i - 1] + H[i]);
      for (int i = j0; i < j1; i++) x[2 * i - 1] = H[i - 1] - a * (x[2 * i - 2] + x[2 * i]);
    } else {
      for (int i = j0; i < j1; i++) L[i] = L[i] - b * (H[i - 1] + H[i]);
      for (int i = j0; i < j1; i++) H[i - 1] = H[i - 1] - a * (L[i - 1] + L[i]);
    }
  }
}

// The interior sweeps are compiled twice on x86-64: for any processor and
// for AVX2, whose four-wide loads, divisions and shuffles of the strided
// samples run the loops about a third faster. Each loop does the same
// additions, products and divisions per sample in either (no fused
// multiply-add), so both give the same bits; the processor decides once.
#if defined(__x86_64__) && defined(__GNUC__)  // GCC and Clang
#define ZX_LIFTING_AVX2 1
template <bool Interleaved>
[[gnu::target("avx2")]] void forward_interior_avx2(const double *src, double *__restrict L, double *__restrict H,
                                                   int i0, int i1, double a, double b, double K, bool last)
{
  forward_interior_body<Interleaved>(src, L, H, i0, i1, a, b, K, last);
}
template <bool Interleaved>
[[gnu::target("avx2")]] void inverse_interior_avx2(double *out, double *__restrict L, double *__restrict H,
                                                   const double *D, int i0, int i1, double a, double b, double K,
                                                   bool unscale)
{
  inverse_interior_body<Interleaved>(out, L, H, D, i0, i1, a, b, K, unscale);
}
inline bool lifting_has_avx2()
{
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

template <bool Interleaved>
void forward_interior(const double *src, double *__restrict L, double *__restrict H, int i0, int i1, double a,
                      double b, double K, bool last)
{
#ifdef ZX_LIFTING_AVX2
  if (lifting_has_avx2()) return forward_interior_avx2<Interleaved>(src, L, H, i0, i1, a, b, K, last);
#endif
  forward_interior_body<Interleaved>(src, L, H, i0, i1, a, b, K, last);
}

template <bool Interleaved>
void inverse_interior(double *out, double *__restrict L, double *__restrict H, const double *D, int i0, int i1,
                      double a, double b, double K, bool unscale)
{
#ifdef ZX_LIFTING_AVX2
  if (lifting_has_avx2()) return inverse_interior_avx2<Interleaved>(out, L, H, D, i0, i1, a, b, K, unscale);
#endif
  inverse_interior_body<Interleaved>(out, L, H, D, i0, i1, a, b, K, unscale);
}

// Indices [i0, i1) of one forward pair: even samples E and odd samples O (the
// interleaved input or the halves themselves) into L and H; with last, L *= K
// and H /= K as soon as no later step reads them (H(g - 1) with the range
// that ends the pair). With one lane, the indices between the first and the
// last two go through forward_interior.
template <int Lanes>
void forward_range(Samples E, Samples O, Samples L, Samples H, int n, int lanes, double a, double b, double K,
                   bool last, int i0, int i1)
{
  const int h = half_up(n), g = n / 2;
  auto one = [&](int i) {
    if (i < g) lift<Lanes>(H(i), O(i), a, E(i), E(i + 1 < h ? i + 1 : i), lanes);
    lift<Lanes>(L(i), E(i), b, H(i > 0 ? i - 1 : 0), H(i < g ? i : g - 1), lanes);
    if (last) {
      times<Lanes>(L(i), L(i), K, lanes);
      if (i > 0) divided<Lanes>(H(i - 1), H(i - 1), K, lanes);
    }
  };
  int i = i0;
  if constexpr (Lanes == 1) {
    const int j0 = i0 > 1 ? i0 : 1, j1 = i1 < g - 1 ? i1 : g - 1;
    if (j0 < j1) {
      for (; i < j0; i++) one(i);
      if (O.base == E.base + 1) forward_interior<true>(E.base, L.base, H.base, j0, j1, a, b, K, last);
      else forward_interior<false>(nullptr, L.base, H.base, j0, j1, a, b, K, last);
      i = j1;
    }
  }
  for (; i < i1; i++) one(i);
  if (last && g == h && i1 == h) divided<Lanes>(H(g - 1), H(g - 1), K, lanes);
}

// Indices [i0, i1) of one inverse pair from L and H (modified in place when
// unscaling) into even samples E and odd samples O (the halves themselves or
// the interleaved output); with unscale, L /= K and H = K * D first, D being
// H itself or the band it is to be read from. Index i
// forms E(i) and O(i - 1); the range that ends the pair also forms O(g - 1)
// when n is even. With one lane, the indices from 1 to g - 1 go through
// inverse_interior.
template <int Lanes>
void inverse_range(Samples L, Samples H, Samples D, Samples E, Samples O, int n, int lanes, double a, double b,
                   double K, bool unscale, int i0, int i1)
{
  const int h = half_up(n), g = n / 2;
  auto one = [&](int i) {
    if (unscale) {
      divided<Lanes>(L(i), L(i), K, lanes);
      if (i < g) times<Lanes>(H(i), D(i), K, lanes);
    }
    unlift<Lanes>(E(i), L(i), b, H(i > 0 ? i - 1 : 0), H(i < g ? i : g - 1), lanes);
    if (i > 0) unlift<Lanes>(O(i - 1), H(i - 1), a, E(i - 1), E(i), lanes);
  };
  int i = i0;
  if constexpr (Lanes == 1) {
    const int j0 = i0 > 1 ? i0 : 1, j1 = i1 < g ? i1 : g;
    if (j0 < j1) {
      for (; i < j0; i++) one(i);
      if (O.base == E.base + 1) inverse_interior<true>(E.base, L.base, H.base, D.base, j0, j1, a, b, K, unscale);
      else inverse_interior<false>(nullptr, L.base, H.base, D.base, j0, j1, a, b, K, unscale);
      i = j1;
    }
  }
  for (; i < i1; i++) one(i);
  if (g == h && i1 == h) unlift<Lanes>(O(g - 1), H(g - 1), a, E(g - 1), E(g - 1), lanes);
}

// Runs the pairs of a scheme over indices 0 .. h - 1, pair k of the order
// given by range(k, i0, i1). Several lanes: each pair sweeps all indices in
// turn. One lane: the pairs advance together in blocks, pair k one index
// behind pair k - 1, so each block passes through every pair while it is in
// cache. Index i of a pair reads the previous pair's results at i + 1 at
// most (and its own at i - 1), and overwrites only values at i and i - 1
// that the previous pair has finished with; the last block runs every pair
// to its end in order, boundaries included.
template <int Lanes, class Range>
void run_pairs(int pairs, int h, Range range)
{
  constexpr int most = 16;
  if (Lanes != 1 || pairs > most) {
    for (int k = 0; k < pairs; k++) range(k, 0, h);
    return;
  }
  int done[most] = {};
  for (int t = 0; t < h;) {
    t = h - t > 4 * lift_block ? t + 4 * lift_block : h;
    for (int k = 0; k < pairs; k++) {
      const int end = t == h ? h : t - k > done[k] ? t - k : done[k];
      range(k, done[k], end);
      done[k] = end;
    }
  }
}

// One level: n >= 2 samples at in into ceil(n/2) at low and floor(n/2) at high.
// in is only read and does not overlap the outputs.
template <int Lanes>
void split_samples(const double *in, double *low, double *high, int n, int lanes,
                   const zx_wavelet_lifting_t *s)
{
  const std::ptrdiff_t m = lane_count<Lanes>(lanes);
  const Samples E{const_cast<double *>(in), 2 * m}, O{const_cast<double *>(in) + m, 2 * m};
  const Samples L{low, m}, H{high, m};
  const int pairs = s->nsteps / 2;
  const double K = s->scale;
  if (pairs == 0) {
    for (int i = 0; i < half_up(n); i++) times<Lanes>(L(i), E(i), K, lanes);
    for (int i = 0; i < n / 2; i++) divided<Lanes>(H(i), O(i), K, lanes);
    return;
  }
  run_pairs<Lanes>(pairs, half_up(n), [&](int p, int i0, int i1) {
    forward_range<Lanes>(p ? L : E, p ? H : O, L, H, n, lanes, s->steps[2 * p], s->steps[2 * p + 1], K,
                         p == pairs - 1, i0, i1);
  });
}

// Inverse of split_samples: low and high (consumed, modified in place) into the
// n interleaved samples at out, which does not overlap them. With detail, the
// high band is read from there and high is only working storage.
template <int Lanes>
void merge_samples(double *low, double *high, double *out, int n, int lanes, const zx_wavelet_lifting_t *s,
                   const double *detail = nullptr)
{
  const std::ptrdiff_t m = lane_count<Lanes>(lanes);
  const Samples L{low, m}, H{high, m}, E{out, 2 * m}, O{out + m, 2 * m};
  const Samples D{detail ? const_cast<double *>(detail) : high, m};
  const int pairs = s->nsteps / 2;
  const double K = s->scale;
  if (pairs == 0) {
    for (int i = 0; i < half_up(n); i++) divided<Lanes>(E(i), L(i), K, lanes);
    for (int i = 0; i < n / 2; i++) times<Lanes>(O(i), D(i), K, lanes);
    return;
  }
  run_pairs<Lanes>(pairs, half_up(n), [&](int k, int i0, int i1) {
    const int p = pairs - 1 - k;
    inverse_range<Lanes>(L, H, D, p ? L : E, p ? H : O, n, lanes, s->steps[2 * p], s->steps[2 * p + 1], K,
                         p == pairs - 1, i0, i1);
  });
}

}  // namespace zx::detail
