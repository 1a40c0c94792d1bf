// Matrix reductions written once over the element type: sums in row-major
// order (rows increasing, columns increasing within a row), extrema that pick
// the element a column by column search picks, and the column accumulations of
// the norms.
#pragma once

#include <cmath>

#include "containers/mat_arith_impl.hpp"
#include "containers/storage_impl.hpp"
#include "containers/vec_stats_impl.hpp"

namespace zx::detail {

// Sum of all elements from zero, row by row; int wraps without a warning.
template <class T> T mat_total(T *const *m)
{
  const int h = height_of(m), w = width_of(m);
  T s = zero<T>();
  for (int i = 0; i < h; i++)
    for (const T *p = m[i], *e = p + w; p != e; ++p) s = Add{}(s, *p);
  return s;
}

// New vector of length height holding sum(row i) for every row, in order.
template <class R, class T> R *mat_rows_total(T *const *m, R (*sum)(T *))
{
  const int h = height_of(m);
  R *r = new_vec<R>(h, h);
  for (int i = 0; i < h; i++) r[i] = sum(m[i]);
  return r;
}

// Sum of column j (end accepted) over the height; int wraps without a warning.
template <class T> T mat_col_total(T *const *m, int j)
{
  j = resolve_end(j, width_of(m));
  T s = zero<T>();
  for (int i = 0, h = height_of(m); i < h; i++) s = Add{}(s, m[i][j]);
  return s;
}

// New vector of the column sums r[j] = f(m(0, j)) + f(m(1, j)) + ..., each from
// zero in increasing row order; the rows are walked contiguously.
template <class R, class T, class F> R *mat_col_totals(T *const *m, F f)
{
  const int h = height_of(m), w = width_of(m);
  R *r = new_vec<R>(w, w);
  for (int j = 0; j < w; j++) r[j] = zero<R>();
  for (int i = 0; i < h; i++) {
    const T *q = m[i];
    for (R *p = r, *e = r + w; p != e; ++p, ++q) *p = Add{}(*p, f(*q));
  }
  return r;
}

template <class T> T *mat_cols_total(T *const *m)
{
  return mat_col_totals<T>(m, [](T e) { return e; });
}

// Sum of the diagonal (k, k) for k below min(height, width), in Acc.
template <class Acc, class T> Acc mat_diag_total(T *const *m)
{
  const int h = height_of(m), w = width_of(m), n = h < w ? h : w;
  Acc s = zero<Acc>();
  for (int k = 0; k < n; k++) s = Add{}(s, static_cast<Acc>(m[k][k]));
  return s;
}

// Largest (Max) or smallest element of rows r1..r2-1 and columns c1..c2-1, as
// searched column by column taking only a strictly better element: ties keep
// the lowest column and then the lowest row, NaN is never chosen, and when
// nothing beats the start value the outputs are left as the caller set them.
// Null outputs are not written.
//
// A column walk misses the cache on every element of a large matrix, so the
// rows are walked instead. Each row gives its extreme value by a branch-free
// pass (the select keeps the current value on NaN and on equality, as the
// strict comparison does); only when that value beats or equals the best so
// far is its first position looked up, and an equal value replaces the best
// only from a lower column. That lands on the element the column walk finds,
// value bits included (-0.0 against 0.0).
template <bool Max, class T> T mat_extreme(T *const *m, int r1, int r2, int c1, int c2, int *row, int *col)
{
  const T start = extreme_start<T, Max>();
  T best = start;
  bool found = false;
  int bi = 0, bj = 0;
  for (int i = r1; i < r2; i++) {
    const T *r = m[i], *p = r + c1, *e = r + c2;
    T rb = start;
    for (; p < e; ++p) rb = (Max ? *p > rb : *p < rb) ? *p : rb;
    if (!(Max ? rb > start : rb < start)) continue;  // nothing in this row beats the start
    const bool better = Max ? rb > best : rb < best;
    if (!better && !(found && rb == best)) continue;
    int j = c1;
    while (!(r[j] == rb)) j++;  // the first element equal to the row's extreme
    if (better || j < bj) {
      best = r[j];
      found = true;
      bi = i;
      bj = j;
    }
  }
  if (found) {
    if (row) *row = bi;
    if (col) *col = bj;
  }
  return best;
}

// The rectangle form with its index arguments: end stands for the last row or
// column, as for every index of these reductions.
template <bool Max, class T> T mat_extreme_between(T *const *m, int r1, int r2, int c1, int c2, int *row, int *col)
{
  const int h = height_of(m), w = width_of(m);
  return mat_extreme<Max>(m, resolve_end(r1, h), resolve_end(r2, h), resolve_end(c1, w), resolve_end(c2, w), row, col);
}

template <bool Max, class T> T mat_extreme_all(T *const *m, int *row, int *col)
{
  return mat_extreme<Max>(m, 0, height_of(m), 0, width_of(m), row, col);
}

template <bool Max, class T> T mat_extreme_in_col(T *const *m, int j, int *row)
{
  j = resolve_end(j, width_of(m));
  return mat_extreme<Max>(m, 0, height_of(m), j, j + 1, row, nullptr);
}

template <bool Max, class T> T mat_extreme_in_row(T *const *m, int i, int *col)
{
  i = resolve_end(i, height_of(m));
  return mat_extreme<Max>(m, i, i + 1, 0, width_of(m), nullptr, col);
}

// The largest of the values, -1 when there are none; NaN values never win.
inline double largest_or_minus_one(const double *v, int n)
{
  double best = -1;
  for (const double *p = v, *e = v + n; p != e; ++p)
    if (*p > best) best = *p;
  return best;
}

// Largest row sum of absolute values; -1 for height 0.
inline double mat_row_abs_norm(mat m)
{
  const int h = height_of(m), w = width_of(m);
  double best = -1;
  for (int i = 0; i < h; i++) {
    double s = 0;
    for (const double *p = m[i], *e = p + w; p != e; ++p) s += std::fabs(*p);
    if (s > best) best = s;
  }
  return best;
}

// Largest column sum of absolute values; -1 for width 0.
inline double mat_col_abs_norm(mat m)
{
  vec s = mat_col_totals<double>(m, [](double e) { return std::fabs(e); });
  const double best = largest_or_minus_one(s, length_of(s));
  vec_delete(s);
  return best;
}

// Unbiased variance of all elements from the one-pass sums S and Q.
inline double mat_variance_of(mat m)
{
  const int h = height_of(m), w = width_of(m);
  double s = 0, q = 0;
  for (int i = 0; i < h; i++)
    for (const double *p = m[i], *e = p + w; p != e; ++p) {
      s += *p;
      q += *p * *p;
    }
  const double n = static_cast<double>(h) * static_cast<double>(w);
  return (q - s * s / n) / (n - 1);
}

// Each column divided by its p-norm (sum over the rows of |e|^p)^(1/p); a zero
// norm is not treated specially (IEEE division).
inline void mat_cols_normalize_by_norm(mat m, double p)
{
  vec norms = mat_col_totals<double>(m, [p](double e) { return std::pow(std::fabs(e), p); });
  const int w = length_of(norms);
  for (int j = 0; j < w; j++) norms[j] = std::pow(norms[j], 1 / p);
  for (int i = 0, h = height_of(m); i < h; i++) row_with_row(m[i], static_cast<const double *>(norms), w, Div{});
  vec_delete(norms);
}

// c(i, j) = cov (row i, row j) for every pair, the symmetric half included.
inline mat mat_cov_of(mat m)
{
  const int h = height_of(m);
  mat c = new_mat<double>(h, h);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < h; j++) c[i][j] = cov(m[i], m[j]);
  return c;
}

}  // namespace zx::detail
