// The Vantile run after loading: from two images to the normalized map and
// its largest coefficient, and the pieces of it that the support functions
// share.
#pragma once

#include "myfuns.h"

namespace vantile {

// The normalized (2H-1) x (2W-1) map of X and Y in shift layout, owned by the
// caller: the spectral correlation map, arranged by re_display_mat3, a
// clockwise quarter turn and a left-right mirror, then normalized by
// norm_xcorr (the same values, computed without the intermediate maps). An
// image whose largest finite magnitude is far from 1 is first scaled by a
// power of two (exact), so its sums of squares neither overflow nor underflow.
mat normalized_map(mat X, mat Y);
// Largest cell of the first 2H-1 rows and 2W-1 columns of N, the search
// starting from 0.0 and taking a cell v whenever max <= v (NaN never wins);
// a maximum of -0.0 is returned as 0.0.
double max_coefficient(mat N, int H, int W);

// Receives the rows of the raw circular map S of fourier_xcorr_with_norm2:
// the real parts of s[0..Q-1] are row u, and when `pair` is set the
// imaginary parts are row u+1. Rows come in order, u = 0, 2, 4, ... begin()
// comes first, once the image spectra are released, so storage taken there
// does not add to theirs.
class MapRows {
 public:
  virtual void begin() = 0;
  virtual void rows(int u, const cplx *s, bool pair) = 0;

 protected:
  ~MapRows() = default;
};
// The raw map of two H x W images (H, W >= 1, Y at least as large as X)
// row pair by row pair, the values of fourier_xcorr_with_norm2 bit for bit.
void correlation_rows(mat X, mat Y, MapRows &out);

// Sums of the windows of the map cells over an H x W image (or its squares)
// from column prefix sums, a row of the map at a time.
class WindowSums {
 public:
  WindowSums(mat Y, bool squared);
  ~WindowSums();
  WindowSums(const WindowSums &) = delete;
  WindowSums &operator=(const WindowSums &) = delete;
  // The 2W-1 window sums of map row i into out; band is W doubles of scratch.
  void row(int i, double *band, double *out) const;
  // The column sums of the band of rows of map row i into band (W doubles),
  // before the running sum along the row.
  void band(int i, double *band) const;

 private:
  int h_, w_;
  mat pc_;
};

// The coefficients of norm_xcorr, a map row at a time: X and Y of H x W
// (H, W >= 1), a the 2W-1 cells of row i of the arranged map.
class CoefficientRows {
 public:
  CoefficientRows(mat X, mat Y);
  ~CoefficientRows();
  CoefficientRows(const CoefficientRows &) = delete;
  CoefficientRows &operator=(const CoefficientRows &) = delete;
  void row(int i, const double *a, double *out);

 private:
  int w_;
  double inv_n_, T_, sx_;
  WindowSums sums1_, sums2_;
  vec b1_, b2_;
};

}  // namespace vantile
