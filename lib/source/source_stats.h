/* Entropy, histograms and first-order Markov sources.

   A probability vector (pdf) holds the probability of symbol i at position i;
   nothing here needs it normalized unless said so. A Markov source over n
   symbols is an n x n column-stochastic matrix P: P[j][i] is the probability
   that symbol j follows symbol i, and each column sums to 1. Logarithms are in
   bits. Returned vectors and matrices belong to the caller. */
#ifndef ZX_SOURCE_SOURCE_STATS_H
#define ZX_SOURCE_SOURCE_STATS_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* -sum of p log2 p over the elements p > 0; 0 for an empty vector. */
double entropy(vec pdf);
/* -p log2 p - (1 - p) log2 (1 - p); 0 when p <= 0 or p >= 1. */
double entropy_bin(double p);
/* Sum of pdf[i] * value[i] (vec_inner_product); equal lengths. */
double source_expectation(vec pdf, vec symbol_values);
/* Sum of pdf[i] * (value[i] - E)^2, E the expectation above; equal lengths. */
double source_variance(vec pdf, vec symbol_values);

/* New vector: the stationary distribution of P, taken as the normalized row
   sums of P^128 (seven squarings, no convergence test), which is where 128
   steps lead from the uniform distribution: accurate for chains that mix
   within 128 steps and for doubly stochastic ones, not the limit of a slower
   chain. A non-square P ends the process through zx_error. */
vec markov_marg_pdf(mat P);
/* Entropy rate in bits per symbol: -sum of pi_i P[j][i] log2 P[j][i] over
   P[j][i] > 0, pi = markov_marg_pdf(P). A non-square P ends the process. */
double entropy_markov(mat P);

/* New ivec of n counts of the symbols in 0 .. n - 1; others are ignored. */
ivec histogram(int n, ivec symbols);
/* New vec of n relative frequencies: 1 / length(symbols) per symbol in
   0 .. n - 1. Symbols outside still count in the length, so the result then
   sums to less than 1. An empty sequence gives zeros. */
vec histogram_normalized(int n, ivec symbols);
/* New n x n imat of transition counts: element (symbols[k], symbols[k - 1])
   counts the pair at k = 1 .. length - 1. A pair with a symbol outside
   0 .. n - 1 is ignored. */
imat histogram_cond(int n, ivec symbols);

/* 1 when |1 - sum of the elements| < tolerance (signs not looked at), else 0. */
int is_valid_pdf(vec pdf, double tolerance);
/* 1 when every column, 0 .. width - 1, sums to 1 within the tolerance as
   above, else 0; P need not be square. */
int is_valid_markov_matrix(mat P, double tolerance);

#ifdef __cplusplus
}
#endif

#endif
