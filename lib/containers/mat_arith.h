/* Matrix arithmetic and products.

   Every operation walks rows 0..height-1 and columns 0..width-1 with the width
   of row 0; a second matrix must be at least as large. In-place operations
   return nothing; the new_ operations and the matrix-vector products return a
   new container that the caller deletes. Column and row arguments accept end.
   Nothing is checked: int arithmetic wraps, double division by zero follows
   IEEE arithmetic, int division by zero is the caller's to avoid. */
#ifndef ZX_CONTAINERS_MAT_ARITH_H
#define ZX_CONTAINERS_MAT_ARITH_H

#include "mat.h"
#include "../math/functions.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every element e becomes e + x, e - x, e * x. */
void mat_incr(mat m, double x);
void imat_incr(imat m, int x);
void cmat_incr(cmat m, cplx x);
void mat_decr(mat m, double x);
void imat_decr(imat m, int x);
void cmat_decr(cmat m, cplx x);
void mat_mul_by(mat m, double x);
void imat_mul_by(imat m, int x);
void cmat_mul_by(cmat m, cplx x);
/* Every element divided by x: a true division per element (mat), truncating
   (imat), cdiv (cmat). */
void mat_div_by(mat m, double x);
void imat_div_by(imat m, int x);
void cmat_div_by(cmat m, cplx x);

/* Column j: every element set to x, or + x, - x, * x, / x (a true division
   per element for mat, truncating for imat). */
void mat_col_set(mat m, int j, double x);
void imat_col_set(imat m, int j, int x);
void mat_col_incr(mat m, int j, double x);
void imat_col_incr(imat m, int j, int x);
void mat_col_decr(mat m, int j, double x);
void imat_col_decr(imat m, int j, int x);
void mat_col_mul_by(mat m, int j, double x);
void imat_col_mul_by(imat m, int j, int x);
void mat_col_div_by(mat m, int j, double x);
void imat_col_div_by(imat m, int j, int x);

/* Row i through the vector operation of the same name over the row's length,
   so mat_row_div_by multiplies by the reciprocal 1 / x computed once where
   mat_div_by and mat_col_div_by divide each element. */
void mat_row_incr(mat m, int i, double x);
void imat_row_incr(imat m, int i, int x);
void mat_row_decr(mat m, int i, double x);
void imat_row_decr(imat m, int i, int x);
void mat_row_mul_by(mat m, int i, double x);
void imat_row_mul_by(imat m, int i, int x);
void mat_row_div_by(mat m, int i, double x);
void imat_row_div_by(imat m, int i, int x);

/* Element by element with b of the same shape, in place on a. */
void mat_elem_add(mat a, mat b);
void imat_elem_add(imat a, imat b);
void cmat_elem_add(cmat a, cmat b);
void mat_elem_sub(mat a, mat b);
void imat_elem_sub(imat a, imat b);
void cmat_elem_sub(cmat a, cmat b);
void mat_elem_mul(mat a, mat b);
void imat_elem_mul(imat a, imat b);
void cmat_elem_mul(cmat a, cmat b);
void mat_elem_div(mat a, mat b);
void imat_elem_div(imat a, imat b);
void cmat_elem_div(cmat a, cmat b);
/* The same as the elem_add and elem_sub of the type. */
void mat_add(mat a, mat b);
void imat_add(imat a, imat b);
void cmat_add(cmat a, cmat b);
void mat_sub(mat a, mat b);
void imat_sub(imat a, imat b);
void cmat_sub(cmat a, cmat b);

/* Element-wise functions in place: abs clears the sign bit (-0.0 becomes 0.0),
   sqr squares (int wraps), sqrt gives NaN for a negative element. */
void mat_elem_abs(mat m);
void mat_elem_sqr(mat m);
void imat_elem_sqr(imat m);
void mat_elem_sqrt(mat m);
void mat_elem_exp(mat m);
void mat_elem_pow(mat m, double p);

/* New matrices a + b and a - b; a and b are unchanged. */
mat mat_new_add(mat a, mat b);
mat mat_new_sub(mat a, mat b);
imat imat_new_add(imat a, imat b);
imat imat_new_sub(imat a, imat b);
cmat cmat_new_add(cmat a, cmat b);
cmat cmat_new_sub(cmat a, cmat b);

/* Products into a caller-supplied destination c of the result's shape, which
   must not be an operand: c is set to zero, then every c(i, j) accumulates its
   terms in increasing k. c = a b, c = a' b, c = a b', c = a' b'. */
void mat_mul(mat c, mat a, mat b);
void imat_mul(imat c, imat a, imat b);
void mat_mul_transpose_left(mat c, mat a, mat b);
void mat_mul_transpose_right(mat c, mat a, mat b);
void mat_mul_transpose_leftright(mat c, mat a, mat b);
/* New height(a) x width(b) matrix a b. */
mat mat_new_mul(mat a, mat b);
imat imat_new_mul(imat a, imat b);
cmat cmat_new_mul(cmat a, cmat b);

/* New vector of length height: r[i] = sum over j of m(i, j) * v[j]. */
vec mat_vec_mul(mat m, vec v);
vec mat_ivec_mul(mat m, ivec v);
vec imat_vec_mul(imat m, vec v);
ivec imat_ivec_mul(imat m, ivec v);
ivec imat_bvec_mul(imat m, bvec v);
cvec cmat_vec_mul(cmat m, vec v);
cvec cmat_cvec_mul(cmat m, cvec v);
/* New vector of length width: r[j] = sum over i of m(i, j) * v[i]. */
vec vec_mat_mul(vec v, mat m);
ivec ivec_imat_mul(ivec v, imat m);

/* f (e, a) for every element, row by row through vec_apply_function
   (ivec_apply_function for imat); the new_ forms work on a clone of m and
   return it. */
void mat_apply_function(mat m, zx_function_t f, void *a);
mat mat_new_apply_function(mat m, zx_function_t f, void *a);
void imat_apply_function(imat m, int (*g)(int, void *), void *a);
imat imat_new_apply_function(imat m, int (*g)(int, void *), void *a);

#ifdef __cplusplus
}
#endif

#endif
