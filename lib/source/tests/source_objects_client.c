/* C11 client linked from the relocatable objects source_stats.o and
   source_gg.o ahead of libzx.a, so the source functions come from the objects
   and everything they call resolves in the archive. Exit status 0 when every
   check holds; each failing check is named on standard error. */
#include <math.h>
#include <stdio.h>

#include "zx.h"

static int failures = 0;

static void check(int ok, const char *what)
{
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    failures++;
  }
}

int main(void)
{
  const int seq[] = {0, 2, 2, 5};
  const double x3[] = {-1, 0, 1};
  vec u = vec_new_set(0.125, 8);
  mat P = mat_new(2, 2);
  ivec s = ivec_new(4);
  vec x = vec_new(3), g, pi, hn;
  ivec h;
  imat c;
  double a = 1, b = 2;
  int i;

  for (i = 0; i < 4; i++) s[i] = seq[i];
  for (i = 0; i < 3; i++) x[i] = x3[i];
  P[0][0] = 0.9;
  P[0][1] = 0.5;
  P[1][0] = 0.1;
  P[1][1] = 0.5;

  check(fabs(entropy(u) - 3) < 1e-15, "entropy of 8 equal probabilities is 3 bits");
  check(entropy_bin(0.5) == 1 && entropy_bin(1.5) == 0, "binary entropy");
  pi = markov_marg_pdf(P);
  check(vec_length(pi) == 2 && fabs(pi[0] - 5.0 / 6) < 1e-12 && fabs(pi[1] - 1.0 / 6) < 1e-12,
        "stationary distribution of the two-state chain");
  check(fabs(entropy_markov(P) - (5.0 / 6 * entropy_bin(0.1) + 1.0 / 6)) < 1e-12, "entropy rate");
  check(is_valid_markov_matrix(P, 1e-9) && is_valid_pdf(pi, 1e-12), "plausibility tests");
  h = histogram(3, s);
  hn = histogram_normalized(3, s);
  c = histogram_cond(3, s);
  check(h[0] == 1 && h[1] == 0 && h[2] == 2, "histogram");
  check(hn[0] == 0.25 && hn[1] == 0 && hn[2] == 0.5, "normalized histogram");
  check(c[2][0] == 1 && c[2][2] == 1 && imat_sum(c) == 2, "conditional histogram");

  g = source_pdf_GG(x, 1, 2);
  check(fabs(g[1] - 1 / (1 + 2 * exp(-1.0))) < 1e-15 && g[0] == g[2], "generalized Gaussian model");
  check(vec_distance_kullback_leibler(g, g) == 0, "divergence of a model from itself");
  source_estim_GG_from_histo(g, x, &a, &b);
  check(fabs(a - 1) < 1e-3 && fabs(b - 2) < 1e-3, "fit started at the exact parameters stays there");

  vec_delete(u);
  vec_delete(x);
  vec_delete(g);
  vec_delete(pi);
  vec_delete(hn);
  ivec_delete(s);
  ivec_delete(h);
  imat_delete(c);
  mat_delete(P);
  return failures != 0;
}
