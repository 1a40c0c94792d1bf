// Combinators and standard densities in the function-object form.
#include "math/functions.h"

#include <cmath>

namespace {

// sqrt(2 pi) as the Gaussian's normalisation uses it.
constexpr double kSqrt2Pi = 2.5066282746310002;

// The cast is unchecked, so args must point to a zxf_pair_args that stays alive for the call.
const zxf_pair_args &pair(void *args) { return *static_cast<const zxf_pair_args *>(args); }

}  // namespace

extern "C" {

double __zxf_compose(double x, void *args)
{
  const zxf_pair_args &r = pair(args);
  // The inner f2 has to run first because its result is f1's argument, the reverse of the call
  // order in sum and mul.
  return r.f1(r.f2(x, r.args2), r.args1);
}

// f1 is called before f2 (C++ leaves the operands' order open).
double __zxf_sum(double x, void *args)
{
  const zxf_pair_args &r = pair(args);
  double y1 = r.f1(x, r.args1);
  return y1 + r.f2(x, r.args2);
}

double __zxf_mul(double x, void *args)
{
  const zxf_pair_args &r = pair(args);
  double y1 = r.f1(x, r.args1);
  return y1 * r.f2(x, r.args2);
}

double __zxf_identity(double x, void *) { return x; }

double __zxf_gaussian(double x, void *args)
{
  double sigma = static_cast<const zxf_gaussian_args *>(args)->sigma;
  // -x * x parses as (-x) * x, so the exponent is negative for either sign of x; sigma must be
  // positive.
  return std::exp(-x * x / (2 * sigma * sigma)) / (sigma * kSqrt2Pi);
}

double __zxf_laplacian(double x, void *args)
{
  double b = static_cast<const zxf_laplacian_args *>(args)->b;
  return std::exp(-std::fabs(x) / b) / (2 * b);
}

double __zxf_generalized_gaussian(double x, void *args)
{
  const zxf_generalized_gaussian_args &r = *static_cast<const zxf_generalized_gaussian_args *>(args);
  // 1 / Gamma(1/beta) is folded into the exponent through lgamma. With alpha = 1 and beta = 2 this
  // gives exp(-x^2) / sqrt(pi); beta = 1 gives the Laplacian with b = alpha.
  return r.beta / (2 * r.alpha) * std::exp(-std::lgamma(1 / r.beta) - std::pow(std::fabs(x) / r.alpha, r.beta));
}

// These variables are writable, and __zxf_expectation reads zxf_identity and zxf_mul at each call,
// so assigning one redirects it.
zx_function_t zxf_compose = __zxf_compose;
zx_function_t zxf_sum = __zxf_sum;
zx_function_t zxf_mul = __zxf_mul;
zx_function_t zxf_identity = __zxf_identity;
zx_function_t zxf_gaussian = __zxf_gaussian;
zx_function_t zxf_laplacian = __zxf_laplacian;
zx_function_t zxf_generalized_gaussian = __zxf_generalized_gaussian;

}  // extern "C"
