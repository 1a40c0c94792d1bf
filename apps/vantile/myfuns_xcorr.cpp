// Spectral cross-correlation of two images and the rearrangements of its map.
//
// Two-dimensional transforms run the library's 1-D transforms over every row,
// then every column (forward unscaled with e^(-2 pi i (ku/h + lv/w)), inverse
// divided by h*w). Rows that are entirely zero transform to zero and are not
// sent through the 1-D transform; columns go through in blocks, gathered from
// a few cache lines per row at a time.
//
// The correlation map of two real images uses the symmetries of real data:
// one complex transform of two rows of an image, r + i r', gives the spectra
// of both rows, only the columns 0..W-1 of the Q = 2W-1 spectral columns are
// needed (the rest are conjugates), and the real result lets two rows share
// one inverse transform. Rows are paired within one image only: the rounding
// error of a packed transform scales with the larger of its two parts, and X
// and Y may differ in scale by any factor. Every cell is the same sum up to
// rounding; the work is about 2H+3W 1-D transforms, where transforming both
// padded images and the product in full takes 3(P+Q), about 6(H+W). Each
// block of spectral columns goes from the two row spectra through the product
// to its inverse in one go, so only the row spectra (H rows each) and the
// product's half spectrum are ever stored, and the rows of the map go to a
// consumer pair by pair (the stored map, or the normalized map of a run).
#include "myfuns.h"

#include <cstring>

#include <fftw3.h>

#include "myfuns_impl.hpp"
#include "pipeline.hpp"

