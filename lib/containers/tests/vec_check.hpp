// Helpers for the vector tests: holders that free any element type, vectors
// built from lists, and an element-by-element comparison with a clear message.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "zx.h"

namespace vec_check {

template <class T> struct Free {
  void operator()(T *v) const { std::free(Vec_header_of(v)->block); }
};
template <class T> using owned = std::unique_ptr<T, Free<T>>;

template <class T> owned<T> make(const std::vector<T> &xs)
{
  T *v = static_cast<T *>(__Vec_new(static_cast<int>(sizeof(T)), static_cast<int>(xs.size())));
  std::copy(xs.begin(), xs.end(), v);
  return owned<T>(v);
}
template <class T> owned<T> make(std::initializer_list<T> xs) { return make(std::vector<T>(xs)); }

// Exact equality; two NaN count as the same value here.
template <class T> bool same(const T &a, const T &b)
{
  if constexpr (std::is_same_v<T, cplx>) return a.re == b.re && a.im == b.im;
  else if constexpr (std::is_same_v<T, double>) return a == b || (std::isnan(a) && std::isnan(b));
  else return a == b;
}

template <class T> ::testing::AssertionResult holds(const T *v, const std::vector<T> &want)
{
  const int n = Vec_header_of(v)->length;
  if (n != static_cast<int>(want.size()))
    return ::testing::AssertionFailure() << "length " << n << ", want " << want.size();
  for (int i = 0; i < n; i++)
    if (!same(v[i], want[i])) return ::testing::AssertionFailure() << "differs at " << i;
  return ::testing::AssertionSuccess();
}

}  // namespace vec_check
