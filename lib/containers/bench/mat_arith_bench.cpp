// Matrix products: mat_new_mul (the i-k-j kernel that walks b's rows) beside
// the textbook i-j-k triple loop over the same row lists as the in-process
// peer. Both give bit-identical results; only the memory walk differs. The
// same holds for the extrema search, timed beside the column by column walk.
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

// The extrema search of a whole matrix, as a correlation map is scanned for
// its largest coefficient, beside the literal column by column walk over the
// same row list as the in-process peer (both find the same element).
double column_walk_max(mat m)
{
  const int h = mat_height(m), w = mat_width(m);
  double best = -INFINITY;
  for (int j = 0; j < w; j++)
    for (int i = 0; i < h; i++)
      if (m[i][j] > best) best = m[i][j];
  return best;
}

template <double (*Max)(mat)> void run_max(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_mat a = filled(n, 0.3);
  for (auto _ : state) benchmark::DoNotOptimize(Max(a.get()));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * n);
}
void BM_mat_max(benchmark::State &state) { run_max<mat_max>(state); }
void BM_column_walk_max(benchmark::State &state) { run_max<column_walk_max>(state); }
void BM_mat_max_index(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_mat a = filled(n, 0.3);
  int r = 0, c = 0;
  for (auto _ : state) benchmark::DoNotOptimize(mat_max_index(a.get(), &r, &c));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * n);
}
BENCHMARK(BM_mat_max)->Arg(255)->Arg(1023)->Arg(2047);
BENCHMARK(BM_column_walk_max)->Arg(255)->Arg(1023)->Arg(2047);
BENCHMARK(BM_mat_max_index)->Arg(1023);

}  // namespace

BENCHMARK_MAIN();