namespace vantile {
namespace {

using Transform = cvec (*)(cvec);

inline bool is_zero(double x) { return x == 0; }
inline bool is_zero(cplx x) { return x.re == 0 && x.im == 0; }
inline cplx as_cplx(double x) { return zx_cplx(x, 0); }
inline cplx as_cplx(cplx x) { return x; }

// Transforms, in place, columns 0..ncols-1 of the h-row matrix c.
void column_pass(cmat c, int h, int ncols, Transform f)
{
  constexpr int kBlock = 8;  // two cache lines of each row per gather
  cvec col[kBlock], out[kBlock];
  for (int b = 0; b < kBlock; b++) col[b] = cvec_new(h);
  for (int j0 = 0; j0 < ncols; j0 += kBlock) {
    const int nb = ncols - j0 < kBlock ? ncols - j0 : kBlock;
    for (int i = 0; i < h; i++) {
      const cplx *r = c[i] + j0;
      for (int b = 0; b < nb; b++) col[b][i] = r[b];
    }
    for (int b = 0; b < nb; b++) out[b] = f(col[b]);
    for (int i = 0; i < h; i++) {
      cplx *r = c[i] + j0;
      for (int b = 0; b < nb; b++) r[b] = out[b][i];
    }
    for (int b = 0; b < nb; b++) cvec_delete(out[b]);
  }
  for (int b = 0; b < kBlock; b++) cvec_delete(col[b]);
}

// P x Q transform of the h x w matrix m zero-padded to P x Q (P >= h, Q >= w).
template <class T>
cmat transform_2d(T *const *m, int h, int w, int P, int Q, Transform f)
{
  cmat c = new_mat<cplx>(P, Q);
  cvec row = cvec_new(Q);
  for (int i = 0; i < P; i++) {
    cplx *dst = c[i];
    bool zero = true;
    if (i < h) {
      const T *src = m[i];
      for (int j = 0; j < w; j++) zero = zero && is_zero(src[j]);
      if (!zero) {
        for (int j = 0; j < w; j++) row[j] = as_cplx(src[j]);
        for (int j = w; j < Q; j++) row[j] = cplx_0;
        cvec t = f(row);
        std::memcpy(static_cast<void *>(dst), t, sizeof(cplx) * static_cast<size_t>(Q));
        cvec_delete(t);
      }
    }
    if (zero)
      for (int j = 0; j < Q; j++) dst[j] = cplx_0;
  }
  cvec_delete(row);
  column_pass(c, P, Q, f);
  return c;
}

// Row spectra, columns 0..W-1, of the h x w image m zero-padded to Q columns
// (Q = z's length): an h x w matrix (the padding rows would be zero). Rows i
// and i+1 share one transform: with F = dft(r + i r'),
// dft(r)[l] = (F[l] + conj F[-l]) / 2 and dft(r')[l] = (F[l] - conj F[-l]) / 2i.
// A last row without a partner is transformed alone.
cmat row_spectra(mat m, int h, int w, cvec z)
{
  const int Q = cvec_length(z);
  cmat f = new_mat<cplx>(h, w);
  for (int i = 0; i < h; i += 2) {
    const double *x = m[i], *y = i + 1 < h ? m[i + 1] : nullptr;
    for (int b = 0; b < w; b++) z[b] = zx_cplx(x[b], y ? y[b] : 0.0);
    for (int b = w; b < Q; b++) z[b] = cplx_0;
    cvec F = zx_dft(z);
    cplx *rx = f[i];
    if (!y) {
      std::memcpy(static_cast<void *>(rx), F, sizeof(cplx) * static_cast<size_t>(w));
    } else {
      cplx *ry = f[i + 1];
      for (int l = 0; l < w; l++) {
        const cplx a = F[l], c = F[l == 0 ? 0 : Q - l];
        rx[l] = zx_cplx(0.5 * (a.re + c.re), 0.5 * (a.im - c.im));
        ry[l] = zx_cplx(0.5 * (a.im + c.im), 0.5 * (c.re - a.re));
      }
    }
    cvec_delete(F);
  }
  return f;
}

// Spectrum of the circular map over columns 0..W-1 (the rest are conjugates):
// for each column l, idft_P(dft_P(fx[.][l]) * conj dft_P(fy[.][l])), the
// columns of the two h-row spectra zero-padded to P rows. Columns go through
// in blocks, gathered from a few cache lines per row at a time, and each
// block goes from the row spectra to the product's inverse before the next.
cmat cross_columns(cmat fx, cmat fy, int h, int w, int P)
{
  constexpr int kBlock = 8;  // two cache lines of each row per gather
  cmat g = new_mat<cplx>(P, w);
  cvec cx[kBlock], cy[kBlock];
  for (int b = 0; b < kBlock; b++) {
    cx[b] = cvec_new(P);
    cy[b] = cvec_new(P);
    for (int i = h; i < P; i++) cx[b][i] = cy[b][i] = cplx_0;
  }
  for (int j0 = 0; j0 < w; j0 += kBlock) {
    const int nb = w - j0 < kBlock ? w - j0 : kBlock;
    for (int i = 0; i < h; i++) {
      const cplx *x = fx[i] + j0, *y = fy[i] + j0;
      for (int b = 0; b < nb; b++) {
        cx[b][i] = x[b];
        cy[b][i] = y[b];
      }
    }
    cvec out[kBlock];
    for (int b = 0; b < nb; b++) {
      cvec dx = zx_dft(cx[b]), dy = zx_dft(cy[b]);
      for (int i = 0; i < P; i++) dx[i] = cmul(dx[i], cconj(dy[i]));
      out[b] = zx_idft(dx);
      cvec_delete(dx);
      cvec_delete(dy);
    }
    for (int i = 0; i < P; i++) {
      cplx *r = g[i] + j0;
      for (int b = 0; b < nb; b++) r[b] = out[b][i];
    }
    for (int b = 0; b < nb; b++) cvec_delete(out[b]);
  }
  for (int b = 0; b < kBlock; b++) {
    cvec_delete(cx[b]);
    cvec_delete(cy[b]);
  }
  return g;
}

// Writes the rows of the raw map into a new P x Q matrix.
class StoreRows final : public MapRows {
 public:
  StoreRows(int p, int q) : p_(p), q_(q) {}
  void begin() override { S_ = new_mat<double>(p_, q_); }
  void rows(int u, const cplx *s, bool pair) override
  {
    double *s1 = S_[u];
    for (int v = 0; v < q_; v++) s1[v] = s[v].re;
    if (pair) {
      double *s2 = S_[u + 1];
      for (int v = 0; v < q_; v++) s2[v] = s[v].im;
    }
  }

  mat result() const { return S_; }

