/* Generalized Gaussian source model: probability proportional to
   exp(-(|x| / alpha)^beta) at a symbol value x, with scale alpha > 0 and shape
   beta > 0 (beta = 2 Gaussian, beta = 1 Laplacian), and its fit to a histogram
   by minimizing the Kullback-Leibler divergence. */
#ifndef ZX_SOURCE_SOURCE_GG_H
#define ZX_SOURCE_SOURCE_GG_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* New vector of x's length: exp(-(|x[i]| / alpha)^beta) divided by the sum
   over all i (a zero sum leaves the unnormalized values). */
vec source_pdf_GG(vec x, double alpha, double beta);
/* Fits alpha and beta to the histogram h over the symbol values x (equal
   lengths) by gradient descent on vec_distance_kullback_leibler(h, model),
   starting from *alpha and *beta, which receive the estimate. The step sizes
   are a tenth of the starting values, halved over five passes; the parameters
   are not bounded, so start near the expected values. */
void source_estim_GG_from_histo(vec h, vec x, double *alpha, double *beta);

/* Kullback-Leibler divergence D(p || q) = sum of p[i] log2(p[i] / q[i]) in
   bits, over p's length (q at least as long): the empirical distribution p
   first, the model q second; 0 when they are equal, larger the worse q fits.
   Elements with p[i] <= 0 add nothing, whatever q[i] is. A model element
   q[i] below the smallest normal double (2^-1022: underflow, 0 or negative)
   where p[i] > 0 counts as 2^-1022, so a model that misses an observed symbol
   costs about 1022 bits per unit of p[i] instead of an infinite divergence,
   and a fit can still move away from it. NaN elements give NaN. */
double vec_distance_kullback_leibler(vec p, vec q);

#ifdef __cplusplus
}
#endif

#endif
