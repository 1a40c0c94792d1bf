// The public vector and matrix operations of each element type, for the
// readers that are written once over it.
#pragma once

#include "containers/mat.h"

namespace zx::detail {

// Creation goes through the generic operations; emptying, pushing and
// deleting have one public name per type.
template <class T> struct Rows;
template <> struct Rows<double> {
  static vec push(vec v, double x) { return _vec_push(v, x); }
  static void drop(vec v) { vec_delete(v); }
  static vec empty(vec v) { return _vec_set_length(v, 0); }
  static mat empty(mat m) { return mat_void(m); }
  static mat push_row(mat m, vec r) { return __mat_push_row(m, r); }
};
template <> struct Rows<int> {
  static ivec push(ivec v, int x) { return _ivec_push(v, x); }
  static void drop(ivec v) { ivec_delete(v); }
  static ivec empty(ivec v) { return _ivec_set_length(v, 0); }
  static imat empty(imat m) { return imat_void(m); }
  static imat push_row(imat m, ivec r) { return __imat_push_row(m, r); }
};
template <> struct Rows<byte> {
  static bvec push(bvec v, byte x) { return _bvec_push(v, x); }
  static void drop(bvec v) { bvec_delete(v); }
  static bvec empty(bvec v) { return _bvec_set_length(v, 0); }
  static bmat empty(bmat m) { return bmat_void(m); }
  static bmat push_row(bmat m, bvec r) { return __bmat_push_row(m, r); }
};
template <> struct Rows<cplx> {
  static cvec push(cvec v, cplx x) { return _cvec_push(v, x); }
  static void drop(cvec v) { cvec_delete(v); }
  static cvec empty(cvec v) { return _cvec_set_length(v, 0); }
  static cmat empty(cmat m) { return cmat_void(m); }
  static cmat push_row(cmat m, cvec r) { return __cmat_push_row(m, r); }
};

template <class T> struct Containers : Rows<T> {
  static constexpr int es = static_cast<int>(sizeof(T));
  static T *new_row() { return static_cast<T *>(__Vec_new_alloc(es, 0, 10)); }
  static T **new_mat() { return static_cast<T **>(__Mat_new_alloc(es, 0, 0, 10, 10)); }
};

}  // namespace zx::detail
