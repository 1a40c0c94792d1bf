// Entropy, histograms and first-order Markov sources. Entropies accumulate
// -p ln p in double over the positive probabilities and convert to bits at
// the end. The stationary distribution squares the transition matrix seven
// times (P^128) and normalizes its row sums; P^128 times the all-ones vector
// is 128 steps of the chain from the uniform start, scaled by n. This unit
// also ships as a standalone object: it calls only public functions of the
// library.
#include "source/source_stats.h"

#include <cmath>
#include <numbers>

#include "containers/mat_arith.h"
#include "containers/mat_stats.h"
#include "containers/vec_arith.h"
#include "containers/vec_fill.h"
#include "containers/vec_stats.h"
#include "io/io.h"

namespace {

// Calls f(s) for every symbol s of the sequence that lies in 0 .. n - 1.
template <class F>
void for_each_symbol_in_range(int n, ivec symbols, F f)
{
  for (int k = 0, L = ivec_length(symbols); k < L; k++)
    if (symbols[k] >= 0 && symbols[k] < n) f(symbols[k]);
}

}  // namespace

extern "C" {

// NaN and non-positive elements add nothing.
double entropy(vec pdf)
{
  double s = 0;
  for (int i = 0, n = vec_length(pdf); i < n; i++)
    if (pdf[i] > 0) s -= pdf[i] * std::log(pdf[i]);
  return s / std::numbers::ln2;
}

double entropy_bin(double p)
{
  if (p <= 0 || p >= 1) return 0;
  const double inv_ln2 = 1.4426950408889634;
  return -p * std::log(p) * inv_ln2 + (p - 1) * std::log(1 - p) * inv_ln2;
}

double source_expectation(vec pdf, vec symbol_values) { return vec_inner_product(pdf, symbol_values); }

double source_variance(vec pdf, vec symbol_values)
{
  const double E = source_expectation(pdf, symbol_values);
  double s = 0;
  for (int i = 0, n = vec_length(symbol_values); i < n; i++) {
    const double d = symbol_values[i] - E;
    s += pdf[i] * d * d;
  }
  return s;
}

vec markov_marg_pdf(mat P)
{
  if (mat_height(P) != mat_width(P)) zx_error("Numbers of columns and rows don't match, return void vector");
  mat Q = mat_clone(P);
  for (int k = 0; k < 7; k++) {
    mat R = mat_new_mul(Q, Q);
    mat_delete(Q);
    Q = R;
  }
  vec pi = mat_rows_sum(Q);
  mat_delete(Q);
  vec_normalize(pi, 1);
  return pi;
}

double entropy_markov(mat P)
{
  const int n = mat_width(P);
  vec pi = markov_marg_pdf(P);
  double s = 0;
  for (int j = 0; j < n; j++) {
    const double *row = P[j];
    for (int i = 0; i < n; i++)
      if (row[i] > 0) s -= pi[i] * row[i] * std::log(row[i]);
  }
  vec_delete(pi);
  return s / std::numbers::ln2;
}

ivec histogram(int n, ivec symbols)
{
  ivec h = ivec_new_zeros(n);
  for_each_symbol_in_range(n, symbols, [h](int s) { h[s]++; });
  return h;
}

vec histogram_normalized(int n, ivec symbols)
{
  vec h = vec_new_zeros(n);
  const int L = ivec_length(symbols);
  if (L == 0) return h;
  const double w = 1.0 / L;
  for_each_symbol_in_range(n, symbols, [h, w](int s) { h[s] += w; });
  return h;
}

imat histogram_cond(int n, ivec symbols)
{
  imat h = imat_new_zeros(n, n);
  const auto in_range = [n](int s) { return s >= 0 && s < n; };
  for (int k = 1, L = ivec_length(symbols); k < L; k++)
    if (in_range(symbols[k]) && in_range(symbols[k - 1])) h[symbols[k]][symbols[k - 1]]++;
  return h;
}

int is_valid_pdf(vec pdf, double tolerance) { return std::fabs(1 - vec_sum(pdf)) < tolerance; }

int is_valid_markov_matrix(mat P, double tolerance)
{
  for (int j = 0, w = mat_width(P); j < w; j++)
    if (!(std::fabs(1 - mat_col_sum(P, j)) < tolerance)) return 0;
  return 1;
}

}  // extern "C"
