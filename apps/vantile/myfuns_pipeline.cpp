// The Vantile pipeline: scaling of extreme images, the spectral correlation
// map, its arrangement into shift layout, the normalization and the maximum.
#include "pipeline.hpp"

#include <cfloat>
#include <cmath>
#include <optional>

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

// Turns each pair of raw map rows into rows of the normalized map: raw row u
// is row i = (H-1-u) mod P of the shift layout, read backwards and circularly,
// A[i][j] = S[u][(W-1-j) mod Q], the cell that re_display_mat3, the quarter
// turn and the mirror put there.
class NormalizedRows final : public MapRows {
 public:
  NormalizedRows(mat X, mat Y)
      : X_(X), Y_(Y), h_(height_of(Y)), w_(width_of(Y)), p_(2 * h_ - 1), q_(2 * w_ - 1), a_(vec_new(q_))
  {
  }
  ~NormalizedRows() { vec_delete(a_); }
  NormalizedRows(const NormalizedRows &) = delete;
  NormalizedRows &operator=(const NormalizedRows &) = delete;

  void begin() override
  {
    N_ = new_mat<double>(p_, q_);
    coef_.emplace(X_, Y_);
  }
  // The normalized map, owned by the caller.
  mat result() const { return N_; }

  void rows(int u, const cplx *s, bool pair) override
  {
    arranged(u, s, [](const cplx &c) { return c.re; });
    if (pair) arranged(u + 1, s, [](const cplx &c) { return c.im; });
  }

 private:
  template <class Part>
  void arranged(int u, const cplx *s, Part part)
  {
    const int i = u <= h_ - 1 ? h_ - 1 - u : h_ - 1 - u + p_;
    double *a = a_;
    for (int j = 0; j < w_; j++) a[j] = part(s[w_ - 1 - j]);
    for (int j = w_; j < q_; j++) a[j] = part(s[w_ - 1 - j + q_]);
    coef_->row(i, a, N_[i]);
  }

  mat X_, Y_;
  int h_, w_, p_, q_;
  vec a_;
  mat N_ = nullptr;
  std::optional<CoefficientRows> coef_;
};

}  // namespace

mat normalized_map(mat X, mat Y)
{
  const int ex = scale_exponent(X), ey = scale_exponent(Y);
  mat Xs = ex ? scaled(X, ex) : X, Ys = ey ? scaled(Y, ey) : Y;
  mat N;
  if (!mat_is_void(X) && height_of(X) == height_of(Y) && width_of(X) == width_of(Y)) {
    NormalizedRows rows(Xs, Ys);
    correlation_rows(Xs, Ys, rows);
    N = rows.result();
  } else {
    // Outside the run's domain: the public steps with their warnings.
    mat S = fourier_xcorr_with_norm2(Xs, Ys);
    mat R = re_display_mat3(S);
    mat_delete(S);
    mat T = rot90ClockWise(R);
    mat_delete(R);
    mat A = flipVerticalAxis(T);
    mat_delete(T);
    N = norm_xcorr(A, Xs, Ys);
    mat_delete(A);
  }
  if (Xs != X) mat_delete(Xs);
  if (Ys != Y) mat_delete(Ys);
  return N;
}

double max_coefficient(mat N, int H, int W)
{
  // The search in kLanes interleaved lanes, each taking v whenever its max
  // <= v, then over the lanes: the same value as one search in row order,
  // since the cells it could take instead are equal up to the sign of zero.
  constexpr int kLanes = 8;
  double lane[kLanes] = {};
  const int Q = 2 * W - 1;
  for (int i = 0; i < 2 * H - 1; i++) {
    const double *r = N[i];
    int j = 0;
    for (; j + kLanes <= Q; j += kLanes)
      for (int k = 0; k < kLanes; k++) lane[k] = lane[k] <= r[j + k] ? r[j + k] : lane[k];
    for (; j < Q; j++) lane[0] = lane[0] <= r[j] ? r[j] : lane[0];
  }
  double m = 0.0;
  for (double v : lane)
    if (m <= v) m = v;
  // A -0.0 taken that way is no coefficient above 0: the result is 0.0.
  return m == 0 ? 0.0 : m;
}

}  // namespace vantile
