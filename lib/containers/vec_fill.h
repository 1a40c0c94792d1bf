/* Filling, copying and converting whole vectors.

   In-place operations change the elements of their first argument, never its
   length or capacity (except the _void operations). Operations whose name holds
   new, to_ or get_ return a fresh vector that the caller deletes. Nothing is
   validated: sources hold at least as many elements as are read, destinations
   have room for what is written. */
#ifndef ZX_CONTAINERS_VEC_FILL_H
#define ZX_CONTAINERS_VEC_FILL_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every element becomes x; returns v. */
vec vec_set(vec v, double x);
ivec ivec_set(ivec v, int x);
bvec bvec_set(bvec v, byte x);
cvec cvec_set(cvec v, cplx x);
/* Elements i1 ... i2 (both included) become x; i2 = end is the last position,
   i1 is used as given. Returns v. */
vec vec_set_between(vec v, int i1, int i2, double x);
ivec ivec_set_between(ivec v, int i1, int i2, int x);
bvec bvec_set_between(bvec v, int i1, int i2, byte x);
cvec cvec_set_between(cvec v, int i1, int i2, cplx x);
/* Every element becomes 0 (cplx_0). */
void vec_zeros(vec v);
void ivec_zeros(ivec v);
void bvec_zeros(bvec v);
void cvec_zeros(cvec v);
/* Every element becomes 1 (cplx_1); returns v. */
vec vec_ones(vec v);
ivec ivec_ones(ivec v);
bvec bvec_ones(bvec v);
cvec cvec_ones(cvec v);
/* The length becomes 0; the capacity and the block stay. */
void vec_void(vec v);
void ivec_void(ivec v);
void bvec_void(bvec v);
void cvec_void(cvec v);

/* New vectors of length N: every element x, 0 or 1. */
vec vec_new_set(double x, int N);
ivec ivec_new_set(int x, int N);
bvec bvec_new_set(byte x, int N);
cvec cvec_new_set(cplx x, int N);
vec vec_new_zeros(int N);
ivec ivec_new_zeros(int N);
bvec bvec_new_zeros(int N);
cvec cvec_new_zeros(int N);
vec vec_new_ones(int N);
ivec ivec_new_ones(int N);
bvec bvec_new_ones(int N);
cvec cvec_new_ones(int N);
/* New vector of length 0 and capacity 0. */
vec vec_new_void(void);
ivec ivec_new_void(void);
bvec bvec_new_void(void);
cvec cvec_new_void(void);

/* Copies N elements from the array into v (storage must not overlap); the
   length of v is unchanged. Returns v. */
vec vec_init(vec v, const double *a, int N);
ivec ivec_init(ivec v, const int *a, int N);
bvec bvec_init(bvec v, const byte *a, int N);
cvec cvec_init(cvec v, const cplx *a, int N);
/* Copies all length(v) elements of v into the array. */
void vec_copy_mem(double *a, vec v);
void ivec_copy_mem(int *a, ivec v);
void bvec_copy_mem(byte *a, bvec v);
void cvec_copy_mem(cplx *a, cvec v);
/* v[i + k] = s[k] for every k < length(s); i = end is length(v) - 1. */
void vec_set_subvector(vec v, vec s, int i);
void ivec_set_subvector(ivec v, ivec s, int i);
void bvec_set_subvector(bvec v, bvec s, int i);
void cvec_set_subvector(cvec v, cvec s, int i);
/* New vector holding v[i1] ... v[i2]; either index may be end (the last
   position); i1 = i2 + 1 gives an empty vector. */
vec vec_get_subvector(vec v, int i1, int i2);
ivec ivec_get_subvector(ivec v, int i1, int i2);
bvec bvec_get_subvector(bvec v, int i1, int i2);
cvec cvec_get_subvector(cvec v, int i1, int i2);

/* Converts src elements 0 ... length(dst) - 1 into dst. Rules: int and byte
   to double exactly; byte to int zero-extended; int to byte keeps the low 8
   bits; double to int truncates toward zero, INT_MIN when out of range or NaN;
   double to byte truncates to a 16-bit integer and keeps its low 8 bits (0 when
   out of -32768 ... 32767 or NaN); cplx gives its real part, converted as a
   double; a real becomes a cplx with imaginary part +0.0. */
void vec_copy_from_ivec(vec dst, ivec src);
void vec_copy_from_bvec(vec dst, bvec src);
void vec_copy_from_cvec(vec dst, cvec src);
void ivec_copy_from_vec(ivec dst, vec src);
void ivec_copy_from_bvec(ivec dst, bvec src);
void ivec_copy_from_cvec(ivec dst, cvec src);
void bvec_copy_from_vec(bvec dst, vec src);
void bvec_copy_from_ivec(bvec dst, ivec src);
void bvec_copy_from_cvec(bvec dst, cvec src);
void cvec_copy_from_vec(cvec dst, vec src);
void cvec_copy_from_ivec(cvec dst, ivec src);
void cvec_copy_from_bvec(cvec dst, bvec src);
/* New vector of the source's length, converted by the rules above. */
vec ivec_to_vec(ivec v);
bvec ivec_to_bvec(ivec v);
cvec ivec_to_cvec(ivec v);
ivec bvec_to_ivec(bvec v);
vec bvec_to_vec(bvec v);
cvec bvec_to_cvec(bvec v);
ivec vec_to_ivec(vec v);
bvec vec_to_bvec(vec v);
cvec vec_to_cvec(vec v);

/* Packs the bits of b into ceil(length(b) / 8) bytes of out: element 8k + j
   goes to bit 7 - j of byte k (first element most significant). Elements are
   expected to be 0 or 1 and are shifted unmasked. */
void bvec_pack(byte *out, bvec b);
/* Inverse of bvec_pack: fills b from ceil(length(b) / 8) bytes of in, each
   element 0 or 1. */
void bvec_unpack(bvec b, const byte *in);

#ifdef __cplusplus
}
#endif

#endif
