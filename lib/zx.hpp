// libzx for C++ callers: owning handles and span views over the C containers.
//
// A handle is a std::unique_ptr whose deleter is the container's own delete
// function, so a vector or matrix made by the C API is freed when its handle
// goes out of scope; get() gives the plain C value to pass to any libzx
// function. An operation that may move a container (the _set_length and
// _set_height family, push and insert) returns the new pointer: hand it back
// with h.reset(_vec_set_length(h.release(), n)).
//
// view() spans the elements of a vector (empty for a null vector) and row()
// the elements of row i of a matrix. A view is valid until the container is
// deleted or moved.
#ifndef ZX_HPP
#define ZX_HPP

#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>

#include "zx.h"

namespace zx {

namespace detail {
template <auto Delete>
struct deleter {
  template <class P>
  void operator()(P p) const noexcept { Delete(p); }
};
}  // namespace detail

using vec_ptr = std::unique_ptr<double, detail::deleter<vec_delete>>;
using ivec_ptr = std::unique_ptr<int, detail::deleter<ivec_delete>>;
using bvec_ptr = std::unique_ptr<byte, detail::deleter<bvec_delete>>;
using cvec_ptr = std::unique_ptr<cplx, detail::deleter<cvec_delete>>;
using mat_ptr = std::unique_ptr<vec, detail::deleter<mat_delete>>;
using imat_ptr = std::unique_ptr<ivec, detail::deleter<imat_delete>>;
using bmat_ptr = std::unique_ptr<bvec, detail::deleter<bmat_delete>>;
using cmat_ptr = std::unique_ptr<cvec, detail::deleter<cmat_delete>>;

// The element types of the four vector types, const or not.
template <class T>
concept element = std::is_same_v<std::remove_const_t<T>, double> || std::is_same_v<std::remove_const_t<T>, int> ||
                  std::is_same_v<std::remove_const_t<T>, byte> || std::is_same_v<std::remove_const_t<T>, cplx>;

// Every vector type keeps its length in the same header before element 0.
template <element T>
std::span<T> view(T *v) {
  return v ? std::span<T>(v, static_cast<std::size_t>(Vec_header_of(v)->length)) : std::span<T>();
}
template <element T, class D>
std::span<T> view(const std::unique_ptr<T, D> &v) { return view(v.get()); }

template <element T>
std::span<T> row(T *const *m, int i) { return view(m[i]); }
template <element T, class D>
std::span<T> row(const std::unique_ptr<T *, D> &m, int i) { return row(m.get(), i); }

}  // namespace zx

#endif
