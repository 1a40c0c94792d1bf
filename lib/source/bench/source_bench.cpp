// Source statistics on the sizes users run: histograms of 10^6 symbols,
// entropy and divergence of 10^6 probabilities, the stationary distribution
// of a 200-state chain and a generalized Gaussian fit over 81 bins. The peer
// (NumPy / SciPy) runs beside these in numpy_peer.py.
#include <benchmark/benchmark.h>

#include <random>

#include "zx_test.hpp"

namespace {

constexpr int kSymbols = 1000000;

// 10^6 symbols uniform in 0 .. n - 1, seeded.
owned_ivec random_symbols(int n)
{
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> d(0, n - 1);
  owned_ivec s(ivec_new(kSymbols));
  for (int k = 0; k < kSymbols; k++) s.get()[k] = d(gen);
  return s;
}

// A normalized vector of n positive values, seeded.
owned_vec random_pdf(int n, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.001, 1.0);
  owned_vec p(vec_new(n));
  for (int i = 0; i < n; i++) p.get()[i] = u(gen);
  vec_normalize(p.get(), 1);
  return p;
}

// One histogram call per iteration over 10^6 symbols below n; the result is
// released with del.
template <class F, class D>
void run_histogram(benchmark::State &state, int n, F make, D del)
{
  owned_ivec s = random_symbols(n);
  for (auto _ : state) {
    auto h = make(n, s.get());
    benchmark::DoNotOptimize(h);
    del(h);
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}

void BM_histogram(benchmark::State &state) { run_histogram(state, 256, histogram, ivec_delete); }
BENCHMARK(BM_histogram);

void BM_histogram_normalized(benchmark::State &state)
{
  run_histogram(state, 256, histogram_normalized, vec_delete);
}
BENCHMARK(BM_histogram_normalized);

void BM_histogram_cond(benchmark::State &state) { run_histogram(state, 16, histogram_cond, imat_delete); }
BENCHMARK(BM_histogram_cond);

void BM_entropy(benchmark::State &state)
{
  owned_vec p = random_pdf(kSymbols, 1);
  for (auto _ : state) benchmark::DoNotOptimize(entropy(p.get()));
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_entropy);

void BM_vec_distance_kullback_leibler(benchmark::State &state)
{
  owned_vec p = random_pdf(kSymbols, 1), q = random_pdf(kSymbols, 2);
  for (auto _ : state) benchmark::DoNotOptimize(vec_distance_kullback_leibler(p.get(), q.get()));
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_vec_distance_kullback_leibler);

void BM_markov_marg_pdf(benchmark::State &state)
{
  const int n = 200;
  mat P = mat_new(n, n);
  for (int i = 0; i < n; i++) {
    owned_vec col = random_pdf(n, 10 + i);
    for (int j = 0; j < n; j++) P[j][i] = col.get()[j];
  }
  owned_mat hold(P);
  for (auto _ : state) {
    vec pi = markov_marg_pdf(P);
    benchmark::DoNotOptimize(pi);
    vec_delete(pi);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_markov_marg_pdf)->Unit(benchmark::kMillisecond);

void BM_source_estim_GG_from_histo(benchmark::State &state)
{
  owned_vec x(vec_new(81));
  for (int i = 0; i < 81; i++) x.get()[i] = i - 40;
  owned_vec h(source_pdf_GG(x.get(), 4, 0.8));
  for (auto _ : state) {
    double a = 4.4, b = 0.72;
    source_estim_GG_from_histo(h.get(), x.get(), &a, &b);
    benchmark::DoNotOptimize(a + b);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_source_estim_GG_from_histo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
