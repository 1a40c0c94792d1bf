// Matrix products: mat_new_mul (the i-k-j kernel that walks b's rows) beside
// the textbook i-j-k triple loop over the same row lists as the in-process
// peer. Both give bit-identical results; only the memory walk differs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zx_test.hpp"

namespace {

owned_mat filled(int n, double phase)
{
  owned_mat m{mat_new(n, n)};
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) m.get()[i][j] = std::sin(phase + 0.37 * i + 1.3 * j);
  return m;
}

// c(i, j) = sum over k of a(i, k) b(k, j), each element from zero in increasing
// k, with b read down a column in the innermost loop.
mat naive_new_mul(mat a, mat b)
{
  const int n = mat_height(a), kn = mat_width(a), m = mat_width(b);
  mat c = mat_new(n, m);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++) {
      double s = 0;
      for (int k = 0; k < kn; k++) s = s + a[i][k] * b[k][j];
      c[i][j] = s;
    }
  return c;
}

template <mat (*Mul)(mat, mat)> void run_new_mul(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_mat a = filled(n, 0.1), b = filled(n, 0.7);
  for (auto _ : state) {
    mat c = Mul(a.get(), b.get());
    benchmark::DoNotOptimize(c[0][0]);
    mat_delete(c);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * n * n);
}

void BM_mat_new_mul(benchmark::State &state) { run_new_mul<mat_new_mul>(state); }
void BM_naive_ijk_new_mul(benchmark::State &state) { run_new_mul<naive_new_mul>(state); }
BENCHMARK(BM_mat_new_mul)->Arg(64)->Arg(256)->Arg(512);
BENCHMARK(BM_naive_ijk_new_mul)->Arg(64)->Arg(256)->Arg(512);

// The transposed forms: the left one reads a by columns once per (i, k); the
// right ones transpose b first.
template <void (*Mul)(mat, mat, mat)> void run_mul_into(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_mat a = filled(n, 0.1), b = filled(n, 0.7), c{mat_new(n, n)};
  for (auto _ : state) {
    Mul(c.get(), a.get(), b.get());
    benchmark::DoNotOptimize(c.get()[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * n * n);
}

void BM_mat_mul(benchmark::State &state) { run_mul_into<mat_mul>(state); }
void BM_mat_mul_transpose_left(benchmark::State &state) { run_mul_into<mat_mul_transpose_left>(state); }
void BM_mat_mul_transpose_right(benchmark::State &state) { run_mul_into<mat_mul_transpose_right>(state); }
void BM_mat_mul_transpose_leftright(benchmark::State &state) { run_mul_into<mat_mul_transpose_leftright>(state); }
BENCHMARK(BM_mat_mul)->Arg(256);
BENCHMARK(BM_mat_mul_transpose_left)->Arg(256);
BENCHMARK(BM_mat_mul_transpose_right)->Arg(256);
BENCHMARK(BM_mat_mul_transpose_leftright)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
