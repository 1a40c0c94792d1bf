// Inner products and element-wise products on long vectors, beside the same
// loops written with the C++ standard library as the in-process peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include "zx_test.hpp"

namespace {

// The values repeat every 97 elements and run from -48 to 48 times scale. With scales 0.25 and
// -0.5 each product is -0.125 * k * k, so no term is positive and one full period sums to -9506.
// Magnitudes stay small and exactly representable at every length used here.
owned_vec ramp(int n, double scale)
{
  owned_vec v{vec_new(n)};
  for (int i = 0; i < n; i++) v.get()[i] = scale * ((i % 97) - 48);
  return v;
}

// Factors of modulus 1, so repeated in-place products neither overflow nor
// sink into subnormals between iterations.
owned_vec signs(int n)
{
  // The pattern is -1, 1, 1, repeating. Multiplying by it twice restores the input, so a only
  // alternates between two states however many iterations run.
  owned_vec v{vec_new(n)};
  for (int i = 0; i < n; i++) v.get()[i] = i % 3 ? 1.0 : -1.0;
  return v;
}

// The index i % 7 % 4 runs 0, 1, 2, 3, 0, 1, 2 and then repeats, giving 1, i, -1, -i, 1, i, -1.
// Products of these values, conjugated or not, stay among the same four, so the in-place loop
// below keeps modulus 1.
owned_cvec units(int n)
{
  const cplx u[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  owned_cvec v{cvec_new(n)};
  for (int i = 0; i < n; i++) v.get()[i] = u[i % 7 % 4];
  return v;
}

void BM_vec_inner_product(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec a = ramp(n, 0.25), b = ramp(n, -0.5);
  for (auto _ : state) benchmark::DoNotOptimize(vec_inner_product(a.get(), b.get()));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_inner_product)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_std_inner_product(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec a = ramp(n, 0.25), b = ramp(n, -0.5);
  // The initial value must be 0.0 and not 0: its type is the accumulator's type, and an int would
  // truncate every partial sum.
  for (auto _ : state) benchmark::DoNotOptimize(std::inner_product(a.get(), a.get() + n, b.get(), 0.0));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_std_inner_product)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

// Takes the same inputs as the plain inner product, so at 1 << 16 the two times differ only by the
// method of summation.
void BM_vec_inner_product_robust(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec a = ramp(n, 0.25), b = ramp(n, -0.5);
  for (auto _ : state) benchmark::DoNotOptimize(vec_inner_product_robust(a.get(), b.get()));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_inner_product_robust)->Arg(1 << 16);

void BM_vec_mul(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec a = ramp(n, 1.0), b = signs(n);
  for (auto _ : state) {
    // The product goes back into a, so each iteration starts from the previous result; an element
    // 5 facing -1 becomes -5, then 5 again.
    vec_mul(a.get(), b.get());
    benchmark::DoNotOptimize(a.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_vec_mul)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_std_transform_mul(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_vec a = ramp(n, 1.0), b = signs(n);
  for (auto _ : state) {
    // Writing to the first input range is allowed for std::transform, which makes this the same
    // in-place update as vec_mul.
    std::transform(a.get(), a.get() + n, b.get(), a.get(), std::multiplies<double>());
    benchmark::DoNotOptimize(a.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_std_transform_mul)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_cvec_conj_mul(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_cvec a = units(n), b = units(n);
  for (auto _ : state) {
    cvec_conj_mul(a.get(), b.get());
    benchmark::DoNotOptimize(a.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_cvec_conj_mul)->Arg(1 << 16);

}  // namespace

BENCHMARK_MAIN();
