/* Element-wise vector arithmetic and inner products.

   In-place operations loop over the first argument's length, change only
   element values and return nothing (unless stated); a second vector holds at
   least that many elements. Operations named with new return a fresh vector of
   the first argument's length that the caller deletes. Integer arithmetic wraps
   like 32-bit hardware; integer division by zero is the caller's to avoid;
   double division follows IEEE arithmetic. Sums run from element 0 upward. */
#ifndef ZX_CONTAINERS_VEC_ARITH_H
#define ZX_CONTAINERS_VEC_ARITH_H

#include "vec.h"
#include "../math/functions.h"

#ifdef __cplusplus
extern "C" {
#endif

/* With n the smaller length: 0 as soon as a[i] > b[i] for some i < n,
   otherwise 1 when length(a) >= length(b), else 0. */
int vec_geq(vec a, vec b);
int ivec_geq(ivec a, ivec b);
int bvec_geq(bvec a, bvec b);

/* v[i] + x, v[i] - x, v[i] * x. */
void vec_incr(vec v, double x);
void ivec_incr(ivec v, int x);
void vec_decr(vec v, double x);
void ivec_decr(ivec v, int x);
void vec_mul_by(vec v, double x);
void ivec_mul_by(ivec v, int x);
/* v[i] * r with r = 1 / x computed once (not a division per element). */
void vec_div_by(vec v, double x);
/* v[i] / x, truncating toward zero. */
void ivec_div_by(ivec v, int x);
/* The real part plus or minus x; the imaginary part unchanged. */
void cvec_incr_real(cvec v, double x);
void cvec_decr_real(cvec v, double x);
/* Both parts times x; times r = 1 / x computed once. */
void cvec_mul_by_real(cvec v, double x);
void cvec_div_by_real(cvec v, double x);
/* cadd, csub, cmul with c; cmul with cinv(c) computed once. */
void cvec_incr(cvec v, cplx c);
void cvec_decr(cvec v, cplx c);
void cvec_mul_by(cvec v, cplx c);
void cvec_div_by(cvec v, cplx c);
/* cconj of every element. */
void cvec_conj(cvec v);

/* a[i] + b[i], a[i] - b[i], a[i] * b[i], a[i] / b[i] (int: truncating;
   cplx: cadd, csub, cmul, cdiv). */
void vec_add(vec a, vec b);
void ivec_add(ivec a, ivec b);
void cvec_add(cvec a, cvec b);
void vec_sub(vec a, vec b);
void ivec_sub(ivec a, ivec b);
void cvec_sub(cvec a, cvec b);
void vec_mul(vec a, vec b);
void ivec_mul(ivec a, ivec b);
void cvec_mul(cvec a, cvec b);
void vec_div(vec a, vec b);
void ivec_div(ivec a, ivec b);
void cvec_div(cvec a, cvec b);
/* a[i] = cmul(a[i], cconj(b[i])). */
void cvec_conj_mul(cvec a, cvec b);

/* A clone of a with the in-place operation applied with b. */
vec vec_new_add(vec a, vec b);
vec vec_new_sub(vec a, vec b);
vec vec_new_mul(vec a, vec b);
vec vec_new_div(vec a, vec b);
ivec ivec_new_add(ivec a, ivec b);
ivec ivec_new_sub(ivec a, ivec b);
ivec ivec_new_mul(ivec a, ivec b);
ivec ivec_new_div(ivec a, ivec b);

/* Sum of a[i] * b[i] over a's length, from element 0 upward; 0 when empty. */
double vec_inner_product(vec a, vec b);
/* The same sum with Kahan compensation; 0 when empty. */
double vec_inner_product_robust(vec a, vec b);
/* In 32-bit integer arithmetic, wrapping on overflow. */
int ivec_inner_product(ivec a, ivec b);
/* Each b[i] converted to double. */
double vecivec_inner_product(vec a, ivec b);
/* In 32-bit integer arithmetic, wrapping on overflow. */
int bvecivec_inner_product(bvec a, ivec b);

/* Negation: the sign bit flips (0.0 becomes -0.0); the most negative int is
   unchanged; cneg. */
void vec_neg(vec v);
void ivec_neg(ivec v);
void cvec_neg(cvec v);
/* Negative elements are negated; -0.0 and NaN stay (the most negative int
   stays too). */
void vec_abs(vec v);
void ivec_abs(ivec v);
/* v[i] * v[i] (int: wrapping). */
void vec_sqr(vec v);
void ivec_sqr(ivec v);
/* Each element becomes (re^2 + im^2, +0.0). */
void cvec_abssqr(cvec v);
/* Square root of elements >= 0 (and NaN); negative elements stay. */
void vec_sqrt(vec v);
void vec_log(vec v);
void vec_log10(vec v);
void vec_exp(vec v);
/* pow(v[i], p). */
void vec_pow(vec v, double p);

/* New vectors: absolute values as vec_abs / ivec_abs; the modulus cnorm of
   each element (a vec); pow(v[i], p). */
vec vec_new_abs(vec v);
ivec ivec_new_abs(ivec v);
vec cvec_new_abs(cvec v);
vec vec_new_pow(vec v, double p);

/* v[i] = f(v[i], a) for every element in order; a is passed through. */
void vec_apply_function(vec v, zx_function_t f, void *a);
/* New vector holding f(v[i], a). */
vec vec_new_apply_function(vec v, zx_function_t f, void *a);
/* v[i] = g(v[i], a) for every element in order; returns v. */
ivec ivec_apply_function(ivec v, int (*g)(int, void *), void *a);
/* New ivec holding g(v[i], a). */
ivec ivec_new_apply_function(ivec v, int (*g)(int, void *), void *a);

#ifdef __cplusplus
}
#endif

#endif
