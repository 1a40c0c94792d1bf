// xcorrvec on both sides of its switch from direct sums to transforms, against
// a peer built on FFTW: real-to-complex transforms of both centred vectors,
// the cross spectrum, one complex-to-real transform and the same scaling.
#include <cmath>
#include <cstring>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "myfuns.h"

namespace {

vec randn_vec(int n, int seed)
{
  zx_seed(seed);
  vec v = vec_new(n);
  for (int i = 0; i < n; i++) v[i] = zx_randn();
  return v;
}

// The same 2L lags as xcorrvec, plans made once outside the timed loop.
struct FftwPeer {
  int n;
  double *a, *b;
  fftw_complex *fa, *fb;
  fftw_plan pa, pb, back;
  explicit FftwPeer(int len) : n(len)
  {
    a = fftw_alloc_real(n);
    b = fftw_alloc_real(n);
    fa = fftw_alloc_complex(n / 2 + 1);
    fb = fftw_alloc_complex(n / 2 + 1);
    pa = fftw_plan_dft_r2c_1d(n, a, fa, FFTW_ESTIMATE);
    pb = fftw_plan_dft_r2c_1d(n, b, fb, FFTW_ESTIMATE);
    back = fftw_plan_dft_c2r_1d(n, fb, b, FFTW_ESTIMATE);
  }
  ~FftwPeer()
  {
    fftw_destroy_plan(pa);
    fftw_destroy_plan(pb);
    fftw_destroy_plan(back);
    fftw_free(a);
    fftw_free(b);
    fftw_free(fa);
    fftw_free(fb);
  }
  vec run(vec x, vec y)
  {
    double mx = 0, my = 0, sx = 0, sy = 0;
    for (int i = 0; i < n; i++) mx += x[i], my += y[i];
    mx /= n;
    my /= n;
    for (int i = 0; i < n; i++) {
      a[i] = x[i] - mx;
      b[i] = y[i] - my;
      sx += a[i] * a[i];
      sy += b[i] * b[i];
    }
    fftw_execute(pa);
    fftw_execute(pb);
    for (int f = 0; f <= n / 2; f++) {
      const double re = fa[f][0] * fb[f][0] + fa[f][1] * fb[f][1];
      const double im = fa[f][0] * fb[f][1] - fa[f][1] * fb[f][0];
      fb[f][0] = re;
      fb[f][1] = im;
    }
    fftw_execute(back);
    vec r = vec_new(2 * n);
    const double scale = 1 / (n * std::sqrt(sx * sy));
    for (int j = 0; j < n; j++) r[j] = r[n + j] = b[j] * scale;
    return r;
  }
};

void BM_xcorrvec(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  vec x = randn_vec(n, 1), y = randn_vec(n, 2);
  for (auto _ : state) {
    vec r = xcorrvec(x, y);
    benchmark::DoNotOptimize(r);
    vec_delete(r);
  }
  state.SetItemsProcessed(state.iterations() * n);
  vec_delete(x);
  vec_delete(y);
}

void BM_fftw_circular_corr(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  vec x = randn_vec(n, 1), y = randn_vec(n, 2);
  FftwPeer peer(n);
  for (auto _ : state) {
    vec r = peer.run(x, y);
    benchmark::DoNotOptimize(r);
    vec_delete(r);
  }
  state.SetItemsProcessed(state.iterations() * n);
  vec_delete(x);
  vec_delete(y);
}

// 127 against 128 and 129: the two sides of the switch; 1024 a 32 x 32
// block; 16384 and 65536 the level-2 and level-1 bands of a 512 x 512 image;
// 1000 and 4097 lengths that are not powers of two.
void lengths(benchmark::internal::Benchmark *b)
{
  for (int n : {64, 127, 128, 129, 1000, 1024, 4097, 16384, 65536}) b->Arg(n);
}
BENCHMARK(BM_xcorrvec)->Apply(lengths);
BENCHMARK(BM_fftw_circular_corr)->Apply(lengths);

}  // namespace

BENCHMARK_MAIN();
