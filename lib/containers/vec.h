/* Vectors of double (vec), int (ivec), byte (bvec) and cplx (cvec).

   A vector is a pointer to element 0; a Vec_header sits immediately in front of
   it. The whole vector is one heap block of element_size * capacity + ZX_VEC_SLACK
   bytes, element 0 at (block + ZX_VEC_SLACK - 1) rounded down to 16, so every
   vector is 16-byte aligned and the header fits in front of it. Elements are
   reached by plain indexing, v[i]. Growth by insertion takes the capacity from
   n to 4n/3 + 1 (1, 2, 3, 5, 7, 10, 14, ...). Storage operations trust their
   arguments; operations named with a leading underscore may move the vector and
   return its new address (v = _vec_push(v, x)). */
#ifndef ZX_CONTAINERS_VEC_H
#define ZX_CONTAINERS_VEC_H

#include <limits.h>
#include "cplx.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef double *vec;
typedef int *ivec;
typedef byte *bvec;
typedef cplx *cvec;

typedef struct Vec_header {
  int length;       /* elements in use */
  int length_max;   /* capacity */
  void *block;      /* start of the heap block; the only pointer released */
  int element_size; /* 8, 4, 1 or 16 (a pointer's size for row lists) */
} Vec_header;

/* end: an index argument standing for the last position.
   NULL_INDEX: an index result meaning nothing was found. */
enum { end = INT_MIN, NULL_INDEX = INT_MIN + 1 };

/* Bytes added to each block for the header and the alignment of element 0. */
enum { ZX_VEC_SLACK = 48 };

static inline Vec_header *Vec_header_of(const void *v) { return (Vec_header *)v - 1; }

/* Shared zero-length vectors with a null block; deleting one frees nothing. */
extern vec vec_null;
extern ivec ivec_null;
extern bvec bvec_null;
extern cvec cvec_null;

/* Generic allocation through the element size; elements uninitialised. A
   capacity below the length is raised to it; a negative one ends the process
   through zx_error, as does a failed allocation. */
void *__Vec_new_alloc(int element_size, int length, int length_max);
/* New vector; copies the old vector's own length elements (old may be NULL; at
   most length_max of them) and frees the old block. The new length is the one
   requested. */
void *__Vec_new_realloc(void *v, int element_size, int length, int length_max);
void *__Vec_new(int element_size, int length);
/* Copies length(dst) elements of dst's element size from src; returns dst. */
void *__Vec_copy(void *dst, const void *src);
/* New vector of the same element size, length (capacity = length) and contents. */
void *Vec_clone(const void *v);

static inline int vec_length(const double *v) { return Vec_header_of(v)->length; }
static inline int ivec_length(const int *v) { return Vec_header_of(v)->length; }
static inline int bvec_length(const byte *v) { return Vec_header_of(v)->length; }
static inline int cvec_length(const cplx *v) { return Vec_header_of(v)->length; }
static inline int vec_length_max(const double *v) { return Vec_header_of(v)->length_max; }
static inline int ivec_length_max(const int *v) { return Vec_header_of(v)->length_max; }
static inline int bvec_length_max(const byte *v) { return Vec_header_of(v)->length_max; }
static inline int cvec_length_max(const cplx *v) { return Vec_header_of(v)->length_max; }

/* New vectors, elements uninitialised; the caller deletes them. */
vec vec_new_alloc(int length, int length_max);
ivec ivec_new_alloc(int length, int length_max);
bvec bvec_new_alloc(int length, int length_max);
cvec cvec_new_alloc(int length, int length_max);
vec vec_new(int n);
ivec ivec_new(int n);
bvec bvec_new(int n);
cvec cvec_new(int n);
void vec_delete(vec v);
void ivec_delete(ivec v);
void bvec_delete(bvec v);
void cvec_delete(cvec v);

/* Length to N, growing the capacity to exactly N when it is smaller; may move. */
vec _vec_set_length(vec v, int N);
ivec _ivec_set_length(ivec v, int N);
bvec _bvec_set_length(bvec v, int N);
cvec _cvec_set_length(cvec v, int N);
/* Capacity to exactly N when N > length (also lowers it); may move. */
vec _vec_set_length_max(vec v, int N);
ivec _ivec_set_length_max(ivec v, int N);
bvec _bvec_set_length_max(bvec v, int N);
cvec _cvec_set_length_max(cvec v, int N);
/* Inserts x at position i (0 <= i <= length); may move. */
vec _vec_ins(vec v, int i, double x);
ivec _ivec_ins(ivec v, int i, int x);
bvec _bvec_ins(bvec v, int i, byte x);
cvec _cvec_ins(cvec v, int i, cplx x);
/* Appends x; may move. */
vec _vec_push(vec v, double x);
ivec _ivec_push(ivec v, int x);
bvec _bvec_push(bvec v, byte x);
cvec _cvec_push(cvec v, cplx x);
/* Removes position i, keeping the capacity; returns v. */
vec vec_del(vec v, int i);
ivec ivec_del(ivec v, int i);
bvec bvec_del(bvec v, int i);
cvec cvec_del(cvec v, int i);
/* Removes the last element; returns v. */
vec vec_pop(vec v);
ivec ivec_pop(ivec v);
bvec bvec_pop(bvec v);
cvec cvec_pop(cvec v);
/* The last element, by value. */
double vec_head(vec v);
int ivec_head(ivec v);
int bvec_head(bvec v);
cplx cvec_head(cvec v);
/* Address of element i; i = end is the last element. */
double *__vec(vec v, int i);
int *__ivec(ivec v, int i);
byte *__bvec(bvec v, int i);
cplx *__cvec(cvec v, int i);

/* Copies length(dst) elements from src into dst; returns dst. */
vec vec_copy(vec dst, vec src);
ivec ivec_copy(ivec dst, ivec src);
bvec bvec_copy(bvec dst, bvec src);
cvec cvec_copy(cvec dst, cvec src);
/* New vector of the same length and contents; the caller deletes it. */
vec vec_clone(vec v);
ivec ivec_clone(ivec v);
bvec bvec_clone(bvec v);
cvec cvec_clone(cvec v);
/* 1 when the lengths match and every pair of elements is equal as values
   (for doubles: NaN unequal to everything, +0.0 equal to -0.0), else 0. */
int vec_eq(vec a, vec b);
int ivec_eq(ivec a, ivec b);
int bvec_eq(bvec a, bvec b);
int cvec_eq(cvec a, cvec b);

#ifdef __cplusplus
}
#endif

#endif
