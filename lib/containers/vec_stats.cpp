// Public names of vector sums, norms, extrema and statistics.
#include "containers/vec_stats.h"

#include "containers/vec_stats_impl.hpp"

using namespace zx::detail;

extern "C" {

// Exposes reductions and selections over dense vectors under C names, each handing its arguments
// to zx::detail. Sums, norms and statistics let the vector argument choose the element type, while
// extrema and k selections name it together with bool switches. The whole-vector k selections call
// the same template as the ranged ones, so a change to it reaches both families.
double vec_sum(vec v) { return sum(v); }
int ivec_sum(ivec v) { return sum(v); }
cplx cvec_sum(cvec v) { return sum(v); }
double vec_sum_robust(vec v) { return sum_robust(v); }
double vec_sum_sqr(vec v) { return sum_sqr(v); }
double vec_sum_between(vec v, int a, int b) { return sum_between(v, a, b); }
int ivec_sum_between(ivec v, int a, int b) { return sum_between(v, a, b); }
cplx cvec_sum_between(cvec v, int a, int b) { return sum_between(v, a, b); }
vec vec_cum_sum(vec v) { return cum_sum(v); }
ivec ivec_cum_sum(ivec v) { return cum_sum(v); }
cvec cvec_cum_sum(cvec v) { return cum_sum(v); }

// The bool picks the direction: false for smallest, true for largest.
double vec_min(vec v) { return extreme_value<double, false>(v); }
double vec_max(vec v) { return extreme_value<double, true>(v); }
int ivec_min(ivec v) { return extreme_value<int, false>(v); }
int ivec_max(ivec v) { return extreme_value<int, true>(v); }
// Test the result against NULL_INDEX before using it as a subscript. For {4, 2, 2} the minimum is
// at 1.
int vec_min_index(vec v) { return extreme_index<double, false>(v); }
int vec_max_index(vec v) { return extreme_index<double, true>(v); }
int ivec_min_index(ivec v) { return extreme_index<int, false>(v); }
int ivec_max_index(ivec v) { return extreme_index<int, true>(v); }

// The first bool picks largest over smallest, the second positions over values. For the whole of
// {5, 1, 4, 1} with k = 3, the minimum forms give values {1, 1, 4} and positions {3, 1, 2}.
vec vec_k_min_between(vec v, int k, int a, int b) { return k_select<double, false, false>(v, k, a, b); }
vec vec_k_max_between(vec v, int k, int a, int b) { return k_select<double, true, false>(v, k, a, b); }
ivec ivec_k_min_between(ivec v, int k, int a, int b) { return k_select<int, false, false>(v, k, a, b); }
ivec ivec_k_max_between(ivec v, int k, int a, int b) { return k_select<int, true, false>(v, k, a, b); }
ivec vec_k_min_index_between(vec v, int k, int a, int b) { return k_select<double, false, true>(v, k, a, b); }
ivec vec_k_max_index_between(vec v, int k, int a, int b) { return k_select<double, true, true>(v, k, a, b); }
ivec ivec_k_min_index_between(ivec v, int k, int a, int b) { return k_select<int, false, true>(v, k, a, b); }
ivec ivec_k_max_index_between(ivec v, int k, int a, int b) { return k_select<int, true, true>(v, k, a, b); }
vec vec_k_min(vec v, int k) { return k_select<double, false, false>(v, k, 0, end); }
vec vec_k_max(vec v, int k) { return k_select<double, true, false>(v, k, 0, end); }
ivec ivec_k_min(ivec v, int k) { return k_select<int, false, false>(v, k, 0, end); }
ivec ivec_k_max(ivec v, int k) { return k_select<int, true, false>(v, k, 0, end); }
ivec vec_k_min_index(vec v, int k) { return k_select<double, false, true>(v, k, 0, end); }
ivec vec_k_max_index(vec v, int k) { return k_select<double, true, true>(v, k, 0, end); }
ivec ivec_k_min_index(ivec v, int k) { return k_select<int, false, true>(v, k, 0, end); }
ivec ivec_k_max_index(ivec v, int k) { return k_select<int, true, true>(v, k, 0, end); }

double vec_norm(vec v, double p) { return norm(v, p); }
double ivec_norm(ivec v, int p) { return norm(v, static_cast<double>(p)); }
// With p = 1 signs matter: {3, -1} is divided by 2, not 4, giving {1.5, -0.5}.
void vec_normalize(vec v, double p) { normalize(v, p); }
// Differs from the in-place form when the divisor is zero: {1, -1} with p = 1 becomes {0.5, 0.5}
// here but stays {1, -1} there.
vec vec_new_normalize(vec v, double p) { return new_normalize(v, p); }

double vec_mean(vec v) { return mean(v); }
double vec_mean_robust(vec v) { return mean_robust(v); }
double ivec_mean(ivec v) { return mean(v); }
// {4, 1, 3, 2} gives 2.5 as a vec, but 2 as an ivec.
double vec_median(vec v) { return median(v); }
int ivec_median(ivec v) { return median(v); }
// The divisor is n - 1, unlike vec_cov: {1, 2, 3} has variance 1, while its covariance with itself
// is 2/3.
double vec_variance(vec v) { return variance(v); }
double vec_variance_robust(vec v) { return variance_robust(v); }
double vec_cov(vec a, vec b) { return cov(a, b); }

}  // extern "C"
