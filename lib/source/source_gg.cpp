// Generalized Gaussian source model and its fit to a histogram. The fit is a
// gradient descent on the divergence D(alpha, beta) between the histogram and
// the model, with forward-difference gradients (step 1e-10) and step factors
// of a tenth of the starting values, halved after each of five passes; a pass
// ends at the first step that lowers D by no more than 1e-7, and that step is
// kept. Every evaluation of D builds and releases its own model vector. This
// unit also ships as a standalone object: it calls only public functions of
// the library.
#include "source/source_gg.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "containers/vec_stats.h"

namespace {

// Unnormalized model weight of the symbol value x.
double GenGaussian(double alpha, double beta, double x) { return std::exp(-std::pow(std::fabs(x) / alpha, beta)); }

double divergence_from_model(vec h, vec x, double alpha, double beta)
{
  vec model = source_pdf_GG(x, alpha, beta);
  const double d = vec_distance_kullback_leibler(h, model);
  vec_delete(model);
  return d;
}

}  // namespace

extern "C" {

vec source_pdf_GG(vec x, double alpha, double beta)
{
  const int n = vec_length(x);
  vec p = vec_new(n);
  for (int i = 0; i < n; i++) p[i] = GenGaussian(alpha, beta, x[i]);
  vec_normalize(p, 1);
  return p;
}

void source_estim_GG_from_histo(vec h, vec x, double *alpha, double *beta)
{
  const double delta = 1e-10, min_gain = 1e-7;
  double a = *alpha, b = *beta;
  double step_a = a / 10, step_b = b / 10;
  double cur = divergence_from_model(h, x, a, b);
  for (int pass = 0; pass < 5; pass++) {
    double prev;
    do {
      // Both differences at the same point; the new alpha does not enter g_b.
      const double g_a = (divergence_from_model(h, x, a + delta, b) - cur) / delta;
      const double g_b = (divergence_from_model(h, x, a, b + delta) - cur) / delta;
      a -= g_a * step_a;
      b -= g_b * step_b;
      prev = cur;
      cur = divergence_from_model(h, x, a, b);
    } while (prev > cur + min_gain);  // false once D is NaN, so the loop ends
    step_a /= 2;
    step_b /= 2;
  }
  *alpha = a;
  *beta = b;
}

double vec_distance_kullback_leibler(vec p, vec q)
{
  double s = 0;
  for (int i = 0, n = vec_length(p); i < n; i++) {
    if (p[i] <= 0) continue;  // NaN goes on and propagates
    const double qi = q[i] < DBL_MIN ? DBL_MIN : q[i];
    const double r = p[i] / qi;
    // The ratio keeps full precision where p and q are close; it overflows
    // only for p[i] above about 4, where the difference of logs is exact enough.
    s += p[i] * (std::isinf(r) ? std::log(p[i]) - std::log(qi) : std::log(r));
  }
  return s / std::numbers::ln2;
}

}  // extern "C"
