// Sparse vectors: conversion from and to dense form, and the merge inner
// product over two position lists.
#include "containers/vec_sparse.h"

#include "containers/storage_impl.hpp"
#include "containers/vec_search_impl.hpp"

namespace zx::detail {
namespace {

template <class T> void to_sparse(const T *v, int **positions, T **values)
{
  const int n = length_of(v);
  int c = 0;
  for (int i = 0; i < n; i++) c += v[i] != 0;  // true for NaN, false for -0.0
  int *pos = new_vec<int>(c, c);
  T *val = new_vec<T>(c, c);
  for (int i = 0, k = 0; i < n; i++)
    if (v[i] != 0) {
      pos[k] = i;
      val[k++] = v[i];
    }
  *positions = pos;
  *values = val;
}

// A negative L asks for the shortest length holding every position; with no
// positions that is 0, not a negative length.
template <class T> T *to_dense(const int *positions, const T *values, int L)
{
  const int m = length_of(positions);
  int n = L;
  if (L < 0) {
    n = 0;
    for (int k = 0; k < m; k++)
      if (positions[k] + 1 > n) n = positions[k] + 1;
  }
  T *v = new_vec<T>(n, n);
  for (int i = 0; i < n; i++) v[i] = 0;
  for (int k = 0; k < m; k++) v[positions[k]] = values[k];
  return v;
}

template <class T> T sparse_inner_product(const int *pa, const T *va, const int *pb, const T *vb)
{
  const int na = length_of(pa), nb = length_of(pb);
  T s = 0;
  for (int i = 0, j = 0; i < na && j < nb;) {
    if (pa[i] == pb[j]) s = elem_add(s, elem_mul(va[i++], vb[j++]));
    else if (pa[i] < pb[j]) i++;
    else j++;
  }
  return s;
}

}  // namespace
}  // namespace zx::detail

using namespace zx::detail;

extern "C" {

void vec_to_spvec(vec v, ivec *positions, vec *values) { to_sparse(v, positions, values); }
void ivec_to_spivec(ivec v, ivec *positions, ivec *values) { to_sparse(v, positions, values); }
vec spvec_to_vec(ivec positions, vec values, int L) { return to_dense(positions, values, L); }
ivec spivec_to_ivec(ivec positions, ivec values, int L) { return to_dense(positions, values, L); }
double spvec_inner_product(ivec positions_a, vec values_a, ivec positions_b, vec values_b)
{
  return sparse_inner_product(positions_a, values_a, positions_b, values_b);
}
int spivec_inner_product(ivec positions_a, ivec values_a, ivec positions_b, ivec values_b)
{
  return sparse_inner_product(positions_a, values_a, positions_b, values_b);
}

}  // extern "C"
