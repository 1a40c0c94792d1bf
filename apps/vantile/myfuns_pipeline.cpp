// The Vantile pipeline: scaling of extreme images, the spectral correlation
// map, its arrangement into shift layout, the normalization and the maximum.
#include "pipeline.hpp"

#include <cfloat>
#include <cmath>

#include "myfuns_impl.hpp"

namespace vantile {
namespace {

// Images whose largest finite magnitude lies in [2^-400, 2^400) go through
// as they are: their squares summed over every pixel the driver accepts stay
// finite and normal. Outside that range the image is multiplied by the power
// of two that brings its largest magnitude into [1, 2). The coefficient does
// not change when an image is scaled, and scaling by a power of two is exact
// (values far below the largest may underflow, which is below the rounding of
// the result). Images holding a NaN or an infinity are left alone.
constexpr int kSafeExponent = 400;

// The exponent e with which m * 2^e is used; 0 leaves m untouched.
int scale_exponent(mat m)
{
  double big = 0;
  for (int i = 0, h = height_of(m), w = width_of(m); i < h; i++)
    for (int j = 0; j < w; j++) {
      const double a = std::fabs(m[i][j]);
      if (!(a <= DBL_MAX)) return 0;  // NaN or infinity
      if (a > big) big = a;
    }
  if (big == 0) return 0;
  const int e = std::ilogb(big);
  return e >= -kSafeExponent && e < kSafeExponent ? 0 : -e;
}

mat scaled(mat m, int e)
{
  return map_mat<double>(m, [e](double x) { return std::ldexp(x, e); });
}

}  // namespace

mat normalized_map(mat X, mat Y)
{
  const int ex = scale_exponent(X), ey = scale_exponent(Y);
  mat Xs = ex ? scaled(X, ex) : X, Ys = ey ? scaled(Y, ey) : Y;
  mat S = fourier_xcorr_with_norm2(Xs, Ys);
  mat R = re_display_mat3(S);
  mat_delete(S);
  mat T = rot90ClockWise(R);
  mat_delete(R);
  mat A = flipVerticalAxis(T);
  mat_delete(T);
  mat N = norm_xcorr(A, Xs, Ys);
  mat_delete(A);
  if (Xs != X) mat_delete(Xs);
  if (Ys != Y) mat_delete(Ys);
  return N;
}

double max_coefficient(mat N, int H, int W)
{
  double m = 0.0;
  for (int i = 0; i < 2 * H - 1; i++) {
    const double *r = N[i];
    for (int j = 0; j < 2 * W - 1; j++)
      if (m <= r[j]) m = r[j];
  }
  // A -0.0 taken that way is no coefficient above 0: the result is 0.0.
  return m == 0 ? 0.0 : m;
}

}  // namespace vantile
