/* Vector search, ordering, sets and generators.

   Positions are int; a search that finds nothing returns NULL_INDEX. Equality
   is exact: == for double (a NaN equals nothing), ceq for cplx, and for bvec
   the value compared is the low 8 bits of the int argument. Functions with
   new in their name return a fresh vector that the caller deletes; the others
   work in place. */
#ifndef ZX_CONTAINERS_VEC_SEARCH_H
#define ZX_CONTAINERS_VEC_SEARCH_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reverses v in place (element k exchanged with length - 1 - k). */
void vec_reverse(vec v);
void ivec_reverse(ivec v);
void bvec_reverse(bvec v);
void cvec_reverse(cvec v);
/* New vector holding the elements of v in reverse order. */
vec vec_new_reverse(vec v);
ivec ivec_new_reverse(ivec v);
bvec bvec_new_reverse(bvec v);
cvec cvec_new_reverse(cvec v);
/* New vector w of length(idx) with w[k] = v[idx[k]]; idx holds valid positions. */
vec vec_index_by(vec v, ivec idx);
ivec ivec_index_by(ivec v, ivec idx);
bvec bvec_index_by(bvec v, ivec idx);
cvec cvec_index_by(cvec v, ivec idx);

/* First position holding x, or NULL_INDEX. */
int vec_find_first(vec v, double x);
int ivec_find_first(ivec v, int x);
int bvec_find_first(bvec v, int x);
int cvec_find_first(cvec v, cplx x);
/* New ivec of every position holding x, increasing. */
ivec vec_find(vec v, double x);
ivec ivec_find(ivec v, int x);
ivec bvec_find(bvec v, int x);
ivec cvec_find(cvec v, cplx x);
/* Number of positions holding x. */
int vec_count(vec v, double x);
int ivec_count(ivec v, int x);
int bvec_count(bvec v, int x);
int cvec_count(cvec v, cplx x);
/* Every element equal to x becomes y, in place; returns a new ivec of the
   positions replaced, increasing. */
ivec vec_replace(vec v, double x, double y);
ivec ivec_replace(ivec v, int x, int y);
ivec bvec_replace(bvec v, int x, int y);
ivec cvec_replace(cvec v, cplx x, cplx y);
/* Insertion position of x in v sorted ascending, by bisection: every element
   before it is below x (with repeats, not necessarily the first occurrence).
   An empty v gives 0. */
int vec_find_sorted(vec v, double x);
int ivec_find_sorted(ivec v, int x);
int bvec_find_sorted(bvec v, int x);

/* New vector: the elements of a, then those of b. */
vec vec_new_concat(vec a, vec b);
ivec ivec_new_concat(ivec a, ivec b);
bvec bvec_new_concat(bvec a, bvec b);
cvec cvec_new_concat(cvec a, cvec b);
/* New vector of the distinct values of v, ascending (each NaN is kept). */
vec vec_new_unique(vec v);
ivec ivec_new_unique(ivec v);
bvec bvec_new_unique(bvec v);
/* New vector of the values in a or b, distinct, ascending. */
vec vec_new_union(vec a, vec b);
ivec ivec_new_union(ivec a, ivec b);
bvec bvec_new_union(bvec a, bvec b);
/* New vector of the values in both a and b, distinct, ascending. */
vec vec_new_intersection(vec a, vec b);
ivec ivec_new_intersection(ivec a, ivec b);
bvec bvec_new_intersection(bvec a, bvec b);

/* qsort comparisons: 1 when a > b, 0 when a == b, -1 otherwise (for doubles
   also when either is NaN, so NaN makes the order inconsistent). */
int double_leq(const void *a, const void *b);
int int_leq(const void *a, const void *b);
int byte_leq(const void *a, const void *b);
/* The same, on the elements designated by two pointers to pointers. */
int double_leq_index(const void *a, const void *b);
int int_leq_index(const void *a, const void *b);
int byte_leq_index(const void *a, const void *b);

/* Sorts any vector in place with qsort over its length and element size. */
void Vec_sort(void *v, int (*cmp)(const void *, const void *));
/* New ivec p with v[p[0]], v[p[1]], ... in the order of cmp, which receives
   pointers to pointers to elements; v is unchanged. qsort is not stable, so
   the order of equal elements is unspecified. */
ivec Vec_sort_index(void *v, int (*cmp)(const void *, const void *));
/* Ascending sorts in place, and ascending argsorts (new ivec). */
void vec_sort(vec v);
void ivec_sort(ivec v);
void bvec_sort(bvec v);
ivec vec_sort_index(vec v);
ivec ivec_sort_index(ivec v);
ivec bvec_sort_index(bvec v);

/* In place over the whole length: element k becomes k (bvec: its low 8 bits). */
void vec_range(vec v);
void ivec_range(ivec v);
void bvec_range(bvec v);
void cvec_range(cvec v);
/* In place: element k becomes k + 1. */
void vec_1N(vec v);
void ivec_1N(ivec v);
void bvec_1N(bvec v);
void cvec_1N(cvec v);
/* In place: v[0] = start, then each element is the previous one plus step, by
   repeated addition (int wraps; bvec keeps the low 8 bits of an int sum). */
void vec_arithm(vec v, double start, double step);
void ivec_arithm(ivec v, int start, int step);
void bvec_arithm(bvec v, int start, int step);
void cvec_arithm(cvec v, cplx start, cplx step);
/* In place: v[0] = start, then each element is the previous one times ratio. */
void vec_geom(vec v, double start, double ratio);
void ivec_geom(ivec v, int start, int ratio);
void bvec_geom(bvec v, int start, int ratio);
void cvec_geom(cvec v, cplx start, cplx ratio);

/* New vectors of length N filled as the generators above. */
vec vec_new_range(int N);
ivec ivec_new_range(int N);
bvec bvec_new_range(int N);
cvec cvec_new_range(int N);
vec vec_new_1N(int N);
ivec ivec_new_1N(int N);
bvec bvec_new_1N(int N);
cvec cvec_new_1N(int N);
vec vec_new_arithm(double start, double step, int N);
ivec ivec_new_arithm(int start, int step, int N);
bvec bvec_new_arithm(int start, int step, int N);
cvec cvec_new_arithm(cplx start, cplx step, int N);
vec vec_new_geom(double start, double ratio, int N);
ivec ivec_new_geom(int start, int ratio, int N);
bvec bvec_new_geom(int start, int ratio, int N);
cvec cvec_new_geom(cplx start, cplx ratio, int N);
/* New cvec of the N-th roots of unity counter-clockwise from 1: element k is
   (cos t, sin t) with t = (2k * ZX_PI) / N. */
cvec cvec_new_unit_roots(int N);

/* New vector of length(a) + length(b) - 1, the full linear convolution
   r[i + j] += a[i] * b[j] (i outer, j inner) from zeros; int wraps. Two empty
   arguments give an empty vector. */
vec vec_conv(vec a, vec b);
ivec ivec_conv(ivec a, ivec b);

#ifdef __cplusplus
}
#endif

#endif
