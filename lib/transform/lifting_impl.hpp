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

// One forward pair: even samples E and odd samples O (the interleaved input or
// the halves themselves) into L and H; with last, L *= K and H /= K as soon as
// no later step reads them.
template <int Lanes>
void forward_sweep(Samples E, Samples O, Samples L, Samples H, int n, int lanes, double a, double b,
                   double K, bool last)
{
  const int h = half_up(n), g = n / 2;
  for (int i = 0; i < h; i++) {
    if (i < g) lift<Lanes>(H(i), O(i), a, E(i), E(i + 1 < h ? i + 1 : i), lanes);
    lift<Lanes>(L(i), E(i), b, H(i > 0 ? i - 1 : 0), H(i < g ? i : g - 1), lanes);
    if (last) {
      times<Lanes>(L(i), L(i), K, lanes);
      if (i > 0) divided<Lanes>(H(i - 1), H(i - 1), K, lanes);
    }
  }
  if (last && g == h) divided<Lanes>(H(g - 1), H(g - 1), K, lanes);
}

// One inverse pair from L and H (modified in place when unscaling) into even
// samples E and odd samples O (the halves themselves or the interleaved
// output); with unscale, L /= K and H *= K first.
template <int Lanes>
void inverse_sweep(Samples L, Samples H, Samples E, Samples O, int n, int lanes, double a, double b,
                   double K, bool unscale)
{
  const int h = half_up(n), g = n / 2;
  for (int i = 0; i < h; i++) {
    if (unscale) {
      divided<Lanes>(L(i), L(i), K, lanes);
      if (i < g) times<Lanes>(H(i), H(i), K, lanes);
    }
    unlift<Lanes>(E(i), L(i), b, H(i > 0 ? i - 1 : 0), H(i < g ? i : g - 1), lanes);
    if (i > 0) unlift<Lanes>(O(i - 1), H(i - 1), a, E(i - 1), E(i), lanes);
  }
  if (g == h) unlift<Lanes>(O(g - 1), H(g - 1), a, E(g - 1), E(g - 1), lanes);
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
  for (int p = 0; p < pairs; p++)
    forward_sweep<Lanes>(p ? L : E, p ? H : O, L, H, n, lanes, s->steps[2 * p], s->steps[2 * p + 1],
                         K, p == pairs - 1);
}

// Inverse of split_samples: low and high (consumed, modified in place) into the
// n interleaved samples at out, which does not overlap them.
template <int Lanes>
void merge_samples(double *low, double *high, double *out, int n, int lanes,
                   const zx_wavelet_lifting_t *s)
{
  const std::ptrdiff_t m = lane_count<Lanes>(lanes);
  const Samples L{low, m}, H{high, m}, E{out, 2 * m}, O{out + m, 2 * m};
  const int pairs = s->nsteps / 2;
  const double K = s->scale;
  if (pairs == 0) {
    for (int i = 0; i < half_up(n); i++) divided<Lanes>(E(i), L(i), K, lanes);
    for (int i = 0; i < n / 2; i++) times<Lanes>(O(i), H(i), K, lanes);
    return;
  }
  for (int p = pairs - 1; p >= 0; p--)
    inverse_sweep<Lanes>(L, H, p ? L : E, p ? H : O, n, lanes, s->steps[2 * p], s->steps[2 * p + 1],
                         K, p == pairs - 1);
}

}  // namespace zx::detail
