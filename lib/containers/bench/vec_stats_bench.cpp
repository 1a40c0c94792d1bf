// Reductions: vec_sum and vec_sum_robust against std::accumulate, the
// k-selection on a long vector (heap path, and merge path with a NaN) against
// std::partial_sort of a copy, and the median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "vec_bench_data.hpp"
#include "zx_test.hpp"

namespace {

// Times the vector reductions and selections beside standard library counterparts. Each benchmark
// reads its sizes from the state, builds its input once before the loop, and hands each result to
// DoNotOptimize so the compiler can't discard the work. Only the loop is timed, so building the
// input stays out of the figures, while copies and deletions inside the loop count. Items
// processed is iterations times n, which makes the rates elements per second and comparable across
// lengths.
void BM_vec_sum(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec v = random_vec(n);
  for (auto _ : state) benchmark::DoNotOptimize(vec_sum(v.get()));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_sum)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_vec_sum_robust(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec v = random_vec(n);
  for (auto _ : state) benchmark::DoNotOptimize(vec_sum_robust(v.get()));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_sum_robust)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_std_accumulate(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec v = random_vec(n);
  // The 0.0 start value makes the accumulator a double; an int 0 would truncate the running sum
  // after each addition.
  for (auto _ : state) benchmark::DoNotOptimize(std::accumulate(v.get(), v.get() + n, 0.0));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_std_accumulate)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

// args: length, k
void BM_vec_k_min(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  owned_vec v = random_vec(n);
  for (auto _ : state) {
    vec r = vec_k_min(v.get(), k);
    benchmark::DoNotOptimize(r);
    // The result is a new vector, so it is released in the same iteration to keep memory flat;
    // that release is part of the measured time.
    vec_delete(r);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_k_min)->Args({1 << 20, 1})->Args({1 << 20, 10})->Args({1 << 20, 100});

void BM_vec_k_min_index(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  owned_vec v = random_vec(n);
  for (auto _ : state) {
    ivec r = vec_k_min_index(v.get(), k);
    benchmark::DoNotOptimize(r);
    ivec_delete(r);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_k_min_index)->Args({1 << 20, 10});

// One NaN in the range sends the selection through the merge sort.
void BM_vec_k_min_with_nan(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  owned_vec v = random_vec(n);
  // Set before timing starts; for n = 1 << 20 the NaN sits at index 524288.
  v.get()[n / 2] = std::nan("");
  for (auto _ : state) {
    vec r = vec_k_min(v.get(), k);
    benchmark::DoNotOptimize(r);
    vec_delete(r);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_k_min_with_nan)->Args({1 << 20, 10});

void BM_std_partial_sort(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  owned_vec v = random_vec(n);
  std::vector<double> work(static_cast<size_t>(n));
  for (auto _ : state) {
    // partial_sort reorders its range, so work is refilled from v each time. Without this, later
    // iterations would start with the k smallest already in front. The copy is timed too.
    std::copy(v.get(), v.get() + n, work.begin());
    std::partial_sort(work.begin(), work.begin() + k, work.end());
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_std_partial_sort)->Args({1 << 20, 1})->Args({1 << 20, 10})->Args({1 << 20, 100});

void BM_vec_median(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec v = random_vec(n);
  for (auto _ : state) benchmark::DoNotOptimize(vec_median(v.get()));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_median)->Arg(1 << 16);

}  // namespace

BENCHMARK_MAIN();
