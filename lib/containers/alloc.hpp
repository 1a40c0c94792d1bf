// The containers' helpers for the rest of the library: typed sizes and typed
// allocation of vectors and row-list matrices. Everything else about storage
// stays private to the containers module.
#pragma once

#include "containers/mat.h"

namespace zx::detail {

inline Vec_header *header_of(const void *v) { return Vec_header_of(v); }
template <class T> int length_of(const T *v) { return header_of(v)->length; }

template <class T> int height_of(T *const *m) { return length_of(m); }
template <class T> int width_of(T *const *m) { return length_of(m[0]); }

// A vector of `length` elements, room for `capacity`; elements not initialised.
template <class T> T *new_vec(int length, int capacity)
{
  return static_cast<T *>(__Vec_new_alloc(static_cast<int>(sizeof(T)), length, capacity));
}

// An h x w matrix with room for hmax rows of wmax elements; not initialised.
template <class T> T **new_mat(int h, int w, int hmax, int wmax)
{
  return static_cast<T **>(__Mat_new_alloc(static_cast<int>(sizeof(T)), h, w, hmax, wmax));
}
template <class T> T **new_mat(int h, int w) { return new_mat<T>(h, w, h, w); }

}  // namespace zx::detail
