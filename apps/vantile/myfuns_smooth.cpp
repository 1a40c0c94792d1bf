// Gaussian smoothing and the conversions between grey levels and luminance.
//
// The smoothing kernel is size x size with the offsets lo..lo+size-1 from
// lo = (1-size)/2 (rounded toward zero) along both sides, normalised to sum
// to 1 and anchored at kernel row 2, column 2 whatever the size. For size 5
// the anchor is the centre; for an even size the offsets run one further on
// the positive side (size 4: -1..2), so every element of the kernel has a
// value. The borders are those of mat_filter_fir: mirrored taps.
#include "myfuns.h"

#include <cmath>

namespace {

// Kernel row and column that lie on the output pixel.
constexpr int kAnchor = 2;

// New h x w matrix with R[i][j] = f(m[i][j]).
template <class F>
mat map_elements(mat m, F f)
{
  const int h = mat_height(m), w = mat_width(m);
  mat r = mat_new(h, w);
  for (int i = 0; i < h; i++) {
    const double *src = m[i];
    double *dst = r[i];
    for (int j = 0; j < w; j++) dst[j] = f(src[j]);
  }
  return r;
}

}  // namespace

extern "C" {

mat gauss_filtering(mat m, int size, double sigma)
{
  if (size < 1) {
    zx_warning("gauss_filtering: a kernel of size %d smooths nothing; the image is copied\n", size);
    return mat_clone(m);
  }
  const int lo = (1 - size) / 2;
  const double two_var = 2 * sigma * sigma;
  mat g = mat_new(size, size);
  for (int r = 0; r < size; r++)
    for (int c = 0; c < size; c++) {
      const double dx = c + lo, dy = r + lo;
      g[r][c] = std::exp(-(dx * dx + dy * dy) / two_var);
    }
  const double sum = mat_sum(g);
  mat kernel = map_elements(g, [sum](double v) { return v / sum; });
  mat out = mat_filter_fir(m, kernel, kAnchor, kAnchor);
  mat_delete(g);
  mat_delete(kernel);
  return out;
}

mat gl_2_lum(mat m)
{
  return map_elements(m, [](double g) { return 69.3 * std::pow(g / 255, 2) + 0.7; });
}

mat lum_2_gl(mat m)
{
  return map_elements(m, [](double l) { return 255 * std::pow((l - 0.7) / 69.3, 0.5); });
}

}  // extern "C"
