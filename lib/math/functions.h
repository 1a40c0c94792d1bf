/* Function objects and their parameter records.

   A real function of one variable is a pair: a zx_function_t and a pointer to
   its parameter record. The record belongs to the caller and is only read
   during the call. Every function named __zxf_<name> has the zx_function_t
   form and is also reachable through the exported variable zxf_<name>, so
   function objects can be passed around and nested. */
#ifndef ZX_MATH_FUNCTIONS_H
#define ZX_MATH_FUNCTIONS_H


#ifdef __cplusplus
extern "C" {
#endif

/* A real function object: a function of x and an untyped pointer to its parameter record. */
typedef double (*zx_function_t)(double x, void *args);

/* Record of __zxf_compose, __zxf_sum and __zxf_mul: two function objects. */
typedef struct zxf_pair_args {
  zx_function_t f1;
  void *args1;
  zx_function_t f2;
  void *args2;
} zxf_pair_args;

/* Record of __zxf_gaussian: the standard deviation. */
typedef struct zxf_gaussian_args {
  double sigma;
} zxf_gaussian_args;

/* Record of __zxf_laplacian: the scale. */
typedef struct zxf_laplacian_args {
  double b;
} zxf_laplacian_args;

/* Record of __zxf_generalized_gaussian: scale alpha, shape beta. */
typedef struct zxf_generalized_gaussian_args {
  double alpha;
  double beta;
} zxf_generalized_gaussian_args;

/* f1(f2(x, args2), args1); args points to a zxf_pair_args. */
double __zxf_compose(double x, void *args);
/* f1(x, args1) + f2(x, args2); args points to a zxf_pair_args. */
double __zxf_sum(double x, void *args);
/* f1(x, args1) * f2(x, args2); args points to a zxf_pair_args. */
double __zxf_mul(double x, void *args);
/* x; args is ignored. */
double __zxf_identity(double x, void *args);
/* Normal density exp(-x^2 / (2 sigma^2)) / (sigma sqrt(2 pi)). */
double __zxf_gaussian(double x, void *args);
/* Laplace density exp(-|x| / b) / (2b). */
double __zxf_laplacian(double x, void *args);
/* Generalized Gaussian density beta / (2 alpha) exp(-lgamma(1/beta) - (|x|/alpha)^beta). */
double __zxf_generalized_gaussian(double x, void *args);

/* The same functions as exported function-object variables. */
extern zx_function_t zxf_compose;
extern zx_function_t zxf_sum;
extern zx_function_t zxf_mul;
extern zx_function_t zxf_identity;
extern zx_function_t zxf_gaussian;
extern zx_function_t zxf_laplacian;
extern zx_function_t zxf_generalized_gaussian;

#ifdef __cplusplus
}
#endif

#endif
