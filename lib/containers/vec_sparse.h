/* Sparse vectors of double and int.

   A sparse vector is a pair of dense vectors of equal length owned by the
   caller: an ivec of the positions of the non-zero elements, strictly
   increasing, and a vec (or ivec) of the elements at those positions. The
   dense length is not stored; it is given when converting back. */
#ifndef ZX_CONTAINERS_VEC_SPARSE_H
#define ZX_CONTAINERS_VEC_SPARSE_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Stores through the outputs new vectors of the positions with v[i] != 0 (a
   NaN is non-zero, both zeros are zero) and of their values, in increasing
   position order. */
void vec_to_spvec(vec v, ivec *positions, vec *values);
void ivec_to_spivec(ivec v, ivec *positions, ivec *values);
/* New dense vector of length L, zero except at the given positions. A
   negative L means the largest position + 1 (0 when there are none). */
vec spvec_to_vec(ivec positions, vec values, int L);
ivec spivec_to_ivec(ivec positions, ivec values, int L);
/* Sum of the products of the values at equal positions, in increasing
   position order (int wraps). */
double spvec_inner_product(ivec positions_a, vec values_a, ivec positions_b, vec values_b);
int spivec_inner_product(ivec positions_a, ivec values_a, ivec positions_b, ivec values_b);

#ifdef __cplusplus
}
#endif

#endif
