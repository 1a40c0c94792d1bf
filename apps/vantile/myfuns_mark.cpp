// Subband marks: Gaussian mark matrices, multiplicative embedding into one
// band of a 2-D wavelet decomposition, band extraction and the circular
// correlation that detects the mark.
//
// Every band operation first turns (L, t) into a rectangle of rows and
// columns, then clips it to the matrices it reads; the part that falls
// outside is reported once and never read.
#include "myfuns.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Rows r0..r1-1 and columns c0..c1-1.
struct Rect {
  int r0, r1, c0, c1;
  int rows() const { return r1 - r0; }
  int cols() const { return c1 - c0; }
  bool empty() const { return r1 <= r0 || c1 <= c0; }
};

// lrint(n / 2^l): the side of the level-l approximation of a side n.
int level_side(int n, int l) { return static_cast<int>(std::lrint(n / std::pow(2.0, l))); }

// Band (L, t) with the row limits from the side h and the column limits from
// the side w. False (reported, naming fn) when t is not 1..4 or L is below 1.
bool band_rect(const char *fn, int L, int t, int h, int w, Rect *b)
{
  if (L < 1 || t < 1 || t > 4) {
    zx_warning("%s: no band of level %d and type %d (levels from 1, types 1 to 4)\n", fn, L, t);
    return false;
  }
  const int sh = level_side(h, L), sh1 = level_side(h, L - 1);
  const int sw = level_side(w, L), sw1 = level_side(w, L - 1);
  const bool top = t == 1 || t == 4, left = t == 3 || t == 4;
  *b = Rect{top ? 0 : sh, top ? sh : sh1, left ? 0 : sw, left ? sw : sw1};
  return true;
}

// b cut to rows below h and columns below w; reported (naming fn and what
// was too small) when anything is cut.
Rect clip(const char *fn, const char *what, Rect b, int h, int w)
{
  Rect c{b.r0, b.r1 < h ? b.r1 : h, b.c0, b.c1 < w ? b.c1 : w};
  if (c.r1 < c.r0) c.r1 = c.r0;
  if (c.c1 < c.c0) c.c1 = c.c0;
  if (c.r1 < b.r1 || c.c1 < b.c1)
    zx_warning("%s: rows %d..%d, columns %d..%d reach outside %s of %d x %d; only the part inside is used\n",
               fn, b.r0, b.r1 - 1, b.c0, b.c1 - 1, what, h, w);
  return c;
}

int min_int(int a, int b) { return a < b ? a : b; }

// The low-frequency block read by add_dwt_sb and get_vecLF_in_mat.
constexpr int kLowSide = 32;

// Lags are summed directly below this length and through transforms from it
// on: the direct sums cost about L^2 / 4 ns, the transforms some 10 L ns for a
// power of two and 30 L ns for other lengths (the chirp method), so both ways
// take a few microseconds around 128.
constexpr int kSpectralCorrMin = 128;

// r[j] = sum_k xc[k] * yy[k + j] for j < L, yy holding yc twice (2L values),
// each sum from k = 0 upward. Lags go kLanes at a time so the lanes, not the
// sums, run side by side.
void corr_direct(const double *xc, const double *yy, int L, double *r)
{
  constexpr int kLanes = 8;
  int j = 0;
  for (; j + kLanes <= L; j += kLanes) {
    double acc[kLanes] = {};
    for (int k = 0; k < L; k++) {
      const double a = xc[k], *y = yy + k + j;
      for (int q = 0; q < kLanes; q++) acc[q] += a * y[q];
    }
    for (int q = 0; q < kLanes; q++) r[j + q] = acc[q];
  }
  for (; j < L; j++) {
    double s = 0;
    for (int k = 0; k < L; k++) s += xc[k] * yy[k + j];
    r[j] = s;
  }
}

// The same sums through the spectra, r = idft(conj(X) Y) with X and Y the
// transforms of xc and yc, both taken from one transform Z of xc + i yc:
// X[f] = (Z[f] + conj(Z[-f])) / 2 and Y[f] = (Z[f] - conj(Z[-f])) / 2i.
void corr_spectral(const double *xc, const double *yc, int L, double *r)
{
  cvec z = cvec_new(L);
  for (int i = 0; i < L; i++) z[i] = zx_cplx(xc[i], yc[i]);
  cvec Z = zx_dft(z);
  for (int f = 0; f < L; f++) {
    const cplx a = Z[f], b = cconj(Z[f == 0 ? 0 : L - f]);
    const cplx X = cscale(cadd(a, b), 0.5), d = cscale(csub(a, b), 0.5);
    const cplx Y = zx_cplx(d.im, -d.re);  // d / i
    z[f] = cmul(cconj(X), Y);
  }
  vec p = zx_idft_real(z);
  std::memcpy(r, p, sizeof(double) * static_cast<size_t>(L));
  vec_delete(p);
  cvec_delete(z);
  cvec_delete(Z);
}

}  // namespace

