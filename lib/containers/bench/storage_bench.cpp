// Vector storage: repeated pushes (growth by a third), clone and copy, each
// beside the same work on std::vector as a reference point.
#include <benchmark/benchmark.h>

#include <vector>

#include "zx_test.hpp"

namespace {

// Element i holds 0.5 * i, so n = 4 gives 0, 0.5, 1, 1.5. The clone and copy cases build their
// source here before timing starts, which keeps the filling out of their figures.
owned_vec filled_vec(int n)
{
  vec v = vec_new(n);
  for (int i = 0; i < n; i++) v[i] = 0.5 * i;
  return owned_vec{v};
}

void BM__vec_push(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Starting from an empty vector in every iteration puts all growth steps, and the final
    // release, inside the timed region. A vector kept across iterations would already have its
    // room and would time little but the stores.
    vec v = vec_new(0);
    // A push that grows may move the storage, so the returned pointer has to replace v; the old
    // one must not be used again.
    for (int i = 0; i < n; i++) v = _vec_push(v, i);
    benchmark::DoNotOptimize(v);
    vec_delete(v);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
// Six sizes result: both ends of the range plus the powers of 8 between them, that is 16, 64, 512,
// 4096, 32768 and 262144.
BENCHMARK(BM__vec_push)->RangeMultiplier(8)->Range(16, 1 << 18);

void BM__cvec_push(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    cvec v = cvec_new(0);
    // 1.0 * i makes the real part a double, since a plain int inside the braces would be a
    // narrowing conversion.
    for (int i = 0; i < n; i++) v = _cvec_push(v, cplx{1.0 * i, -1.0});
    benchmark::DoNotOptimize(v);
    cvec_delete(v);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM__cvec_push)->RangeMultiplier(8)->Range(16, 1 << 18);

void BM_std_vector_push_back(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // No reserve here, so reallocation during growth is timed just as in the push cases above.
    std::vector<double> v;
    for (int i = 0; i < n; i++) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_std_vector_push_back)->RangeMultiplier(8)->Range(16, 1 << 18);

void BM_vec_clone(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec src = filled_vec(n);
  for (auto _ : state) {
    vec c = vec_clone(src.get());
    benchmark::DoNotOptimize(c);
    vec_delete(c);
  }
  // Counts the bytes copied once, not read plus written: n = 16 gives 128 bytes per iteration with
  // 8-byte doubles.
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(double)));
}
BENCHMARK(BM_vec_clone)->RangeMultiplier(8)->Range(16, 1 << 18);

void BM_std_vector_copy_construct(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  std::vector<double> src(static_cast<size_t>(n), 0.5);
  for (auto _ : state) {
    std::vector<double> c(src);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(double)));
}
BENCHMARK(BM_std_vector_copy_construct)->RangeMultiplier(8)->Range(16, 1 << 18);

void BM_vec_copy(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  // Both vectors exist before the loop, so unlike the clone case no allocation is timed.
  owned_vec src = filled_vec(n), dst{vec_new(n)};
  for (auto _ : state) {
    benchmark::DoNotOptimize(vec_copy(dst.get(), src.get()));
    // Makes the stores into dst count as observed; otherwise repeated copies to the same place
    // could be dropped as dead.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(double)));
}
BENCHMARK(BM_vec_copy)->RangeMultiplier(8)->Range(16, 1 << 18);

void BM_std_vector_assign(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  // dst already has n elements, so assign reuses its storage and never reallocates.
  std::vector<double> src(static_cast<size_t>(n), 0.5), dst(static_cast<size_t>(n));
  for (auto _ : state) {
    dst.assign(src.begin(), src.end());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(double)));
}
BENCHMARK(BM_std_vector_assign)->RangeMultiplier(8)->Range(16, 1 << 18);

}  // namespace

BENCHMARK_MAIN();
