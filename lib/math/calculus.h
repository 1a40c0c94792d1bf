/* Numeric differentiation and integration of function objects.

   Derivatives use central differences with a step relative to |x| (1e-6 for
   the first derivative, 1e-3 for the second, never below that value), rounded
   so that x + h is exact. Integrals use the trapezoid rule or Romberg's
   extrapolation of it; abscissae advance by repeated addition of the step.
   Integrators expect b >= a, n >= 1 and k >= 1; with n or k below 1, or more
   intervals at the finest level than an int holds, they warn and return 0;
   so does __zxf_integrate (and zx_integrate) when b < a. */
#ifndef ZX_MATH_CALCULUS_H
#define ZX_MATH_CALCULUS_H

#include "functions.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Record of __zxf_differentiate and __zxf_diff2: the function to differentiate. */
typedef struct zxf_differentiate_args {
  zx_function_t f;
  void *f_args;
} zxf_differentiate_args;

/* Record of __zxf_integrate_trapezoid: lower bound a, n intervals, integrand. */
typedef struct zxf_integrate_trapezoid_args {
  double a;
  int n;
  zx_function_t f;
  void *f_args;
} zxf_integrate_trapezoid_args;

/* Record of __zxf_integrate_romberg: lower bound a, n initial intervals,
   k levels, integrand. */
typedef struct zxf_integrate_romberg_args {
  double a;
  int n;
  int k;
  zx_function_t f;
  void *f_args;
} zxf_integrate_romberg_args;

/* Record of __zxf_integrate and __zxf_expectation: lower bound a, integrand. */
typedef struct zxf_integrate_args {
  double a;
  zx_function_t f;
  void *f_args;
} zxf_integrate_args;

/* First derivative of f at x. */
double __zxf_differentiate(double x, void *args);
/* Second derivative of f at x. */
double __zxf_diff2(double x, void *args);
/* Trapezoid rule for the integral of f from a to x with n intervals. */
double __zxf_integrate_trapezoid(double x, void *args);
/* Romberg integral of f from a to x: n initial intervals, k levels. */
double __zxf_integrate_romberg(double x, void *args);
/* Integral of f from a to x by Romberg, trunc(2 (x - a) + 1) initial
   intervals and 10 levels. */
double __zxf_integrate(double x, void *args);
/* Integral of t f(t) from a to x, as __zxf_integrate does it. */
double __zxf_expectation(double x, void *args);

/* The same functions as exported function-object variables. */
extern zx_function_t zxf_differentiate;
extern zx_function_t zxf_diff2;
extern zx_function_t zxf_integrate_trapezoid;
extern zx_function_t zxf_integrate_romberg;
extern zx_function_t zxf_integrate;
extern zx_function_t zxf_expectation;

/* f'(x), through zxf_differentiate. */
double zx_differentiate(zx_function_t f, void *f_args, double x);
/* Integral of f from a to b, through zxf_integrate. */
double zx_integrate(zx_function_t f, void *f_args, double a, double b);

#ifdef __cplusplus
}
#endif

#endif
