// Spatial FIR filtering with mirrored taps at the borders.
#include "fourier/filter.h"

#include <cstdint>

#include "containers/alloc.hpp"

namespace zx::detail {
namespace {

// Source index of the tap at offset d from position x on a side of n values:
// x + d, else the mirrored x - d, clamped into 0..n-1 when that is outside too.
int tap_index(int x, int64_t d, int n)
{
  int64_t c = x + d;
  if (c < 0 || c >= n) c = x - d;
  if (c < 0) c = 0;
  if (c >= n) c = n - 1;
  return int(c);
}

// taps[i * n + x] = source index of tap i (offset i - anchor) for position x.
int *tap_table(int n, int taps, int anchor)
{
  int *t = new_vec<int>(n * taps, n * taps);
  for (int i = 0; i < taps; i++)
    for (int x = 0; x < n; x++) t[i * n + x] = tap_index(x, int64_t(i) - anchor, n);
  return t;
}

// Each output value sums its taps column offset by column offset, row offset
// by row offset within, into R itself; the loop over x is innermost, which
// does not change the order of any one sum.
mat filter_fir(mat m, mat f, int px, int py)
{
  const int h = height_of(m), w = width_of(m);
  const int fh = height_of(f), fw = fh ? width_of(f) : 0;
  mat R = mat_new_zeros(h, w);
  if (h == 0 || w == 0 || fh == 0 || fw == 0) return R;
  int *cols = tap_table(w, fw, px), *rows = tap_table(h, fh, py);
  for (int y = 0; y < h; y++) {
    double *r = R[y];
    for (int i = 0; i < fw; i++) {
      const int *ci = cols + i * w;
      for (int j = 0; j < fh; j++) {
        const double c = f[j][i], *src = m[rows[j * h + y]];
        for (int x = 0; x < w; x++) r[x] += c * src[ci[x]];
      }
    }
  }
  ivec_delete(cols);
  ivec_delete(rows);
  return R;
}

}  // namespace
}  // namespace zx::detail

extern "C" {

mat mat_filter_fir(mat m, mat f, int px, int py) { return zx::detail::filter_fir(m, f, px, py); }

}  // extern "C"