 private:
  int p_, q_;
  mat S_ = nullptr;
};

mat real_parts(cmat c)
{
  return map_mat<double>(c, [](cplx x) { return x.re; });
}

mat inverse_2d(cmat c, Transform f)
{
  cmat t = transform_2d(c, height_of(c), width_of(c), height_of(c), width_of(c), f);
  mat r = real_parts(t);
  cmat_delete(t);
  return r;
}

// Quadrant swap as a circular shift by h/2 rows and w/2 columns: the exchange
// of opposite quadrants for even sides, and still a permutation for odd ones.
template <class T>
T **quadrant_swap(T *const *m)
{
  const int h = height_of(m), w = width_of(m), h2 = h / 2, w2 = w / 2;
  return gather(m, h, w, [=](int i) { return i >= h2 ? i - h2 : i - h2 + h; },
                [=](int j) { return j >= w2 ? j - w2 : j - w2 + w; });
}

}  // namespace

void correlation_rows(mat X, mat Y, MapRows &out)
{
  const int H = height_of(X), W = width_of(X), P = 2 * H - 1, Q = 2 * W - 1;
  cvec z = cvec_new(Q);
  cmat fx = row_spectra(X, H, W, z), fy = row_spectra(Y, H, W, z);
  cmat g = cross_columns(fx, fy, H, W, P);
  cmat_delete(fx);
  cmat_delete(fy);
  out.begin();

  // After the column pass each row u is the row spectrum of a real row, so
  // G[u][Q-l] = conj G[u][l]; rows u and u+1 go through one inverse transform
  // as G[u] + i G[u+1], whose real and imaginary parts are the two map rows.
  for (int u = 0; u < P; u += 2) {
    const cplx *g1 = g[u], *g2 = u + 1 < P ? g[u + 1] : nullptr;
    for (int l = 0; l < W; l++) {
      const cplx a = g1[l], b = g2 ? g2[l] : cplx_0;
      z[l] = zx_cplx(a.re - b.im, a.im + b.re);
      if (l > 0) z[Q - l] = zx_cplx(a.re + b.im, b.re - a.im);
    }
    cvec s = zx_idft(z);
    out.rows(u, s, g2 != nullptr);
    cvec_delete(s);
  }
  cvec_delete(z);
  cmat_delete(g);
}

}  // namespace vantile

using namespace vantile;

