// Storage of vectors and row-list matrices, written once over the element type.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "containers/alloc.hpp"
#include "containers/elem_traits.hpp"

#include "containers/mat.h"

namespace zx::detail {

template <class T> int capacity_of(const T *v) { return header_of(v)->length_max; }

// Releases a vector of any type: frees its block (a no-op for the null vectors).
inline void drop(const void *v) { std::free(header_of(v)->block); }

// Growth on insertion: n -> 4n/3 + 1 (1, 2, 3, 5, 7, 10, ...). 4n overflows an
// int from n = 2^29 on, so the product is formed in 64 bits and the result
// capped at INT_MAX.
inline int grown_capacity(int n)
{
  long long c = 4LL * n / 3 + 1;
  return c > INT_MAX ? INT_MAX : static_cast<int>(c);
}

inline int resolve_end(int i, int n) { return i == end ? n - 1 : i; }

template <class T> T *realloc_vec(T *v, int length, int capacity)
{
  return static_cast<T *>(__Vec_new_realloc(v, static_cast<int>(sizeof(T)), length, capacity));
}

template <class T> T *set_length(T *v, int n)
{
  if (capacity_of(v) < n) v = realloc_vec(v, length_of(v), n);
  header_of(v)->length = n;
  return v;
}

template <class T> T *set_capacity(T *v, int n)
{
  if (n <= length_of(v)) return v;
  return realloc_vec(v, length_of(v), n);
}

template <class T> T *insert(T *v, int i, T x)
{
  int n = length_of(v);
  if (n + 1 > capacity_of(v)) v = realloc_vec(v, n, grown_capacity(n));
  for (int k = n; k > i; k--) v[k] = v[k - 1];
  v[i] = x;
  header_of(v)->length = n + 1;
  return v;
}

template <class T> T *remove(T *v, int i)
{
  int n = length_of(v);
  for (int k = i; k < n - 1; k++) v[k] = v[k + 1];
  header_of(v)->length = n - 1;
  return v;
}

template <class T> T *pop(T *v)
{
  header_of(v)->length--;
  return v;
}

template <class T> T *element(T *v, int i) { return v + resolve_end(i, length_of(v)); }

template <class T> int vec_equal(const T *a, const T *b)
{
  int n = length_of(a);
  if (n != length_of(b)) return 0;
  for (int i = 0; i < n; i++)
    if (!elem_eq(a[i], b[i])) return 0;
  return 1;
}

template <class T> T *clone(const T *v) { return static_cast<T *>(Vec_clone(v)); }

// ---- matrices -------------------------------------------------------------

template <class T> using Mat = T **;

template <class T> void fill_rows(Mat<T> m, T x)
{
  int h = height_of(m), w = width_of(m);
  for (int i = 0; i < h; i++) {
    T *r = m[i];
    for (int j = 0; j < w; j++) r[j] = x;
  }
}

}  // namespace zx::detail
