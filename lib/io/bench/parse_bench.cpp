// Text vectors: vec_new_string and imat_new_string over a million numbers,
// beside a plain strtod / strtol loop over the same text as the in-process
// reference point (it checks nothing and allocates once).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "zx_test.hpp"

namespace {

// Builds a bracketed list of n numbers with a blank after each. With ints, every 1000th number is
// followed by ';' instead, so a million ints make 1000 rows of 1000 and the text ends in ";]".
std::string numbers_text(int n, bool ints)
{
  // The fixed seed gives equal text for equal arguments, so a library reader and its plain loop
  // parse the same numbers.
  std::mt19937_64 g(1);
  std::uniform_real_distribution<double> u(-1e3, 1e3);
  std::string t = "[";
  char buf[40];
  for (int i = 0; i < n; i++) {
    // The cast keeps the low 32 bits of the draw, so negative values and the whole int range
    // occur.
    if (ints) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(g()));
    else std::snprintf(buf, sizeof buf, "%.17g", u(g));
    t += buf;
    t += ints && i % 1000 == 999 ? ";" : " ";
  }
  return t + "]";
}

void BM_vec_new_string(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  std::string t = numbers_text(n, false);
  for (auto _ : state) {
    vec v = vec_new_string(t.c_str());
    benchmark::DoNotOptimize(v[0]);
    vec_delete(v);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t.size()));
}

void BM_strtod_loop(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  std::string t = numbers_text(n, false);
  for (auto _ : state) {
    std::vector<double> v;
    v.reserve(n);
    // Starts past the '[', at which strtod would convert nothing and end the loop at once.
    const char *p = t.c_str() + 1;
    for (char *e;; p = e) {
      double x = std::strtod(p, &e);
      // With nothing left to convert, strtod sets e to p; here that happens at the closing ']'.
      if (e == p) break;
      v.push_back(x);
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t.size()));
}

void BM_imat_new_string(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  std::string t = numbers_text(n, true);
  for (auto _ : state) {
    imat m = imat_new_string(t.c_str());
    benchmark::DoNotOptimize(m[0][0]);
    imat_delete(m);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_strtol_loop(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  std::string t = numbers_text(n, true);
  for (auto _ : state) {
    std::vector<int> v;
    v.reserve(n);
    const char *p = t.c_str() + 1;
    // strtol skips blanks by itself but stops at ';', so the step passes over it. After the last
    // ';' p stands on ']' and the next call converts nothing.
    for (char *e;; p = e + (*e == ';')) {
      long x = std::strtol(p, &e, 10);
      if (e == p) break;
      v.push_back(static_cast<int>(x));
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_vec_new_string)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_strtod_loop)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_imat_new_string)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_strtol_loop)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
