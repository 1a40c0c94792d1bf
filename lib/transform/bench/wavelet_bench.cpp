// Lifting wavelets: 4-level 1-D transforms of 2^20 samples and 5-level 2-D
// transforms of a 1024 x 1024 image, forward and inverse, with both schemes.
// Items are signal samples or pixels. pywt_peer.py runs this program beside
// PyWavelets on the same sizes and reports the ratios.
#include <benchmark/benchmark.h>

#include "zx_test.hpp"

namespace {

owned_vec signal(int n)
{
  owned_vec v{vec_new(n)};
  for (int i = 0; i < n; i++) v.get()[i] = static_cast<double>((i * 7919) % 1021) - 510.0;
  return v;
}

owned_mat image(int h, int w)
{
  owned_mat m{mat_new(h, w)};
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m.get()[i][j] = static_cast<double>((i * 31 + j * 17) % 256);
  return m;
}

zx_wavelet_lifting_t *scheme(const benchmark::State &state)
{
  return state.range(0) == 97 ? zx_wavelet_lifting_97 : zx_wavelet_lifting_53;
}

void BM_zx_dwt(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(1));
  owned_vec v = signal(n);
  for (auto _ : state) {
    vec c = zx_dwt(v.get(), scheme(state), 4);
    benchmark::DoNotOptimize(c);
    vec_delete(c);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_zx_dwt)->ArgNames({"scheme", "n"})->Args({53, 1 << 20})->Args({97, 1 << 20});

void BM_zx_idwt(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(1));
  owned_vec v = signal(n);
  owned_vec c{zx_dwt(v.get(), scheme(state), 4)};
  for (auto _ : state) {
    vec r = zx_idwt(c.get(), scheme(state), 4);
    benchmark::DoNotOptimize(r);
    vec_delete(r);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_zx_idwt)->ArgNames({"scheme", "n"})->Args({53, 1 << 20})->Args({97, 1 << 20});

// The same transform through an object whose size is set once: each call
// allocates only the returned vector.
void BM_zx_wavelet_t_transform(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(1));
  owned_vec v = signal(n);
  zx_wavelet_t *w = zx_wavelet_new(scheme(state), 4);
  __zx_transform_set_size(w, n);
  for (auto _ : state) {
    vec c = __zx_transform(w, v.get());
    benchmark::DoNotOptimize(c);
    vec_delete(c);
  }
  zx_delete(w);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_zx_wavelet_t_transform)->ArgNames({"scheme", "n"})->Args({53, 1 << 20})->Args({97, 1 << 20});

void BM_zx_dwt2D(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(1));
  owned_mat m = image(n, n);
  for (auto _ : state) {
    mat c = zx_dwt2D(m.get(), scheme(state), 5);
    benchmark::DoNotOptimize(c);
    mat_delete(c);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_zx_dwt2D)->ArgNames({"scheme", "side"})->Args({53, 1024})->Args({97, 1024});

void BM_zx_idwt2D(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(1));
  owned_mat m = image(n, n);
  owned_mat c{zx_dwt2D(m.get(), scheme(state), 5)};
  for (auto _ : state) {
    mat r = zx_idwt2D(c.get(), scheme(state), 5);
    benchmark::DoNotOptimize(r);
    mat_delete(r);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_zx_idwt2D)->ArgNames({"scheme", "side"})->Args({53, 1024})->Args({97, 1024});

}  // namespace

BENCHMARK_MAIN();
