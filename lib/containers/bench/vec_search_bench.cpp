// Sorting through qsort (vec_sort, vec_sort_index) against std::sort of a
// copy, and the distinct-values set built on it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "vec_bench_data.hpp"
#include "zx_test.hpp"

namespace {

// Each iteration sorts a fresh copy; the copy is timed in every case alike.
void BM_vec_sort(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  // work is allocated once, outside the loop, so the timing covers the copy and the sort but no
  // allocation.
  owned_vec v = random_vec(n), work{vec_new(n)};
  for (auto _ : state) {
    // Restores the random order first; without it every iteration after the first would sort data
    // already in order.
    vec_copy(work.get(), v.get());
    vec_sort(work.get());
    benchmark::DoNotOptimize(work.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_sort)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_std_sort(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec v = random_vec(n), work{vec_new(n)};
  for (auto _ : state) {
    vec_copy(work.get(), v.get());
    std::sort(work.get(), work.get() + n);
    benchmark::DoNotOptimize(work.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_std_sort)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_vec_sort_index(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec v = random_vec(n);
  for (auto _ : state) {
    // The index vector is new in each iteration and deleted in the loop, so its allocation and
    // release are timed. The loop makes no copy of v beforehand, unlike the two sorts above.
    ivec p = vec_sort_index(v.get());
    benchmark::DoNotOptimize(p);
    ivec_delete(p);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_sort_index)->Arg(1 << 16);

void BM_vec_new_unique(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec v = random_vec(n);
  // The cast drops the fraction, so -0.4567 becomes -456 and the values fall in -1000 .. 999. At
  // most 2000 distinct values among 65536 elements guarantee many duplicates, which raw random
  // doubles would hardly contain.
  for (int i = 0; i < n; i++) v.get()[i] = static_cast<int>(v.get()[i] * 1000);
  for (auto _ : state) {
    vec u = vec_new_unique(v.get());
    benchmark::DoNotOptimize(u);
    vec_delete(u);
  }
  // The rate counts input elements, not the distinct values found.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_new_unique)->Arg(1 << 16);

}  // namespace

BENCHMARK_MAIN();
