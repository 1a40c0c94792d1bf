// Element-wise vector arithmetic, written once over the element type. The
// element operations are small function objects over the element arithmetic of
// elem_traits.hpp (cplx helpers, 32-bit wrapping for int); every loop is one
// pointer walk that the compiler inlines them into.
#pragma once

#include <cmath>
#include <type_traits>

#include "containers/elem_traits.hpp"
#include "containers/storage_impl.hpp"
#include "containers/vec_fill_impl.hpp"

namespace zx::detail {

template <class T> inline constexpr bool is_int = std::is_same_v<T, int>;

// The element arithmetic of elem_traits.hpp as function objects, so one loop
// serves every operation.
struct Add {
  template <class T> T operator()(T a, T b) const { return elem_add(a, b); }
};
struct Sub {
  template <class T> T operator()(T a, T b) const { return elem_sub(a, b); }
};
struct Mul {
  template <class T> T operator()(T a, T b) const { return elem_mul(a, b); }
};
// int: truncating toward zero. INT_MIN / -1 overflows (and traps on common
// hardware), so a divisor of -1 negates with wrapping instead.
struct Div {
  template <class T> T operator()(T a, T b) const
  {
    if constexpr (is_cplx<T>) return cdiv(a, b);
    else if constexpr (is_int<T>) return b == -1 ? elem_neg(a) : a / b;
    else return a / b;
  }
};
struct ConjMul {
  cplx operator()(cplx a, cplx b) const { return cmul(a, cconj(b)); }
};
struct AddReal {
  cplx operator()(cplx a, double x) const { return zx_cplx(a.re + x, a.im); }
};
struct SubReal {
  cplx operator()(cplx a, double x) const { return zx_cplx(a.re - x, a.im); }
};
struct ScaleReal {
  cplx operator()(cplx a, double x) const { return cscale(a, x); }
};
struct Pow {
  double operator()(double a, double p) const { return std::pow(a, p); }
};

// Sign bit flipped for double; the most negative int stays.
struct Neg {
  template <class T> T operator()(T a) const { return elem_neg(a); }
};
// Only values below zero change: -0.0 and NaN stay as they are.
struct Abs {
  template <class T> T operator()(T a) const { return a < 0 ? elem_neg(a) : a; }
};
struct Sqr {
  template <class T> T operator()(T a) const { return Mul{}(a, a); }
};

// v[i] = op(v[i], x) for every element.
template <class T, class X, class Op> void with_scalar(T *v, X x, Op op)
{
  for (T *p = v, *e = v + length_of(v); p != e; ++p) *p = op(*p, x);
}

// a[i] = op(a[i], b[i]) over a's length.
template <class T, class Op> void with_vector(T *a, const T *b, Op op)
{
  const T *q = b;
  for (T *p = a, *e = a + length_of(a); p != e; ++p, ++q) *p = op(*p, *q);
}

template <class T, class Op> T *new_with_vector(const T *a, const T *b, Op op)
{
  T *c = clone(a);
  with_vector(c, b, op);
  return c;
}

template <class T, class Op> void in_place(T *v, Op op) { map_into(v, v, length_of(v), op); }

// 1 when no element of a exceeds b's at the same index (over the shorter
// length) and a is at least as long as b; so it is "b >= a element-wise, and
// a no shorter", which is what vec_geq(a, b) answers.
template <class T> int none_above_and_not_shorter(const T *a, const T *b)
{
  const int na = length_of(a), nb = length_of(b);
  const T *q = b;
  for (const T *p = a, *e = a + (na < nb ? na : nb); p != e; ++p, ++q)
    if (*p > *q) return 0;
  return na >= nb;
}

// Sum of a[i] * b[i] over a's length, from element 0 upward, each factor
// converted to Acc first; an int accumulator wraps.
template <class Acc, class A, class B> Acc inner_product(const A *a, const B *b)
{
  Acc s = 0;
  const B *q = b;
  for (const A *p = a, *e = a + length_of(a); p != e; ++p, ++q)
    s = elem_add(s, elem_mul(static_cast<Acc>(*p), static_cast<Acc>(*q)));
  return s;
}

// Kahan summation of the products: s starts at the first product, c carries
// the low-order part lost by each addition. An empty vector gives 0.
inline double inner_product_robust(const double *a, const double *b)
{
  const int n = length_of(a);
  if (n == 0) return 0;
  double s = a[0] * b[0], c = 0;
  const double *q = b + 1;
  for (const double *p = a + 1, *e = a + n; p != e; ++p, ++q) {
    const double y = *p * *q - c;
    const double t = s + y;
    c = (t - s) - y;
    s = t;
  }
  return s;
}

}  // namespace zx::detail
