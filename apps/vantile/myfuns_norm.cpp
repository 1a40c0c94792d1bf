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

void WindowSums::band(int i, double *band) const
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
}

void WindowSums::row(int i, double *band, double *out) const
{
  this->band(i, band);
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

// The coefficient (A - T*S1/N) / (sqrt(S2 - S1*S1/N) * sqrt(sxx)): the sample
// divisors N-1 of the numerator and of both spreads cancel. With one pixel
// (N = 1) they are 0/0, and every coefficient is NaN.
CoefficientRows::CoefficientRows(mat X, mat Y)
    : w_(width_of(Y)),
      inv_n_(1.0 / (static_cast<double>(height_of(Y)) * w_)),
      T_(total(X, height_of(Y), w_)),
      sx_(height_of(Y) * w_ == 1 ? NAN : std::sqrt(spread(X, height_of(Y) * w_))),
      sums1_(Y, false),
      sums2_(Y, true),
      b1_(vec_new(w_)),
      b2_(vec_new(w_))
{
}

CoefficientRows::~CoefficientRows()
{
  vec_delete(b1_);
  vec_delete(b2_);
}

namespace {

// One cell. A flat window or a flat X has no correlation: 0.0. A NaN
// denominator (rounding can make S2 - S1*S1/N negative) is not zero and its
// quotient (NaN) is kept. The quotient is formed for every cell so the loops
// run as plain vector loops.
inline double coefficient(double a, double l1, double l2, double inv_n, double T, double sx)
{
  const double c = l1 * inv_n;
  const double den = std::sqrt(l2 - l1 * c) * sx;
  const double q = (a - T * c) / den;
  return den != 0 ? q : 0.0;
}

// The 2W-1 cells of a row from its band prefixes b1, b2 (W each): window j
// is a prefix for j < W, else the total minus a prefix.
inline void cells(const double *a, const double *b1, const double *b2, int w, double inv_n, double T, double sx,
                  double *out)
{
  const double t1 = b1[w - 1], t2 = b2[w - 1];
  for (int j = 0; j < w; j++) out[j] = coefficient(a[j], b1[j], b2[j], inv_n, T, sx);
  for (int j = w; j < 2 * w - 1; j++) out[j] = coefficient(a[j], t1 - b1[j - w], t2 - b2[j - w], inv_n, T, sx);
}

// The same loops in 256-bit vectors where the processor has them: square
// roots and divisions are correctly rounded at every width, so the cells are
// the same bit for bit.
[[gnu::target("avx2")]] void cells_avx2(const double *a, const double *b1, const double *b2, int w, double inv_n,
                                        double T, double sx, double *out)
{
  cells(a, b1, b2, w, inv_n, T, sx, out);
}

}  // namespace

void CoefficientRows::row(int i, const double *a, double *out)
{
  // The window sums of WindowSums::row for both tables, the two running sums
  // side by side.
  double *b1 = b1_, *b2 = b2_;
  sums1_.band(i, b1);
  sums2_.band(i, b2);
  const int w = w_;
  for (int c = 1; c < w; c++) {
    b1[c] += b1[c - 1];
    b2[c] += b2[c - 1];
  }
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide)
    cells_avx2(a, b1, b2, w, inv_n_, T_, sx_, out);
  else
    cells(a, b1, b2, w, inv_n_, T_, sx_, out);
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