extern "C" {

mat create_noise_flo(int rows, int cols)
{
  if (rows < 0 || cols < 0) {
    zx_warning("create_noise_flo: %d x %d is not a size; the mark is empty\n", rows, cols);
    rows = cols = 0;
  }
  mat m = mat_new(rows, cols);
  create_noise(m, cols, rows);
  const double m1 = mat_mean(m);
  double s3 = 0, s4 = 0;
  for (int i = 0; i < rows; i++)
    for (int j = 0; j < cols; j++) {
      const double d = m[i][j] - m1;
      s3 += std::pow(d, 3);
      s4 += std::pow(d, 4);
    }
  // n in double: rows * cols may not fit an int.
  const double n = static_cast<double>(rows) * cols, a = n - 1;
  const double skew = s3 / a, kurt = s4 / a;
  std::printf("mu=%f\t sigma^2=%f\t skew=%f\t kurt=%f\n", mat_mean(m), mat_variance(m), skew, kurt);
  std::printf("JB=%e\n", (n / 6) * (skew * skew + (kurt - 3) * (kurt - 3)) * 0.25);
  return m;
}

void create_noise(mat m, int cols, int rows)
{
  const int h = mat_height(m), w = mat_width(m);
  if (rows > h || cols > w)
    zx_warning("create_noise: %d x %d values do not fit a matrix of %d x %d; only the part inside is filled\n",
               rows, cols, h, w);
  rows = min_int(rows, h);
  cols = min_int(cols, w);
  for (int i = 0; i < rows; i++)
    for (int j = 0; j < cols; j++) m[i][j] = zx_randn();
}

mat add_dwt_sb(mat M, mat D, double alpha)
{
  mat R = mat_clone(D);
  Rect b = clip("add_dwt_sb", "the coefficients", Rect{0, kLowSide, 0, kLowSide}, mat_height(D), mat_width(D));
  b = clip("add_dwt_sb", "the mark", b, mat_height(M), mat_width(M));
  for (int i = b.r0; i < b.r1; i++)
    for (int j = b.c0; j < b.c1; j++) {
      const double c = D[i][j];
      R[i][j] = c + alpha * c * M[i][j];
    }
  return R;
}

mat add_dwt_sb_smooth_flo(mat M, mat D, mat A, int L, int t)
{
  static const char fn[] = "add_dwt_sb_smooth_flo";
  mat R = mat_clone(D);
  const int w = mat_width(D);
  Rect b;
  if (!band_rect(fn, L, t, w, w, &b)) return R;
  if (L >= mat_height(A) || t >= mat_width(A)) {
    zx_warning("%s: the strength table of %d x %d has no entry [%d][%d]; nothing is marked\n", fn,
               mat_height(A), mat_width(A), L, t);
    return R;
  }
  const double alpha = A[L][t];
  b = clip(fn, "the coefficients", b, mat_height(D), w);
  b = clip(fn, "the mark", b, mat_height(M), mat_width(M));
  const bool every = t == 4;  // the approximation is marked whatever its size
  for (int i = b.r0; i < b.r1; i++)
    for (int j = b.c0; j < b.c1; j++) {
      const double c = D[i][j], a = std::fabs(c);
      if (every || a < 1) R[i][j] = c + alpha * M[i][j] * a;
    }
  return R;
}

mat detect_dwt_sb_smooth(mat D, int L, int t, int bw, int bh)
{
  static const char fn[] = "detect_dwt_sb_smooth";
  if (bw < 0 || bh < 0) {
    zx_warning("%s: %d x %d is not a size; the band is empty\n", fn, bh, bw);
    bw = bh = 0;
  }
  mat R = mat_new_zeros(bh, bw);
  Rect b;
  if (!band_rect(fn, L, t, mat_height(D), mat_width(D), &b)) return R;
  b = clip(fn, "the coefficients", b, mat_height(D), mat_width(D));
  // The band's cell (i, j) lands at (i - r0, j - c0) of the bh x bw result.
  if (b.rows() > bh || b.cols() > bw)
    zx_warning("%s: the band of %d x %d does not fit %d x %d; it is cut\n", fn, b.rows(), b.cols(), bh, bw);
  const int rows = min_int(b.rows(), bh), cols = min_int(b.cols(), bw);
  for (int i = 0; i < rows; i++)
    std::memcpy(R[i], D[b.r0 + i] + b.c0, sizeof(double) * static_cast<size_t>(cols));
  return R;
}

vec get_vec_in_mat(mat D, int L, int t)
{
  static const char fn[] = "get_vec_in_mat";
  const int w = mat_width(D);
  Rect b;
  if (!band_rect(fn, L, t, w, w, &b)) return vec_new(0);
  if (b.empty()) return vec_new(0);
  const Rect in = clip(fn, "the coefficients", b, mat_height(D), w);
  const int cols = b.cols();
  vec v = vec_new(b.rows() * cols);
  for (int i = 0; i < b.rows(); i++) {
    double *dst = v + i * cols;
    const int r = b.r0 + i, inside = r < in.r1 ? in.cols() : 0;
    if (inside > 0) std::memcpy(dst, D[r] + b.c0, sizeof(double) * static_cast<size_t>(inside));
    for (int j = inside; j < cols; j++) dst[j] = 0.0;
  }
  return v;
}

vec get_vecLF_in_mat(mat D)
{
  const Rect in = clip("get_vecLF_in_mat", "the coefficients", Rect{0, kLowSide, 0, kLowSide}, mat_height(D),
                       mat_width(D));
  vec v = vec_new(kLowSide * kLowSide);
  for (int i = 0; i < kLowSide; i++) {
    double *dst = v + kLowSide * i;
    const int inside = i < in.r1 ? in.cols() : 0;
    if (inside > 0) std::memcpy(dst, D[i], sizeof(double) * static_cast<size_t>(inside));
    for (int j = inside; j < kLowSide; j++) dst[j] = 0.0;
  }
  return v;
}

vec get_1d_sb(mat m) { return mat_to_vec(m); }

mat reshape_sb(mat m, int N)
{
  const int h = mat_height(m), w = mat_width(m);
  std::printf("Expanding the images to size from %dx%d to %dx%d ...\n", h, w, N, N);
  if (N < 0) {
    zx_warning("reshape_sb: a side of %d; the result is empty\n", N);
    N = 0;
  }
  mat R = mat_new_zeros(N, N);
  const int c = N / 2, h2 = h / 2, w2 = w / 2;
  const int top = c - h2, left = c - w2;  // where m's (0, 0) lands; negative when m is larger
  const int i0 = top < 0 ? 0 : top, i1 = min_int(c + h2, N);
  const int j0 = left < 0 ? 0 : left, j1 = min_int(c + w2, N);
  for (int i = i0; i < i1; i++)
    if (j1 > j0) std::memcpy(R[i] + j0, m[i - top] + (j0 - left), sizeof(double) * static_cast<size_t>(j1 - j0));
  return R;
}

vec xcorrvec(vec x, vec y)
{
  const int L = vec_length(x);
  if (vec_length(y) < L) {
    zx_warning("xcorrvec: y has %d elements, fewer than the %d of x; the result is empty\n", vec_length(y), L);
    return vec_new(0);
  }
  vec r = vec_new(2 * L);
  if (L == 0) return r;
  const double mx = vec_mean(x), my = vec_mean(y);
  // xc and yy[0..L-1] centred; yy repeats yc so that a lag needs no modulo.
  vec xc = vec_new(L), yy = vec_new(2 * L);
  double sx = 0, sy = 0;
  for (int i = 0; i < L; i++) {
    xc[i] = x[i] - mx;
    yy[i] = yy[L + i] = y[i] - my;
    sy += yy[i] * yy[i];
    sx += xc[i] * xc[i];
  }
  if (L < kSpectralCorrMin)
    corr_direct(xc, yy, L, r);
  else
    corr_spectral(xc, yy, L, r);
  // A constant x or y makes the norm 0 and every lag non-finite.
  const double norm = std::sqrt(sy * sx);
  for (int j = 0; j < L; j++) r[L + j] = r[j] = r[j] / norm;
  vec_delete(xc);
  vec_delete(yy);
  return r;
}

}  // extern "C"
