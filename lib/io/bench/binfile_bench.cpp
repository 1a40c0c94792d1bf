// Raw records: vec_new_fread and mat_new_fread of a million doubles from a
// regular file and from a memory stream (the stepwise path for streams of
// unknown size), beside a plain fread of the same bytes into one block and a
// plain row-by-row fread of the matrix.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zx_test.hpp"

namespace {

constexpr int kN = 1000000;

std::vector<unsigned char> record_bytes(bool matrix)
{
  std::FILE *f = std::tmpfile();
  if (matrix) {
    mat m = mat_new(1000, kN / 1000);
    for (int i = 0; i < 1000; i++)
      for (int j = 0; j < kN / 1000; j++) m[i][j] = 0.5 * i + j;
    mat_fwrite(f, m);
    mat_delete(m);
  } else {
    vec v = vec_new(kN);
    for (int i = 0; i < kN; i++) v[i] = 0.5 * i;
    vec_fwrite(f, v);
    vec_delete(v);
  }
  std::vector<unsigned char> b(static_cast<size_t>(std::ftell(f)));
  std::rewind(f);
  if (std::fread(b.data(), 1, b.size(), f) != b.size()) b.clear();
  std::fclose(f);
  return b;
}

std::FILE *open_source(std::vector<unsigned char> &b, bool memory)
{
  if (memory) return fmemopen(b.data(), b.size(), "rb");
  std::FILE *f = std::tmpfile();
  std::fwrite(b.data(), 1, b.size(), f);
  return f;
}

template <class Read> void run(benchmark::State &state, bool matrix, Read read)
{
  std::vector<unsigned char> b = record_bytes(matrix);
  std::FILE *f = open_source(b, state.range(0) == 1);
  for (auto _ : state) {
    std::rewind(f);
    read(f);
  }
  std::fclose(f);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(b.size()));
}

void BM_vec_new_fread(benchmark::State &state)
{
  run(state, false, [](std::FILE *f) {
    vec v = vec_new_fread(f);
    benchmark::DoNotOptimize(v[0]);
    vec_delete(v);
  });
}

void BM_mat_new_fread(benchmark::State &state)
{
  run(state, true, [](std::FILE *f) {
    mat m = mat_new_fread(f);
    benchmark::DoNotOptimize(m[0][0]);
    mat_delete(m);
  });
}

void BM_plain_fread(benchmark::State &state)
{
  run(state, false, [](std::FILE *f) {
    int n = 0;
    if (std::fread(&n, 4, 1, f) != 1) return;
    double *x = static_cast<double *>(std::malloc(sizeof(double) * static_cast<size_t>(n)));
    benchmark::DoNotOptimize(std::fread(x, sizeof(double), static_cast<size_t>(n), f));
    benchmark::DoNotOptimize(x[0]);
    std::free(x);
  });
}

// The matrix the way a caller would read it by hand: one fread per row into a
// matrix made at the announced size.
void BM_plain_row_fread(benchmark::State &state)
{
  run(state, true, [](std::FILE *f) {
    int hw[2];
    if (std::fread(hw, 4, 2, f) != 2) return;
    mat m = mat_new(hw[0], hw[1]);
    for (int i = 0; i < hw[0]; i++) benchmark::DoNotOptimize(std::fread(m[i], sizeof(double), static_cast<size_t>(hw[1]), f));
    benchmark::DoNotOptimize(m[0][0]);
    mat_delete(m);
  });
}

}  // namespace

// Argument 0: a regular file; 1: a memory stream.
BENCHMARK(BM_vec_new_fread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_mat_new_fread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_plain_fread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_plain_row_fread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
