/* Vector sums, norms, extrema and statistics.

   Everything reads its arguments and leaves them unchanged, except
   vec_normalize, which divides its vector in place. A range [a, b] includes
   both ends; b == end stands for length - 1. Sums run from element 0 upward.
   Integer sums warn through zx_warning before each addition that leaves the
   int range and go on with the wrapped 32-bit result. */
#ifndef ZX_CONTAINERS_VEC_STATS_H
#define ZX_CONTAINERS_VEC_STATS_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Plain sums in element order; 0 for an empty vector. */
double vec_sum(vec v);
int ivec_sum(ivec v);
cplx cvec_sum(cvec v);
/* Compensated (Kahan) sum; 0 for an empty vector. */
double vec_sum_robust(vec v);
/* Sum of squares. */
double vec_sum_sqr(vec v);
/* Sums of v[a .. b]. */
double vec_sum_between(vec v, int a, int b);
int ivec_sum_between(ivec v, int a, int b);
cplx cvec_sum_between(cvec v, int a, int b);
/* New vector of running sums: r[0] = v[0], r[i] = r[i - 1] + v[i]. */
vec vec_cum_sum(vec v);
ivec ivec_cum_sum(ivec v);
cvec cvec_cum_sum(cvec v);

/* Smallest / largest element; an empty vector gives +inf / -inf (vec) and
   INT_MAX / INT_MIN (ivec). Comparisons are strict: NaN is never chosen. */
double vec_min(vec v);
double vec_max(vec v);
int ivec_min(ivec v);
int ivec_max(ivec v);
/* Position of the first smallest / largest element, or NULL_INDEX when no
   element beats the empty-vector value (an empty vector, or only +inf). */
int vec_min_index(vec v);
int vec_max_index(vec v);
int ivec_min_index(ivec v);
int ivec_max_index(ivec v);

/* New vector of the k smallest (largest) elements of v[a .. b], ascending
   (descending); equal values come in decreasing position order. A range of
   one element gives that element whatever k is. */
vec vec_k_min_between(vec v, int k, int a, int b);
vec vec_k_max_between(vec v, int k, int a, int b);
ivec ivec_k_min_between(ivec v, int k, int a, int b);
ivec ivec_k_max_between(ivec v, int k, int a, int b);
/* New ivec of the positions of those elements, in the same order. */
ivec vec_k_min_index_between(vec v, int k, int a, int b);
ivec vec_k_max_index_between(vec v, int k, int a, int b);
ivec ivec_k_min_index_between(ivec v, int k, int a, int b);
ivec ivec_k_max_index_between(ivec v, int k, int a, int b);
/* The same over the whole vector. */
vec vec_k_min(vec v, int k);
vec vec_k_max(vec v, int k);
ivec ivec_k_min(ivec v, int k);
ivec ivec_k_max(ivec v, int k);
ivec vec_k_min_index(vec v, int k);
ivec vec_k_max_index(vec v, int k);
ivec ivec_k_min_index(ivec v, int k);
ivec ivec_k_max_index(ivec v, int k);

/* p-norm (sum of |v[i]|^p)^(1/p), both powers through pow. */
double vec_norm(vec v, double p);
double ivec_norm(ivec v, int p);
/* Divides v in place by s: the signed sum when p == 1, else the p-norm; a
   zero s leaves v unchanged. */
void vec_normalize(vec v, double p);
/* New vector v / s with the same s; a zero s gives every element 1 / length. */
vec vec_new_normalize(vec v, double p);

/* Means: sum / length (an empty vector gives NaN). */
double vec_mean(vec v);
double vec_mean_robust(vec v);
double ivec_mean(ivec v);
/* Median: the mean of the two middle values of a sorted copy (ivec: in int,
   truncated toward zero). An empty vector warns and gives 0. */
double vec_median(vec v);
int ivec_median(ivec v);
/* Unbiased sample variance: one-pass sums, or a running update around the
   compensated mean. */
double vec_variance(vec v);
double vec_variance_robust(vec v);
/* Covariance of two vectors of equal length, divided by n. */
double vec_cov(vec a, vec b);

#ifdef __cplusplus
}
#endif

#endif
