// Window sums and normalized correlation coefficients.
//
// The window of map cell (i, j) covers rows i-H+1..i and columns j-W+1..j of
// the H x W image Y, pixels outside counting as zero. Its sum is what running
// sums down the columns and then along the rows of Y zero-padded to
// (3H-1) x (3W-1) give; the padding only adds exact zeros, so the same sums
// come from prefix sums of Y itself: column prefix sums in an H x W table,
// then, per map row, a band of W columns summed along the row. Nothing of the
// padded size is built, and the normalization consumes the window sums row by
// row without storing them.
#include "myfuns.h"

#include <cmath>
#include <cstdio>

#include "myfuns_impl.hpp"
#include "pipeline.hpp"

namespace vantile {

// Column prefix sums of Y, or of Y squared element by element.
WindowSums::WindowSums(mat Y, bool squared) : h_(height_of(Y)), w_(width_of(Y)), pc_(new_mat<double>(h_, w_))
{
  for (int k = 0; k < h_; k++) {
    const double *y = Y[k];
    double *p = pc_[k];
    const double *above = k > 0 ? pc_[k - 1] : nullptr;
    for (int c = 0; c < w_; c++) {
      const double v = squared ? y[c] * y[c] : y[c];
      // The first sum adds to a zero of the padding, which turns -0.0 into 0.0.
      p[c] = above ? above[c] + v : 0.0 + v;
    }
  }
}

WindowSums::~WindowSums() { mat_delete(pc_); }

void WindowSums::row(int i, double *band, double *out) const
{
  // Band of rows i-H+1..i: the prefix at the band's last row (the total past
  // the image) minus the prefix above its first row.
  const double *last = pc_[i < h_ ? i : h_ - 1];
  if (i < h_) {
    for (int c = 0; c < w_; c++) band[c] = last[c];
  } else {
    const double *before = pc_[i - h_];
    for (int c = 0; c < w_; c++) band[c] = last[c] - before[c];
  }
  for (int c = 1; c < w_; c++) band[c] += band[c - 1];
  // Columns j-W+1..j of the band: a prefix, or the total minus a prefix.
  for (int j = 0; j < w_; j++) out[j] = band[j];
  const double total = band[w_ - 1];
  for (int j = w_; j < 2 * w_ - 1; j++) out[j] = total - band[j - w_];
}

namespace {

// Spread of X about the mean of all of X: the sum of (x - mean)^2 over the
// first n elements of X in row-major order.
double spread(mat X, int n)
{
  vec xv = mat_to_vec(X);
  const double m = vec_mean(xv);
  double sxx = 0;
  for (int k = 0; k < n; k++) {
    const double d = xv[k] - m;
    sxx += d * d;
  }
  vec_delete(xv);
  return sxx;
}

double total(mat X, int H, int W)
{
  double T = 0;
  for (int r = 0; r < H; r++)
    for (int c = 0; c < W; c++) T += X[r][c];
  return T;
}

}  // namespace

CoefficientRows::CoefficientRows(mat X, mat Y)
    : q_(2 * width_of(Y) - 1),
      N_(static_cast<double>(height_of(Y)) * width_of(Y)),
      n1_(N_ - 1),
      T_(total(X, height_of(Y), width_of(Y))),
      sx_(std::sqrt(spread(X, height_of(Y) * width_of(Y)) / n1_)),
      sums1_(Y, false),
      sums2_(Y, true),
      band_(vec_new(width_of(Y))),
      s1_(vec_new(q_)),
      s2_(vec_new(q_))
{
}

CoefficientRows::~CoefficientRows()
{
  vec_delete(band_);
  vec_delete(s1_);
  vec_delete(s2_);
}

void CoefficientRows::row(int i, const double *a, double *out)
{
  sums1_.row(i, band_, s1_);
  sums2_.row(i, band_, s2_);
  const double N = N_, n1 = n1_, T = T_, sx = sx_;
  const double *s1 = s1_, *s2 = s2_;
  for (int j = 0; j < q_; j++) {
    const double l1 = s1[j];
    const double den = std::sqrt((s2[j] - l1 * l1 / N) / n1) * sx;
    const double num = (a[j] - T * l1 / N) / n1;
    // A flat window or a flat X has no correlation: 0.0. A NaN denominator
    // is not zero and its quotient (NaN) is kept. The quotient is formed
    // for every cell so the loop runs as a plain vector loop.
    const double q = num / den;
    out[j] = den != 0 ? q : 0.0;
  }
}

}  // namespace vantile

using namespace vantile;

extern "C" {

mat local_sum(mat Y)
{
  const int H = height_of(Y), W = width_of(Y), P = 2 * H - 1, Q = 2 * W - 1;
  if (mat_is_void(Y)) return mat_new(0, 0);  // no pixel, no shift
  WindowSums sums(Y, false);
  mat r = new_mat<double>(P, Q);
  vec band = vec_new(W);
  for (int i = 0; i < P; i++) sums.row(i, band, r[i]);
  vec_delete(band);
  return r;
}

mat norm_xcorr(mat A, mat X, mat Y)
{
  const int H = height_of(Y), W = width_of(Y), P = 2 * H - 1, Q = 2 * W - 1;
  if (mat_is_void(Y)) return mat_new(0, 0);  // no pixel, no shift
  if (!same_extent("norm_xcorr", Y, X)) return mat_new_zeros(P, Q);
  if (height_of(A) < P || width_of(A) < Q) {
    zx_warning("norm_xcorr: the map (%d x %d) is smaller than %d x %d; the result is 0\n", height_of(A),
               width_of(A), P, Q);
    return mat_new_zeros(P, Q);
  }

  CoefficientRows coef(X, Y);
  mat R = new_mat<double>(P, Q);
  for (int i = 0; i < P; i++) coef.row(i, A[i], R[i]);
  return R;
}

mat get_matrix_xc_norm(int a, int b, mat X, mat Y, int w, int h)
{
  if (h != height_of(X) || w != width_of(X)) {
    zx_warning("get_matrix_xc_norm: sizes %d x %d differ from the image's %d x %d; using the image's\n", h, w,
               height_of(X), width_of(X));
    h = height_of(X);
    w = width_of(X);
  }
  mat R;
  if (mat_is_void(X)) {
    R = mat_new(0, 0);
  } else {
    mat raw = fourier_xcorr_with_norm(X, Y);
    mat M = re_display_mat(raw);
    mat_delete(raw);
    // M without its first row and first column.
    mat V = gather(M, 2 * h - 1, 2 * w - 1, [](int i) { return i + 1; }, [](int j) { return j + 1; });
    mat_delete(M);
    R = norm_xcorr(V, X, Y);
    mat_delete(V);
  }
  std::printf("Sb (by Orwick) (%d %d) : %lf\n", a, b, mat_max(R));
  return R;
}

}  // extern "C"
