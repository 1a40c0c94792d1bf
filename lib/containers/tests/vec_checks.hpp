// Shared by the vector test suites: building a vector from a list and
// comparing a vector with a list element by element, bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zx_test.hpp"

namespace vec_checks {

template <class T> struct Vec;
template <> struct Vec<double> { using owned = owned_vec; static constexpr auto new_ = vec_new; };
template <> struct Vec<int> { using owned = owned_ivec; static constexpr auto new_ = ivec_new; };
template <> struct Vec<byte> { using owned = owned_bvec; static constexpr auto new_ = bvec_new; };
template <> struct Vec<cplx> { using owned = owned_cvec; static constexpr auto new_ = cvec_new; };

template <class T> typename Vec<T>::owned make(const std::vector<T> &a)
{
  typename Vec<T>::owned v{Vec<T>::new_(static_cast<int>(a.size()))};
  for (size_t i = 0; i < a.size(); i++) v.get()[i] = a[i];
  return v;
}

// Bitwise identity, so -0.0 and +0.0 are told apart and a NaN matches itself.
inline bool ident(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool ident(int a, int b) { return a == b; }
inline bool ident(byte a, byte b) { return a == b; }
inline bool ident(cplx a, cplx b) { return ident(a.re, b.re) && ident(a.im, b.im); }

template <class T> ::testing::AssertionResult exactly(const T *v, const std::vector<T> &want)
{
  int n = Vec_header_of(v)->length;
  if (n != static_cast<int>(want.size()))
    return ::testing::AssertionFailure() << "length " << n << ", want " << want.size();
  for (int i = 0; i < n; i++)
    if (!ident(v[i], want[i])) return ::testing::AssertionFailure() << "differs at " << i;
  return ::testing::AssertionSuccess();
}

}  // namespace vec_checks
