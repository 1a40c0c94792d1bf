// Numeric differentiation and integration over function objects.
//
// Differences are central with a step h = max(|x| eps, eps), then rounded so
// that x + h is representable: h = (x + h) - x. The trapezoid rule and every
// Romberg level advance the abscissa by repeated addition of the step, from
// a + h upwards; the upper bound itself is evaluated at b, not at a + n h.
// Romberg extrapolates in place, coarsest pair first, with factors 4, 16, 64...
#include "math/calculus.h"

#include <climits>

#include "containers/vec.h"
#include "io/io.h"

namespace zx::detail {

// Step for a difference quotient at x with relative size eps.
static double difference_step(double x, double eps)
{
  double h = x > 0 ? x * eps : x * (-eps);
  if (h < eps) h = eps;
  double t = x + h;  // rounded to a double, so that x + (t - x) is exact
  return t - x;
}

// h (f(a)/2 + f(a + h) + ... + f(a + (n-1) h) + f(b)/2), h = (b - a) / n.
static double trapezoid(zx_function_t f, void *f_args, double a, double b, int n)
{
  double h = (b - a) / n;
  double s = f(a, f_args) / 2;
  double t = a + h;
  for (int i = 1; i < n; i++, t += h) s += f(t, f_args);
  s += f(b, f_args) / 2;
  return s * h;
}

// n >= 1 and k >= 1, and the finest level's n 2^(k-1) intervals fit in an int.
static bool valid_intervals(const char *name, int n, int k)
{
  if (n >= 1 && k >= 1 && k <= 31 && n <= (INT_MAX >> (k - 1))) return true;
  zx_warning("%s needs n >= 1, k >= 1 and n 2^(k-1) intervals in an int, got n = %d and k = %d\n", name, n, k);
  return false;
}

}  // namespace zx::detail

extern "C" {

double __zxf_differentiate(double x, void *args)
{
  const zxf_differentiate_args &r = *static_cast<const zxf_differentiate_args *>(args);
  double h = zx::detail::difference_step(x, 1e-6);
  // Evaluated in this order (C++ leaves the operands' order open), so that a
  // function object with side effects sees x + h first, then x - h.
  double up = r.f(x + h, r.f_args);
  double down = r.f(x - h, r.f_args);
  return (up - down) / (2 * h);
}

double __zxf_diff2(double x, void *args)
{
  const zxf_differentiate_args &r = *static_cast<const zxf_differentiate_args *>(args);
  double h = zx::detail::difference_step(x, 1e-3);
  double up = r.f(x + h, r.f_args);
  double down = r.f(x - h, r.f_args);
  double mid = r.f(x, r.f_args);
  return (up + down - 2 * mid) / (h * h);
}

double __zxf_integrate_trapezoid(double x, void *args)
{
  const zxf_integrate_trapezoid_args &r = *static_cast<const zxf_integrate_trapezoid_args *>(args);
  if (!zx::detail::valid_intervals("__zxf_integrate_trapezoid", r.n, 1)) return 0;
  return zx::detail::trapezoid(r.f, r.f_args, r.a, x, r.n);
}

double __zxf_integrate_romberg(double x, void *args)
{
  const zxf_integrate_romberg_args &r = *static_cast<const zxf_integrate_romberg_args *>(args);
  const int k = r.k;
  int n = r.n;
  if (!zx::detail::valid_intervals("__zxf_integrate_romberg", n, k)) return 0;
  vec R = vec_new(k);
  double h = (x - r.a) / n;
  R[0] = zx::detail::trapezoid(r.f, r.f_args, r.a, x, n);
  for (int j = 1; j < k; j++) {
    h /= 2;
    n *= 2;
    // Only the new (odd) abscissae; the even ones are in R[j - 1].
    double s = 0, t = r.a + h, h2 = 2 * h;
    for (int i = 1; i < n; i += 2, t += h2) s += r.f(t, r.f_args);
    R[j] = h * s;
    R[j] += R[j - 1] / 2;
  }
  for (int j = k - 1; j >= 0; j--) {
    double c = 1;
    for (int e = 0; e < k - j; e++) c *= 4;  // c = 2^(2(k - j)), exact
    for (int i = 0; i < j; i++) R[i] = (c * R[i + 1] - R[i]) / (c - 1);
  }
  double result = R[0];
  vec_delete(R);
  return result;
}

double __zxf_integrate(double x, void *args)
{
  const zxf_integrate_args &r = *static_cast<const zxf_integrate_args *>(args);
  // trunc(2 (x - a) + 1) initial intervals: at least 1 for b >= a.
  double m = 2 * (x - r.a) + 1;
  if (!(m >= 1 && m < INT_MAX)) {
    zx_warning("__zxf_integrate needs finite bounds with b >= a, got a = %g and b = %g\n", r.a, x);
    return 0;
  }
  zxf_integrate_romberg_args romberg = {r.a, static_cast<int>(m), 10, r.f, r.f_args};
  return zxf_integrate_romberg(x, &romberg);
}

double __zxf_expectation(double x, void *args)
{
  const zxf_integrate_args &r = *static_cast<const zxf_integrate_args *>(args);
  zxf_pair_args t_times_f = {zxf_identity, nullptr, r.f, r.f_args};
  zxf_integrate_args integral = {r.a, zxf_mul, &t_times_f};
  return zxf_integrate(x, &integral);
}

zx_function_t zxf_differentiate = __zxf_differentiate;
zx_function_t zxf_diff2 = __zxf_diff2;
zx_function_t zxf_integrate_trapezoid = __zxf_integrate_trapezoid;
zx_function_t zxf_integrate_romberg = __zxf_integrate_romberg;
zx_function_t zxf_integrate = __zxf_integrate;
zx_function_t zxf_expectation = __zxf_expectation;

double zx_differentiate(zx_function_t f, void *f_args, double x)
{
  zxf_differentiate_args r = {f, f_args};
  return zxf_differentiate(x, &r);
}

double zx_integrate(zx_function_t f, void *f_args, double a, double b)
{
  zxf_integrate_args r = {a, f, f_args};
  return zxf_integrate(b, &r);
}

}  // extern "C"
