// The whole correlation of a Vantile run (load excluded) against a peer built
// directly on FFTW: zero-padded real-to-complex transforms of both images, the
// cross spectrum, one complex-to-real transform, the shift layout, window sums
// from summed-area tables and the same coefficient per cell.
#include <cmath>
#include <cstring>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "myfuns.h"
#include "pipeline.hpp"

namespace {

mat pattern(int h, int w, unsigned seed)
{
  mat m = mat_new(h, w);
  unsigned s = seed * 2654435761u + 1;
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) {
      s = s * 1664525u + 1013904223u;
      m[i][j] = static_cast<double>((s >> 8) % 256);
    }
  return m;
}

// The peer: the same (2H-1) x (2W-1) map of coefficients and its maximum,
// through transforms of the images zero-padded to P x Q (P >= 2H-1, Q >= 2W-1).
double fftw_peer(mat X, mat Y, double *map, int P, int Q)
{
  const int H = mat_height(X), W = mat_width(X), Qc = Q / 2 + 1;
  const size_t n = static_cast<size_t>(P) * Q, nc = static_cast<size_t>(P) * Qc;
  double *rx = fftw_alloc_real(n), *ry = fftw_alloc_real(n);
  fftw_complex *cx = fftw_alloc_complex(nc), *cy = fftw_alloc_complex(nc);
  fftw_plan px = fftw_plan_dft_r2c_2d(P, Q, rx, cx, FFTW_ESTIMATE);
  fftw_plan py = fftw_plan_dft_r2c_2d(P, Q, ry, cy, FFTW_ESTIMATE);
  fftw_plan pb = fftw_plan_dft_c2r_2d(P, Q, cx, rx, FFTW_ESTIMATE);
  std::memset(rx, 0, sizeof(double) * n);
  std::memset(ry, 0, sizeof(double) * n);
  for (int i = 0; i < H; i++)
    for (int j = 0; j < W; j++) {
      rx[static_cast<size_t>(i) * Q + j] = X[i][j];
      ry[static_cast<size_t>(i) * Q + j] = Y[i][j];
    }
  fftw_execute(px);
  fftw_execute(py);
  for (size_t k = 0; k < nc; k++) {
    const double a = cx[k][0], b = cx[k][1], c = cy[k][0], d = cy[k][1];
    cx[k][0] = a * c + b * d;
    cx[k][1] = b * c - a * d;
  }
  fftw_execute(pb);  // rx: P*Q times the circular map

  // Summed-area tables of Y and Y^2 with a zero first row and column.
  const int H1 = H + 1, W1 = W + 1;
  double *s1 = new double[static_cast<size_t>(H1) * W1], *s2 = new double[static_cast<size_t>(H1) * W1];
  for (int j = 0; j < W1; j++) s1[j] = s2[j] = 0;
  for (int i = 1; i <= H; i++) {
    double r1 = 0, r2 = 0;
    s1[static_cast<size_t>(i) * W1] = s2[static_cast<size_t>(i) * W1] = 0;
    for (int j = 1; j <= W; j++) {
      const double y = Y[i - 1][j - 1];
      r1 += y;
      r2 += y * y;
      s1[static_cast<size_t>(i) * W1 + j] = s1[static_cast<size_t>(i - 1) * W1 + j] + r1;
      s2[static_cast<size_t>(i) * W1 + j] = s2[static_cast<size_t>(i - 1) * W1 + j] + r2;
    }
  }
  const double N = static_cast<double>(H) * W;
  double T = 0, sxx = 0;
  for (int i = 0; i < H; i++)
    for (int j = 0; j < W; j++) T += X[i][j];
  for (int i = 0; i < H; i++)
    for (int j = 0; j < W; j++) sxx += (X[i][j] - T / N) * (X[i][j] - T / N);
  const double scale = 1.0 / static_cast<double>(n), sx = std::sqrt(sxx);
  double best = 0;
  for (int i = 0; i < 2 * H - 1; i++) {
    const int r0 = i - H + 1 < 0 ? 0 : i - H + 1, r1 = i < H - 1 ? i : H - 1;
    const int u = (H - 1 - i + P) % P;
    for (int j = 0; j < 2 * W - 1; j++) {
      const int c0 = j - W + 1 < 0 ? 0 : j - W + 1, c1 = j < W - 1 ? j : W - 1;
      const int v = (W - 1 - j + Q) % Q;
      auto box = [&](const double *s) {
        return s[static_cast<size_t>(r1 + 1) * W1 + c1 + 1] - s[static_cast<size_t>(r0) * W1 + c1 + 1] -
               s[static_cast<size_t>(r1 + 1) * W1 + c0] + s[static_cast<size_t>(r0) * W1 + c0];
      };
      const double l1 = box(s1), l2 = box(s2);
      const double a = rx[static_cast<size_t>(u) * Q + v] * scale;
      const double den = std::sqrt(l2 - l1 * l1 / N) * sx;
      const double c = den != 0 ? (a - T * l1 / N) / den : 0.0;
      map[static_cast<size_t>(i) * (2 * W - 1) + j] = c;
      if (best <= c) best = c;
    }
  }
  delete[] s1;
  delete[] s2;
  fftw_destroy_plan(px);
  fftw_destroy_plan(py);
  fftw_destroy_plan(pb);
  fftw_free(rx);
  fftw_free(ry);
  fftw_free(cx);
  fftw_free(cy);
  return best;
}

