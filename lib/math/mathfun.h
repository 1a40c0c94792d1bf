/* Special functions: inverse error function, binomial coefficients, log-domain
   addition, log-gamma and the logistic sigmoid. */
#ifndef ZX_MATH_MATHFUN_H
#define ZX_MATH_MATHFUN_H


#ifdef __cplusplus
extern "C" {
#endif

/* Inverse of erf on [-1, 1]: a rational first guess refined by two Newton
   steps. NaN outside [-1, 1]; -infinity at -1 and +infinity at 1. */
double erfinv(double y);
/* Binomial coefficient n over k; 0 when k < 0 or k > n. Exact while the
   intermediate products fit in an int. */
int nchoosek(int n, int k);
/* Natural logarithm of n over k; 0.0 when k < 0 or k > n. */
double lognchoosek(int n, int k);
/* ln(e^a + e^b) without overflow. */
double log_sum(double a, double b);
/* ln Gamma(x) for x > 0 by Stirling's series after a shift by 6. */
double log_gamma(double x);
/* Logistic function 1 / (1 + exp(-a x)). */
double sigmoid(double x, double a);
/* Inverse of sigmoid: -ln(1/y - 1) / a. */
double invsigmoid(double y, double a);

#ifdef __cplusplus
}
#endif

#endif