extern "C" {

cmat two_d_dft(mat m) { return transform_2d(m, height_of(m), width_of(m), height_of(m), width_of(m), zx_dft); }
mat two_d_idft(cmat c) { return inverse_2d(c, zx_idft); }
cmat two_d_fft(mat m) { return transform_2d(m, height_of(m), width_of(m), height_of(m), width_of(m), zx_fft); }
mat two_d_ifft(cmat c) { return inverse_2d(c, zx_ifft); }

cmat spect_conj(cmat c)
{
  return map_mat<cplx>(c, [](cplx x) { return cconj(x); });
}
mat cmat_get_abs(cmat c)
{
  return map_mat<double>(c, [](cplx x) { return std::sqrt(x.re * x.re + x.im * x.im); });
}
mat cmat_get_re(cmat c) { return real_parts(c); }
mat cmat_get_im(cmat c)
{
  return map_mat<double>(c, [](cplx x) { return x.im; });
}

mat fourier_xcorr_with_norm2(mat X, mat Y)
{
  const int H = height_of(X), W = width_of(X), P = 2 * H - 1, Q = 2 * W - 1;
  if (mat_is_void(X)) return mat_new(0, 0);  // no pixel, no shift
  if (!same_extent("fourier_xcorr_with_norm2", X, Y)) return mat_new_zeros(P, Q);
  StoreRows store(P, Q);
  correlation_rows(X, Y, store);
  return store.result();
}

mat fourier_xcorr_with_norm(mat X, mat Y)
{
  const int H = height_of(X), W = width_of(X);
  if (mat_is_void(X)) return mat_new(0, 0);  // no pixel, no shift
  if (!same_extent("fourier_xcorr_with_norm", X, Y)) return mat_new_zeros(2 * H, 2 * W);
  cmat F = transform_2d(X, H, W, 2 * H, 2 * W, zx_fft);
  cmat G = transform_2d(Y, H, W, 2 * H, 2 * W, zx_fft);
  // The second spectrum read backwards in both directions, not conjugated.
  cmat B = gather(G, 2 * H, 2 * W, [H](int i) { return 2 * H - 1 - i; }, [W](int k) { return 2 * W - 1 - k; });
  cmat_delete(G);
  cmat_elem_mul(F, B);
  cmat_delete(B);
  mat r = two_d_ifft(F);
  cmat_delete(F);
  return r;
}

mat fourier_xcorr_with_norm_fftw(mat X, mat Y)
{
  const int H = height_of(X), W = width_of(X), P = 2 * H - 1, Q = 2 * W - 1;
  if (mat_is_void(X)) return mat_new(0, 0);  // no pixel, no shift
  if (!same_extent("fourier_xcorr_with_norm_fftw", X, Y)) return mat_new_zeros(P, Q);
  const size_t n = static_cast<size_t>(P) * static_cast<size_t>(Q);
  fftw_complex *in = static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * n));
  fftw_complex *out = static_cast<fftw_complex *>(fftw_malloc(sizeof(fftw_complex) * n));
  if (!in || !out) zx_error("fourier_xcorr_with_norm_fftw: no memory for %d x %d buffers\n", P, Q);
  fftw_plan fwd = fftw_plan_dft_2d(P, Q, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  fftw_plan bwd = fftw_plan_dft_2d(P, Q, in, out, FFTW_BACKWARD, FFTW_ESTIMATE);

  // Zero-padded image into in, row-major, imaginary parts 0.
  auto load = [&](mat m) {
    std::memset(static_cast<void *>(in), 0, sizeof(fftw_complex) * n);
    for (int i = 0; i < H; i++)
      for (int j = 0; j < W; j++) in[static_cast<size_t>(i) * Q + j][0] = m[i][j];
  };
  load(X);
  fftw_execute(fwd);
  cmat D = new_mat<cplx>(P, Q);
  for (int i = 0; i < P; i++)
    std::memcpy(static_cast<void *>(D[i]), out + static_cast<size_t>(i) * Q, sizeof(cplx) * static_cast<size_t>(Q));
  load(Y);
  fftw_execute(fwd);
  // D * conj(E) straight into the input of the backward transform.
  for (int i = 0; i < P; i++)
    for (int j = 0; j < Q; j++) {
      const size_t k = static_cast<size_t>(i) * Q + j;
      const cplx p = cmul(D[i][j], cconj(zx_cplx(out[k][0], out[k][1])));
      in[k][0] = p.re;
      in[k][1] = p.im;
    }
  cmat_delete(D);
  fftw_execute(bwd);
  // The backward transform is not scaled: the map comes out P*Q times larger.
  mat r = new_mat<double>(P, Q);
  for (int i = 0; i < P; i++)
    for (int j = 0; j < Q; j++) r[i][j] = out[static_cast<size_t>(i) * Q + j][0];
  fftw_destroy_plan(fwd);
  fftw_destroy_plan(bwd);
  fftw_free(in);
  fftw_free(out);
  return r;
}

// For any h x w map: a w x h result R[i][j] = S[(Kh-j) mod h][(Kw-i) mod w]
// with Kh = h/2, Kw = w/2. An odd square of side 2K+1 gets the block turns
// of the square rearrangement; a (2H-1) x (2W-1) map turns, after a clockwise
// quarter turn and a left-right mirror, into the shift layout
// A[i][j] = S[(H-1-i) mod P][(W-1-j) mod Q] for every shape.
mat re_display_mat3(mat S)
{
  const int h = height_of(S), w = width_of(S), kh = h / 2, kw = w / 2;
  return transposed_gather(S, w, h, [=](int j) { return j <= kh ? kh - j : kh - j + h; },
                           [=](int i) { return i <= kw ? kw - i : kw - i + w; });
}

mat re_display_mat(mat m) { return quadrant_swap(m); }
cmat re_display_spect(cmat c) { return quadrant_swap(c); }

mat re_display_mat2(mat m)
{
  mat r = quadrant_swap(m);
  const int h = height_of(r), w = width_of(r), h2 = h / 2, w2 = w / 2;
  if (h == 0 || w == 0) return r;
  // The cells that row 0 and column 0 of the input would fill stay 0.0.
  for (int j = 0; j < w; j++) r[h2][j] = 0.0;
  for (int i = 0; i < h; i++) r[i][w2] = 0.0;
  return r;
}

}  // extern "C"