void BM_vantile_map(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  mat X = pattern(n, n, 1), Y = pattern(n, n, 2);
  for (auto _ : state) {
    mat N = vantile::normalized_map(X, Y);
    double m = vantile::max_coefficient(N, n, n);
    benchmark::DoNotOptimize(m);
    mat_delete(N);
  }
  // The maximum and the sum of all coefficients, for a peer to compare with
  // (computed once more, outside the timing).
  mat N = vantile::normalized_map(X, Y);
  double sum = 0;
  for (int i = 0; i < 2 * n - 1; i++)
    for (int j = 0; j < 2 * n - 1; j++) sum += N[i][j];
  state.counters["max_coefficient"] = vantile::max_coefficient(N, n, n);
  state.counters["sum_coefficients"] = sum;
  mat_delete(N);
  state.SetItemsProcessed(state.iterations() * (2 * n - 1) * (2 * n - 1));
  mat_delete(X);
  mat_delete(Y);
}

// pad 0: the odd sides 2n-1 of the map itself; pad 1: the power of two 2n,
// a size FFTW transforms fastest.
void BM_fftw_peer(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0)), side = state.range(1) ? 2 * n : 2 * n - 1;
  mat X = pattern(n, n, 1), Y = pattern(n, n, 2);
  double *map = new double[static_cast<size_t>(2 * n - 1) * (2 * n - 1)];
  for (auto _ : state) {
    double m = fftw_peer(X, Y, map, side, side);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * (2 * n - 1) * (2 * n - 1));
  delete[] map;
  mat_delete(X);
  mat_delete(Y);
}

void BM_fourier_xcorr_with_norm2(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  mat X = pattern(n, n, 1), Y = pattern(n, n, 2);
  for (auto _ : state) {
    mat S = fourier_xcorr_with_norm2(X, Y);
    benchmark::DoNotOptimize(S);
    mat_delete(S);
  }
  mat_delete(X);
  mat_delete(Y);
}

void BM_norm_xcorr(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  mat X = pattern(n, n, 1), Y = pattern(n, n, 2), A = pattern(2 * n - 1, 2 * n - 1, 3);
  for (auto _ : state) {
    mat N = norm_xcorr(A, X, Y);
    benchmark::DoNotOptimize(N);
    mat_delete(N);
  }
  mat_delete(X);
  mat_delete(Y);
  mat_delete(A);
}

// One 1-D transform of the map's side 2n-1, the unit of the map's cost: a run
// takes about 5n of them (row pairs of both images, 2n spectral columns
// forward, n back, n row pairs back).
void BM_vantile_side_dft(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0)), L = 2 * n - 1;
  cvec x = cvec_new(L);
  for (int i = 0; i < L; i++) x[i] = zx_cplx(i < n ? (i * 37 % 256) : 0, i < n ? (i * 11 % 256) : 0);
  for (auto _ : state) {
    cvec y = zx_dft(x);
    benchmark::DoNotOptimize(y);
    cvec_delete(y);
  }
  cvec_delete(x);
}

}  // namespace

BENCHMARK(BM_vantile_map)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fftw_peer)
    ->ArgsProduct({{64, 128, 256, 512, 1024}, {0, 1}})
    ->ArgNames({"n", "pad2"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_vantile_side_dft)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(1024);
BENCHMARK(BM_fourier_xcorr_with_norm2)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_norm_xcorr)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
