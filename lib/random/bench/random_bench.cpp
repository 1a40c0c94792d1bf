// Cost per draw of the generator and its variates, beside the standard
// library's engine and distributions in the same program. Each timed
// iteration stores a batch of draws, so no chain of additions hides the cost.
#include <cstdint>
#include <random>

#include <benchmark/benchmark.h>

#include "zx.h"

namespace {

constexpr int kBatch = 1024;

template <class T, class Draw> void run(benchmark::State &state, Draw draw)
{
  static T out[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; i++) out[i] = draw();
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_mt19937_rand_int32(benchmark::State &state)
{
  zx_seed(1);
  run<uint32_t>(state, [] { return mt19937_rand_int32(); });
}
BENCHMARK(BM_mt19937_rand_int32);

void BM_std_mt19937(benchmark::State &state)
{
  std::mt19937 g(1);
  run<uint32_t>(state, [&g] { return static_cast<uint32_t>(g()); });
}
BENCHMARK(BM_std_mt19937);

void BM_zx_rand(benchmark::State &state)
{
  zx_seed(1);
  run<double>(state, [] { return zx_rand(); });
}
BENCHMARK(BM_zx_rand);

void BM_std_uniform_real_distribution(benchmark::State &state)
{
  std::mt19937 g(1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  run<double>(state, [&] { return u(g); });
}
BENCHMARK(BM_std_uniform_real_distribution);

void BM_zx_randn(benchmark::State &state)
{
  zx_seed(1);
  run<double>(state, [] { return zx_randn(); });
}
BENCHMARK(BM_zx_randn);

void BM_std_normal_distribution(benchmark::State &state)
{
  std::mt19937 g(1);
  std::normal_distribution<double> n(0.0, 1.0);
  run<double>(state, [&] { return n(g); });
}
BENCHMARK(BM_std_normal_distribution);

// Bulk fills through the public API, 10^6 draws per call, as a program that
// wants many variates at once makes them (and as NumPy's peers are timed).
template <void (*Fill)(vec)> void run_fill(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  zx_seed(1);
  vec v = vec_new(n);
  for (auto _ : state) {
    Fill(v);
    benchmark::DoNotOptimize(v);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  vec_delete(v);
}

void BM_vec_randn(benchmark::State &state) { run_fill<vec_randn>(state); }
BENCHMARK(BM_vec_randn)->Arg(1000000);

void BM_vec_rand(benchmark::State &state) { run_fill<vec_rand>(state); }
BENCHMARK(BM_vec_rand)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
