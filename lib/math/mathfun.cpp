// Special functions. The decimal constants are the ones the results are
// defined by; they are used as written, not recomputed.
#include "math/mathfun.h"

#include <cmath>
#include <cstdint>

namespace zx::detail {

// C(n, k) = C(n-1, k-1) n / k, unwound from C(n-k, 0) = 1 upwards so that a
// large k cannot exhaust the stack; every division is exact. The product is
// formed in 64 bits, so no signed overflow occurs; results are exact while it
// fits in an int.
static int nchoosek_tmp(int n, int k)
{
  int c = 1;
  for (int j = 1; j <= k; j++) {
    int64_t p = static_cast<int64_t>(c) * (n - k + j) / j;
    c = static_cast<int>(static_cast<uint32_t>(p));
  }
  return c;
}

}  // namespace zx::detail

extern "C" {

double erfinv(double y)
{
  if (y < -1 || y > 1) return NAN;
  if (y == 0) return 0;
  if (y == 1) return INFINITY;
  if (y == -1) return -INFINITY;
  double s = y < 0 ? -1 : 1;
  y = std::fabs(y);
  double x;
  if (y <= 0.7) {
    double w = y * y;
    x = y * (((-0.140543331 * w + 0.914624893) * w - 1.645349621) * w + 0.886226899) /
        ((((0.012229801 * w - 0.329097515) * w + 1.442710462) * w - 2.118377725) * w + 1);
  } else {
    double z = std::sqrt(-std::log((1 - y) / 2));
    x = (((1.641345311 * z + 3.429567803) * z - 1.62490649) * z - 1.970840454) /
        ((1.6370678 * z + 3.5438892) * z + 1);
  }
  x = s * x;
  y = s * y;
  // Two Newton steps on erf(x) = y; 1.1283791670955126 is 2 / sqrt(pi).
  x = x - (std::erf(x) - y) / (1.1283791670955126 * std::exp(-x * x));
  x = x - (std::erf(x) - y) / (1.1283791670955126 * std::exp(-x * x));
  return x;
}

int nchoosek(int n, int k)
{
  if (k > n || k < 0) return 0;
  if (k > n / 2) k = n - k;
  return zx::detail::nchoosek_tmp(n, k);
}

double lognchoosek(int n, int k)
{
  if (k > n || k < 0) return 0.0;
  if (k > n / 2) k = n - k;
  double s = 0;
  for (int i = 1; i <= k; i++) s -= std::log(i);
  for (int i = n - k + 1; i <= n; i++) s += std::log(i);
  return s;
}

double log_sum(double a, double b)
{
  if (b > a) return b + std::log(std::exp(a - b) + 1);
  return a + std::log(std::exp(b - a) + 1);
}

double log_gamma(double x)
{
  double z = x + 6;
  double w = 1 / (z * z);
  double S = (((-0.000595238095238 * w + 0.000793650793651) * w - 0.002777777777778) * w + 0.083333333333333) / z;
  double L = (z - 0.5) * std::log(z) - z + 0.918938533204673 + S;
  L = L - std::log(z - 1);
  L = L - std::log(z - 2);
  L = L - std::log(z - 3);
  L = L - std::log(z - 4);
  L = L - std::log(z - 5);
  L = L - std::log(z - 6);
  return L;
}

double sigmoid(double x, double a) { return 1 / (1 + std::exp(-a * x)); }

double invsigmoid(double y, double a) { return -std::log(1 / y - 1) / a; }

}  // extern "C"
