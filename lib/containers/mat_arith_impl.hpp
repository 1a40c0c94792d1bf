// Matrix arithmetic, written once over the element type. Every loop walks the
// rows 0..height-1 and, within a row, the columns 0..width-1 of row 0's width
// through plain pointers; the element operations are small function objects
// inlined into those walks.
#pragma once

#include <type_traits>

#include "containers/elem_traits.hpp"
#include "containers/storage_impl.hpp"
#include "containers/vec_arith_impl.hpp"

namespace zx::detail {

// Column assignment as an element operation, beside Add, Sub, Mul and Div.
struct MatSet {
  template <class T> T operator()(T, T x) const { return x; }
};

// Row i of m, end standing for the last row.
template <class T> T *row_of(T *const *m, int i) { return m[resolve_end(i, height_of(m))]; }

// f(row) for every row below the height, in order.
template <class T, class F> void each_row(T *const *m, F f)
{
  for (int i = 0, h = height_of(m); i < h; i++) f(m[i]);
}

// A clone of m with f applied to each of its rows.
template <class T, class F> Mat<T> new_each_row(T *const *m, F f)
{
  Mat<T> c = static_cast<Mat<T>>(Mat_clone(m));
  each_row(c, f);
  return c;
}

// e = op(e, x) for the n elements of one row.
template <class T, class X, class Op> void row_with_scalar(T *r, X x, int n, Op op)
{
  for (T *e = r + n; r != e; ++r) *r = op(*r, x);
}

// a[j] = op(a[j], b[j]) for j below n.
template <class T, class Op> void row_with_row(T *a, const T *b, int n, Op op)
{
  for (T *e = a + n; a != e; ++a, ++b) *a = op(*a, *b);
}

// e = op(e, x) for every element.
template <class T, class X, class Op> void mat_with_scalar(Mat<T> m, X x, Op op)
{
  const int h = height_of(m), w = width_of(m);
  for (int i = 0; i < h; i++) row_with_scalar(m[i], x, w, op);
}

// e = op(e, x) for the elements of column j (end accepted) in every row.
template <class T, class Op> void mat_col_with_scalar(Mat<T> m, int j, T x, Op op)
{
  j = resolve_end(j, width_of(m));
  for (int i = 0, h = height_of(m); i < h; i++) m[i][j] = op(m[i][j], x);
}

// a(i, j) = op(a(i, j), b(i, j)) over a's shape.
template <class T, class Op> void mat_with_matrix(Mat<T> a, T *const *b, Op op)
{
  const int h = height_of(a), w = width_of(a);
  for (int i = 0; i < h; i++) row_with_row(a[i], b[i], w, op);
}

template <class T, class Op> Mat<T> mat_new_with_matrix(T *const *a, T *const *b, Op op)
{
  Mat<T> c = static_cast<Mat<T>>(Mat_clone(a));
  mat_with_matrix(c, b, op);
  return c;
}

// e = f(e) for every element.
template <class T, class F> void mat_map(Mat<T> m, F f)
{
  mat_with_scalar(m, f, [](T e, const F &g) { return g(e); });
}

// r[j] = r[j] + s * b[j] for j below n: one row of b added, scaled, into r.
// Both rows are walked contiguously; r must not overlap b (the destination of
// a product is never one of its operands).
template <class T> void add_scaled_row(T *__restrict r, T s, const T *__restrict b, int n)
{
  for (T *e = r + n; r != e; ++r, ++b) *r = Add{}(*r, Mul{}(s, *b));
}

// The one matrix product: c(i, j) = sum over k below kn of A(i, k) * b(k, j),
// where A(i, k) is a(i, k), or a(k, i) when TransA holds. Each destination
// element starts at zero and takes its terms in increasing k; with k in the
// middle loop and j innermost, b's rows and c's rows are walked contiguously,
// and every element still sees exactly the sequence 0 + t0 + t1 + ... of the
// textbook i-j-k loop, so results are identical to it. With no columns in
// the result nothing is computed and b is not read: an empty b may have fewer
// rows than kn.
template <bool TransA, class T> void mul_into(Mat<T> c, T *const *a, T *const *b)
{
  const int n = TransA ? width_of(a) : height_of(a);
  const int kn = TransA ? height_of(a) : width_of(a);
  const int m = width_of(b);
  if (m == 0) return;
  for (int i = 0; i < n; i++) {
    T *ci = c[i];
    for (int j = 0; j < m; j++) ci[j] = zero<T>();
    for (int k = 0; k < kn; k++) add_scaled_row(ci, TransA ? a[k][i] : a[i][k], b[k], m);
  }
}

// Products with a transposed right operand go through the same kernel on a
// transposed copy of b, so that its rows are still walked contiguously.
template <bool TransA> void mul_transposed_right_into(mat c, mat a, mat b)
{
  mat bt = mat_new_transpose(b);
  mul_into<TransA>(c, a, bt);
  mat_delete(bt);
}

template <class T> Mat<T> new_mul(T *const *a, T *const *b)
{
  Mat<T> c = new_mat<T>(height_of(a), width_of(b));
  mul_into<false>(c, a, b);
  return c;
}

// One term m * v of a matrix-vector product, in the result's arithmetic:
// a real factor scales a cplx one, int terms wrap.
template <class R, class M, class V> R product_term(M m, V v)
{
  if constexpr (is_cplx<R>) {
    if constexpr (is_cplx<V>) return cmul(m, v);
    else return cscale(m, static_cast<double>(v));
  } else if constexpr (std::is_same_v<R, int>) {
    return elem_mul(static_cast<int>(m), static_cast<int>(v));
  } else {
    return static_cast<double>(m) * static_cast<double>(v);
  }
}

// r[i] = sum over j of m(i, j) * v[j], from zero in increasing j.
template <class R, class M, class V> R *matrix_times_column(M *const *m, const V *v)
{
  const int h = height_of(m), w = width_of(m);
  R *r = new_vec<R>(h, h);
  for (int i = 0; i < h; i++) {
    R s = zero<R>();
    const V *q = v;
    for (const M *p = m[i], *e = p + w; p != e; ++p, ++q) s = Add{}(s, product_term<R>(*p, *q));
    r[i] = s;
  }
  return r;
}

// r[j] = sum over i of m(i, j) * v[i], from zero in increasing i; row by row so
// that m is walked contiguously (each term v[i] * m(i, j) is the same product).
// A matrix without columns needs no term, so v is then not read.
template <class T> T *row_times_matrix(const T *v, T *const *m)
{
  const int h = height_of(m), w = width_of(m);
  T *r = new_vec<T>(w, w);
  for (int j = 0; j < w; j++) r[j] = zero<T>();
  if (w > 0)
    for (int i = 0; i < h; i++) add_scaled_row(r, v[i], m[i], w);
  return r;
}

}  // namespace zx::detail
