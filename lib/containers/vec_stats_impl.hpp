// Reductions over vectors, written once over the element type.
//
// Sums run from element 0 upward with no reassociation; the int sums check each
// addition for leaving the int range, warn, and wrap. Extrema compare strictly
// from the empty-vector value, so ties keep the first position and NaN is never
// chosen. The k-selection is a merge sort cut to k elements whose merge takes
// the right half first on equal values; NaN-free ranges get the same result
// from a one-pass heap.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "containers/storage_impl.hpp"
#include "containers/vec_search_impl.hpp"
#include "containers/vec_stats.h"
#include "io/io.h"

namespace zx::detail {

// ---- sums -------------------------------------------------------------------

// Warning texts of an int sum; unused by the other element types.
struct overflow_words {
  const char *under, *over;
};
inline constexpr overflow_words ivec_sum_words{"underflow in ivec_sum", "overflow in ivec_sum"};
inline constexpr overflow_words cum_sum_words{"underflow in vec_cum_sum", "overflow in vec_cum_sum"};

// s + x; for int, warns first when the true sum leaves the int range, then
// wraps like 32-bit hardware.
template <class T> T add_watched(T s, T x, const overflow_words &w)
{
  if constexpr (std::is_same_v<T, int>) {
    if (x < 0 && s < INT_MIN - x) zx_warning("%s", w.under);
    if (x > 0 && s > INT_MAX - x) zx_warning("%s", w.over);
    return elem_add(s, x);
  } else {
    (void)w;
    return elem_add(s, x);
  }
}

// v[a] + ... + v[b] from zero; b == end is the last position.
template <class T> T sum_between(const T *v, int a, int b, const overflow_words &w = ivec_sum_words)
{
  T s = zero<T>();
  for (const T *p = v + a, *e = v + resolve_end(b, length_of(v)) + 1; p < e; p++) s = add_watched(s, *p, w);
  return s;
}

template <class T> T sum(const T *v) { return sum_between(v, 0, length_of(v) - 1); }

inline double sum_sqr(const double *v)
{
  double s = 0;
  for (const double *p = v, *e = v + length_of(v); p < e; p++) s += *p * *p;
  return s;
}

// Kahan: the correction c carries the low part lost by each addition.
inline double sum_robust(const double *v)
{
  const int n = length_of(v);
  if (n == 0) return 0;  // no v[0] to start from
  double s = v[0], c = 0;
  for (int i = 1; i < n; i++) {
    const double y = v[i] - c;
    const double t = s + y;
    c = (t - s) - y;
    s = t;
  }
  return s;
}

template <class T> T *cum_sum(const T *v)
{
  const int n = length_of(v);
  T *r = new_vec<T>(n, n);
  if (n == 0) return r;
  T s = r[0] = v[0];
  for (int i = 1; i < n; i++) r[i] = s = add_watched(s, v[i], cum_sum_words);
  return r;
}

// ---- extrema ----------------------------------------------------------------

// The empty-vector value of a minimum (Max false) or maximum search.
template <class T, bool Max> constexpr T extreme_start()
{
  if constexpr (std::is_same_v<T, double>)
    return Max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  else return Max ? INT_MIN : INT_MAX;
}

// Position of the first strict extremum, NULL_INDEX when nothing beats the
// start value; its value goes to best.
template <class T, bool Max> int extremum(const T *v, T &best)
{
  T m = extreme_start<T, Max>();
  int at = NULL_INDEX;
  for (int i = 0, n = length_of(v); i < n; i++)
    if (Max ? v[i] > m : v[i] < m) {
      m = v[i];
      at = i;
    }
  best = m;
  return at;
}

template <class T, bool Max> T extreme_value(const T *v)
{
  T m;
  extremum<T, Max>(v, m);
  return m;
}

template <class T, bool Max> int extreme_index(const T *v)
{
  T m;
  return extremum<T, Max>(v, m);
}

// ---- k-selection ------------------------------------------------------------

// Merge sort of v[a..b] cut to k elements: split at m = (a + b) / 2, select in
// both halves, merge until min(k, |L| + |R|) are out. A single element stands
// alone whatever k is. The merge takes L's head only when it strictly beats R's
// head, so equal values come right half first. Index forms carry positions and
// compare v at them. Partial results live on one scratch stack: the sizes are
// known in advance, so nothing is allocated inside the recursion.
//
// Without NaN the comparisons are a strict order on (value, position): better
// value first, and among equal values the higher position first, since the
// right half wins ties at every merge. Each partial result is then the best
// min(k, r) of its range under that order, whatever the split, so the whole
// result is the best e of the range: a heap of e positions finds them in one
// pass, O(n log k). A NaN makes the merge depend on the split; the heap pass
// stops at the first one and the range takes the merge itself.
template <class T, bool Max, bool Index> class k_selection {
 public:
  using out_t = std::conditional_t<Index, int, T>;

  k_selection(const T *v, int k) : v_(v), k_(k < 0 ? 0 : k) {}

  out_t *run(int a, int b)
  {
    b = resolve_end(b, length_of(v_));
    if (b < a) return new_vec<out_t>(0, 0);
    out_t *r = by_heap(a, b);
    return r ? r : by_merge(a, b);
  }

  out_t *by_merge(int a, int b)
  {
    const int e = count(b - a + 1);
    out_t *out = new_vec<out_t>(e, e);
    // Scratch: along the left-most path (the largest halves) each level holds
    // both halves' results, at most min(r, 2k + 2) elements (k may be INT_MAX).
    int need = 0;
    for (int r = b - a + 1; r > 1; r = (r + 1) / 2) need += static_cast<int>(std::min<long long>(r, 2LL * k_ + 2));
    out_t *scratch = new_vec<out_t>(need, need);
    solve(a, b, out, scratch);
    drop(scratch);
    return out;
  }

  // The heap result, or null when v[a..b] holds a NaN (found in the same pass).
  out_t *by_heap(int a, int b)
  {
    const int e = count(b - a + 1);
    out_t *out = new_vec<out_t>(e, e);
    if (e == 0) return out;
    int *heap = new_vec<int>(e, e);
    // A max-heap under "better": its top is the worst of the best e so far.
    const auto better = [v = v_](int p, int q) {
      const T x = v[p], y = v[q];
      if (Max ? x > y : x < y) return true;
      return x == y && p > q;
    };
    for (int i = 0; i < e; i++) {
      heap[i] = a + i;
      if (is_nan(v_[a + i])) return give_up(out, heap);
    }
    std::make_heap(heap, heap + e, better);
    // Each new position lies above all in the heap, so it beats the top also
    // on an equal value. The one test lets NaN through, and it is caught there.
    T worst = v_[heap[0]];
    for (int p = a + e; p <= b; p++) {
      const T x = v_[p];
      if (Max ? x < worst : x > worst) continue;
      if (is_nan(x)) return give_up(out, heap);
      std::pop_heap(heap, heap + e, better);
      heap[e - 1] = p;
      std::push_heap(heap, heap + e, better);
      worst = v_[heap[0]];
    }
    std::sort_heap(heap, heap + e, better);
    for (int i = 0; i < e; i++) {
      if constexpr (Index) out[i] = heap[i];
      else out[i] = v_[heap[i]];
    }
    drop(heap);
    return out;
  }

 private:
  const T *v_;
  int k_;

  static bool is_nan(T x) { return x != x; }

  static out_t *give_up(out_t *out, int *heap)
  {
    drop(heap);
    drop(out);
    return nullptr;
  }

  // Length of the selection over a range of r >= 1 elements.
  int count(int r) const { return r == 1 ? 1 : (k_ < r ? k_ : r); }

  T key(out_t o) const
  {
    if constexpr (Index) return v_[o];
    else return o;
  }

  int solve(int a, int b, out_t *out, out_t *top)
  {
    if (a == b) {
      if constexpr (Index) out[0] = a;
      else out[0] = v_[a];
      return 1;
    }
    const int m = (a + b) / 2;
    out_t *L = top, *R = top + count(m - a + 1);
    const int nl = solve(a, m, L, R);
    const int nr = solve(m + 1, b, R, R + count(b - m));
    const int e = k_ < nl + nr ? k_ : nl + nr;
    int i = 0, j = 0;
    for (int t = 0; t < e; t++) {
      if (i == nl) out[t] = R[j++];
      else if (j == nr) out[t] = L[i++];
      else if (Max ? key(L[i]) > key(R[j]) : key(R[j]) > key(L[i])) out[t] = L[i++];
      else out[t] = R[j++];
    }
    return e;
  }
};

template <class T, bool Max, bool Index>
typename k_selection<T, Max, Index>::out_t *k_select(const T *v, int k, int a, int b)
{
  return k_selection<T, Max, Index>(v, k).run(a, b);
}

// ---- norms --------------------------------------------------------------------

template <class T> double norm(const T *v, double p)
{
  double s = 0;
  for (const T *q = v, *e = v + length_of(v); q < e; q++) s += std::pow(std::fabs(static_cast<double>(*q)), p);
  return std::pow(s, 1 / p);
}

// With p == 1 the signed sum, so non-negative weights become a distribution.
inline double normalizer(const double *v, double p) { return p == 1 ? sum(v) : norm(v, p); }

inline void normalize(double *v, double p)
{
  const double s = normalizer(v, p);
  if (s == 0) return;
  for (double *q = v, *e = v + length_of(v); q < e; q++) *q /= s;
}

inline double *new_normalize(const double *v, double p)
{
  const double s = normalizer(v, p);
  const int n = length_of(v);
  double *r = new_vec<double>(n, n);
  if (s == 0) {
    const double u = 1.0 / n;
    for (int i = 0; i < n; i++) r[i] = u;
  } else {
    for (int i = 0; i < n; i++) r[i] = v[i] / s;
  }
  return r;
}

// ---- statistics ---------------------------------------------------------------

template <class T> double mean(const T *v) { return static_cast<double>(sum(v)) / length_of(v); }

inline double mean_robust(const double *v) { return sum_robust(v) / length_of(v); }

// Middle of a sorted clone. The int mean of the two middle values is formed in
// 64 bits, so it truncates toward zero without overflowing.
template <class T> T median(const T *v)
{
  const int n = length_of(v);
  if (n == 0) {
    zx_warning("Undefined median value for vector of size 0. Return 0.\n");
    return 0;
  }
  if (n == 1) return v[0];
  T *s = clone(v);
  sort(s);
  const T a = s[(n - 1) / 2], b = s[n / 2];
  drop(s);
  if constexpr (std::is_same_v<T, int>) return static_cast<int>((static_cast<int64_t>(a) + b) / 2);
  else return (a + b) / 2;
}

// (Q - S*S/n) / (n - 1) with S and Q summed in one pass.
inline double variance(const double *v)
{
  const int n = length_of(v);
  double s = 0, q = 0;
  for (const double *p = v, *e = v + n; p < e; p++) {
    s += *p;
    q += *p * *p;
  }
  return (q - s * s / n) / (n - 1);
}

// Running mean M of the data centred on the compensated mean, and the running
// sum A of squared deviations from it.
inline double variance_robust(const double *v)
{
  const int n = length_of(v);
  const double m = mean_robust(v);
  double M = 0, A = 0;
  for (int i = 1; i <= n; i++) {
    const double d = v[i - 1] - m;
    const double y = d - M;
    M = M + y / i;
    A = A + y * (d - M);
  }
  return A / (n - 1);
}

// Sum of the products of the centred elements, in order, times 1/n computed once.
inline double cov(const double *a, const double *b)
{
  const int n = length_of(a);
  const double ma = mean(a), mb = mean(b);
  double s = 0;
  for (int i = 0; i < n; i++) s += (a[i] - ma) * (b[i] - mb);
  return s * (1.0 / n);
}

}  // namespace zx::detail
