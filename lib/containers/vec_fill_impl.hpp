// Filling, copying and conversion of vectors, written once over the element
// type, and the element-wise loops the arithmetic builds on.
#pragma once

#include <cstring>

#include "containers/elem_traits.hpp"
#include "containers/storage_impl.hpp"

namespace zx::detail {

// dst[k] = op(src[k]) for k < n, in element order. dst may equal src.
template <class To, class From, class Op> void map_into(To *dst, const From *src, int n, Op op)
{
  for (const From *p = src, *e = src + n; p != e; ++p, ++dst) *dst = op(*p);
}

// New vector of v's length holding op(v[k]).
template <class To, class From, class Op> To *new_map(const From *v, Op op)
{
  int n = length_of(v);
  To *r = new_vec<To>(n, n);
  map_into(r, v, n, op);
  return r;
}

// v[i1] ... v[i1 + n - 1] become x.
template <class T> void fill_range(T *v, int i1, int n, T x)
{
  for (T *p = v + i1, *e = p + n; p != e; ++p) *p = x;
}

template <class T> T *set(T *v, T x)
{
  fill_range(v, 0, length_of(v), x);
  return v;
}

// i2 = end is the last position; i1 is taken as given.
template <class T> T *set_between(T *v, int i1, int i2, T x)
{
  fill_range(v, i1, resolve_end(i2, length_of(v)) - i1 + 1, x);
  return v;
}

template <class T> void make_void(T *v) { header_of(v)->length = 0; }

template <class T> T *new_set(T x, int n)
{
  T *v = new_vec<T>(n, n);
  fill_range(v, 0, n, x);
  return v;
}

template <class T> T *init(T *v, const T *a, int n)
{
  if (n > 0) std::memcpy(static_cast<void *>(v), a, sizeof(T) * static_cast<size_t>(n));
  return v;
}

template <class T> void copy_mem(T *a, const T *v)
{
  int n = length_of(v);
  if (n > 0) std::memcpy(static_cast<void *>(a), v, sizeof(T) * static_cast<size_t>(n));
}

// i = end places s at the last position of v.
template <class T> void set_subvector(T *v, const T *s, int i)
{
  int n = length_of(s);
  i = resolve_end(i, length_of(v));
  if (n > 0) std::memmove(static_cast<void *>(v + i), s, sizeof(T) * static_cast<size_t>(n));
}

template <class T> T *get_subvector(const T *v, int i1, int i2)
{
  int len = length_of(v);
  i1 = resolve_end(i1, len);
  i2 = resolve_end(i2, len);
  int n = i2 - i1 + 1;
  T *r = new_vec<T>(n, n);
  if (n > 0) std::memcpy(static_cast<void *>(r), v + i1, sizeof(T) * static_cast<size_t>(n));
  return r;
}

// Converts src elements 0 ... length(dst) - 1 into dst.
template <class To, class From> void copy_from(To *dst, const From *src)
{
  map_into(dst, src, length_of(dst), [](const From &x) { return convert<To>(x); });
}

template <class To, class From> To *to_new(const From *v)
{
  return new_map<To>(v, [](const From &x) { return convert<To>(x); });
}

}  // namespace zx::detail
