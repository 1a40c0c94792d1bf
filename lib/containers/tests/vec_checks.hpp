// Shared by the vector test suites: holders for every element type, vectors
// built from lists, and element-by-element comparisons with a clear message.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "zx_test.hpp"

namespace vec_checks {

template <class T> struct Vec;
template <> struct Vec<double> { using owned = owned_vec; static constexpr auto new_ = vec_new; };
template <> struct Vec<int> { using owned = owned_ivec; static constexpr auto new_ = ivec_new; };
template <> struct Vec<byte> { using owned = owned_bvec; static constexpr auto new_ = bvec_new; };
template <> struct Vec<cplx> { using owned = owned_cvec; static constexpr auto new_ = cvec_new; };
template <class T> using owned = typename Vec<T>::owned;

template <class T> owned<T> make(const std::vector<T> &a)
{
  owned<T> v{Vec<T>::new_(static_cast<int>(a.size()))};
  for (size_t i = 0; i < a.size(); i++) v.get()[i] = a[i];
  return v;
}
template <class T> owned<T> make(std::initializer_list<T> xs) { return make(std::vector<T>(xs)); }

// Value equality, except that two NaN count as the same value.
template <class T> bool same(const T &a, const T &b)
{
  if constexpr (std::is_same_v<T, cplx>) return a.re == b.re && a.im == b.im;
  else if constexpr (std::is_same_v<T, double>) return a == b || (std::isnan(a) && std::isnan(b));
  else return a == b;
}

// Bitwise identity, so -0.0 and +0.0 are told apart and a NaN matches itself.
inline bool ident(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool ident(int a, int b) { return a == b; }
inline bool ident(byte a, byte b) { return a == b; }
inline bool ident(cplx a, cplx b) { return ident(a.re, b.re) && ident(a.im, b.im); }

template <class T, class Eq> ::testing::AssertionResult compare(const T *v, const std::vector<T> &want, Eq eq)
{
  int n = Vec_header_of(v)->length;
  if (n != static_cast<int>(want.size()))
    return ::testing::AssertionFailure() << "length " << n << ", want " << want.size();
  for (int i = 0; i < n; i++)
    if (!eq(v[i], want[i])) return ::testing::AssertionFailure() << "differs at " << i;
  return ::testing::AssertionSuccess();
}

template <class T> ::testing::AssertionResult holds(const T *v, const std::vector<T> &want)
{
  return compare(v, want, [](const T &a, const T &b) { return same(a, b); });
}

template <class T> ::testing::AssertionResult exactly(const T *v, const std::vector<T> &want)
{
  return compare(v, want, [](const T &a, const T &b) { return ident(a, b); });
}

}  // namespace vec_checks
