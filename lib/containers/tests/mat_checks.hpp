// Matrix test helpers: building small matrices of any element type from
// nested lists, owning them, and comparing them exactly.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "vec_checks.hpp"
#include "zx_test.hpp"

namespace mat_checks {

struct AnyMatDelete {
  void operator()(void *m) const { __Mat_delete(m); }
};
template <class T> using owned = std::unique_ptr<T *, AnyMatDelete>;

template <class T> using Rows = std::vector<std::vector<T>>;

// A new h x w matrix (w from the first row, or given for empty lists).
template <class T> owned<T> make(const Rows<T> &rows, int w = -1) { return owned<T>(new_mat_of(rows, w)); }

template <class T> owned<T> adopt(T **m) { return owned<T>(m); }

template <class T> Rows<T> rows_of(T *const *m)
{
  const int h = Vec_header_of(m)->length, w = Vec_header_of(m[0])->length;
  Rows<T> r(h, std::vector<T>(w));
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) r[i][j] = m[i][j];
  return r;
}

template <class T> int height(T *const *m) { return Vec_header_of(m)->length; }
template <class T> int width(T *const *m) { return Vec_header_of(m[0])->length; }

// Element-wise exact comparison (bit patterns for doubles, so -0.0 != 0.0).
template <class T> bool same_bits(const T &a, const T &b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

template <class T> ::testing::AssertionResult rows_equal(const Rows<T> &got, const Rows<T> &want)
{
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "height " << got.size() << " != " << want.size();
  for (size_t i = 0; i < got.size(); i++) {
    if (got[i].size() != want[i].size())
      return ::testing::AssertionFailure() << "row " << i << " width " << got[i].size() << " != " << want[i].size();
    for (size_t j = 0; j < got[i].size(); j++)
      if (!same_bits(got[i][j], want[i][j])) return ::testing::AssertionFailure() << "differs at (" << i << ", " << j << ")";
  }
  return ::testing::AssertionSuccess();
}

template <class T> ::testing::AssertionResult mat_is(T *const *m, const Rows<T> &want)
{
  return rows_equal(rows_of(m), want);
}

template <class T> std::vector<T> elems_of(const T *v)
{
  return std::vector<T>(v, v + Vec_header_of(v)->length);
}

template <class T> ::testing::AssertionResult vec_is(const T *v, const std::vector<T> &want)
{
  return vec_checks::exactly(v, want);
}

}  // namespace mat_checks
