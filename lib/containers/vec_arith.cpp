// Element-wise vector arithmetic and inner products.
#include "containers/vec_arith.h"

#include <cmath>

#include "containers/vec_arith_impl.hpp"

using namespace zx::detail;

extern "C" {

// The scan stops at the first a[i] > b[i], so (1, 2, 3) against (1, 5) gives 1 and (3) against (2)
// gives 0. A NaN compares false and does not trigger the early 0; two empty vectors give 1.
int vec_geq(vec a, vec b) { return none_above_and_not_shorter(a, b); }
int ivec_geq(ivec a, ivec b) { return none_above_and_not_shorter(a, b); }
int bvec_geq(bvec a, bvec b) { return none_above_and_not_shorter(a, b); }

// The scalar is passed by value, so it may be an element of v itself: vec_decr(v, v[0]) subtracts
// the original v[0] throughout.
void vec_incr(vec v, double x) { with_scalar(v, x, Add{}); }
void ivec_incr(ivec v, int x) { with_scalar(v, x, Add{}); }
void vec_decr(vec v, double x) { with_scalar(v, x, Sub{}); }
void ivec_decr(ivec v, int x) { with_scalar(v, x, Sub{}); }
void vec_mul_by(vec v, double x) { with_scalar(v, x, Mul{}); }
void ivec_mul_by(ivec v, int x) { with_scalar(v, x, Mul{}); }
// One reciprocal, rounded to double, then a product per element.
void vec_div_by(vec v, double x) { with_scalar(v, 1 / x, Mul{}); }
// Div negates for a divisor of -1, so INT_MIN stays INT_MIN instead of trapping; -7 divided by 2
// gives -3.
void ivec_div_by(ivec v, int x) { with_scalar(v, x, Div{}); }
void cvec_incr_real(cvec v, double x) { with_scalar(v, x, AddReal{}); }
void cvec_decr_real(cvec v, double x) { with_scalar(v, x, SubReal{}); }
void cvec_mul_by_real(cvec v, double x) { with_scalar(v, x, ScaleReal{}); }
// The rounded reciprocal can differ from a true division in the last bit: 49 * (1 / 49.0) is just
// below 1.
void cvec_div_by_real(cvec v, double x) { with_scalar(v, 1 / x, ScaleReal{}); }
void cvec_incr(cvec v, cplx c) { with_scalar(v, c, Add{}); }
void cvec_decr(cvec v, cplx c) { with_scalar(v, c, Sub{}); }
void cvec_mul_by(cvec v, cplx c) { with_scalar(v, c, Mul{}); }
void cvec_div_by(cvec v, cplx c) { with_scalar(v, cinv(c), Mul{}); }
void cvec_conj(cvec v) { in_place(v, [](cplx x) { return cconj(x); }); }

// Each pair is read before its result is stored, so a and b may be the same vector. Only a's
// length bounds the loop.
void vec_add(vec a, vec b) { with_vector(a, b, Add{}); }
void ivec_add(ivec a, ivec b) { with_vector(a, b, Add{}); }
void cvec_add(cvec a, cvec b) { with_vector(a, b, Add{}); }
void vec_sub(vec a, vec b) { with_vector(a, b, Sub{}); }
void ivec_sub(ivec a, ivec b) { with_vector(a, b, Sub{}); }
void cvec_sub(cvec a, cvec b) { with_vector(a, b, Sub{}); }
void vec_mul(vec a, vec b) { with_vector(a, b, Mul{}); }
void ivec_mul(ivec a, ivec b) { with_vector(a, b, Mul{}); }
void cvec_mul(cvec a, cvec b) { with_vector(a, b, Mul{}); }
void vec_div(vec a, vec b) { with_vector(a, b, Div{}); }
void ivec_div(ivec a, ivec b) { with_vector(a, b, Div{}); }
void cvec_div(cvec a, cvec b) { with_vector(a, b, Div{}); }
// The conjugate falls on b, so the order of arguments matters: 1+2i with 3+4i gives (1+2i)(3-4i) =
// 11+2i.
void cvec_conj_mul(cvec a, cvec b) { with_vector(a, b, ConjMul{}); }

// The in-place loop runs on a clone of a, which leaves both operands unchanged.
vec vec_new_add(vec a, vec b) { return new_with_vector(a, b, Add{}); }
vec vec_new_sub(vec a, vec b) { return new_with_vector(a, b, Sub{}); }
vec vec_new_mul(vec a, vec b) { return new_with_vector(a, b, Mul{}); }
vec vec_new_div(vec a, vec b) { return new_with_vector(a, b, Div{}); }
ivec ivec_new_add(ivec a, ivec b) { return new_with_vector(a, b, Add{}); }
ivec ivec_new_sub(ivec a, ivec b) { return new_with_vector(a, b, Sub{}); }
ivec ivec_new_mul(ivec a, ivec b) { return new_with_vector(a, b, Mul{}); }
ivec ivec_new_div(ivec a, ivec b) { return new_with_vector(a, b, Div{}); }

double vec_inner_product(vec a, vec b) { return inner_product<double>(a, b); }
// For products 1e16, 1, 1 the plain sum stays at 1e16, while here c carries the lost 1 into the
// next step and the result is 1e16 + 2. Compiler options that reassociate floating-point sums
// would cancel c.
double vec_inner_product_robust(vec a, vec b) { return inner_product_robust(a, b); }
int ivec_inner_product(ivec a, ivec b) { return inner_product<int>(a, b); }
// The accumulator type is also the type of each factor; with int here, 0.5 would become 0 before
// the product.
double vecivec_inner_product(vec a, ivec b) { return inner_product<double>(a, b); }
int bvecivec_inner_product(bvec a, ivec b) { return inner_product<int>(a, b); }

void vec_neg(vec v) { in_place(v, Neg{}); }
void ivec_neg(ivec v) { in_place(v, Neg{}); }
void cvec_neg(cvec v) { in_place(v, Neg{}); }
void vec_abs(vec v) { in_place(v, Abs{}); }
void ivec_abs(ivec v) { in_place(v, Abs{}); }
void vec_sqr(vec v) { in_place(v, Sqr{}); }
void ivec_sqr(ivec v) { in_place(v, Sqr{}); }
// The result stays a cvec: 3+4i becomes 25+0i, whereas cvec_new_abs gives a vec holding 5.
void cvec_abssqr(cvec v) { in_place(v, [](cplx x) { return zx_cplx(x.re * x.re + x.im * x.im, 0.0); }); }
// Negative elements stay; NaN goes through sqrt and stays NaN.
void vec_sqrt(vec v) { in_place(v, [](double x) { return x < 0 ? x : std::sqrt(x); }); }
// No element is skipped as in vec_sqrt: 0 gives minus infinity and negative values give NaN.
void vec_log(vec v) { in_place(v, [](double x) { return std::log(x); }); }
void vec_log10(vec v) { in_place(v, [](double x) { return std::log10(x); }); }
void vec_exp(vec v) { in_place(v, [](double x) { return std::exp(x); }); }
void vec_pow(vec v, double p) { with_scalar(v, p, Pow{}); }

vec vec_new_abs(vec v) { return new_map<double>(v, Abs{}); }
ivec ivec_new_abs(ivec v) { return new_map<int>(v, Abs{}); }
vec cvec_new_abs(cvec v) { return new_map<double>(v, [](cplx x) { return cnorm(x); }); }
vec vec_new_pow(vec v, double p) { return new_map<double>(v, [p](double x) { return Pow{}(x, p); }); }

// The loop bounds are fixed before the first call, so f must not move or delete v. Calls go in
// index order, so state behind a can carry over from one element to the next.
void vec_apply_function(vec v, zx_function_t f, void *a) { in_place(v, [f, a](double x) { return f(x, a); }); }
vec vec_new_apply_function(vec v, zx_function_t f, void *a)
{
  return new_map<double>(v, [f, a](double x) { return f(x, a); });
}
ivec ivec_apply_function(ivec v, int (*g)(int, void *), void *a)
{
  in_place(v, [g, a](int x) { return g(x, a); });
  return v;
}
ivec ivec_new_apply_function(ivec v, int (*g)(int, void *), void *a)
{
  return new_map<int>(v, [g, a](int x) { return g(x, a); });
}

}  // extern "C"
