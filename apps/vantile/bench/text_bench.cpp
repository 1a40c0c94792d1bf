// Text matrix files: load_TIM against a bare loop of fscanf("%lf\t") on the
// same file, and fmat2D_fwrite against one fprintf("%lf\t") per number, both
// to a file in the scratch folder. The file read is VANTILE_TEXT_FILE when
// that is set (its first n x n numbers, n from the case), else a file this
// program writes: grey values of four decimals, a tab after each, a newline
// after each row, as the images Vantile reads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "myfuns.h"

namespace {

std::string scratch(const char *name)
{
  const char *dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/text_bench_" + std::to_string(getpid()) + "_" + name;
}

// Deterministic grey values in [20, 255) from a linear congruence.
double grey(uint64_t &s)
{
  s = s * 6364136223846793005ULL + 1442695040888963407ULL;
  return 20 + 235.0 * static_cast<double>(s >> 11) / 9007199254740992.0;
}

// The image file of n x n numbers, and its size in bytes.
struct TextFile {
  std::string path;
  long bytes = 0;
  bool own = false;
  explicit TextFile(int n)
  {
    if (const char *given = std::getenv("VANTILE_TEXT_FILE")) {
      path = given;
    } else {
      path = scratch("image.txt");
      own = true;
      std::FILE *f = std::fopen(path.c_str(), "w");
      uint64_t s = 12345;
      for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) std::fprintf(f, "%.4f\t", grey(s));
        std::fputc('\n', f);
      }
      std::fclose(f);
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) bytes = st.st_size;
  }
  ~TextFile()
  {
    if (own) std::remove(path.c_str());
  }
};

void BM_load_TIM(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  TextFile file(n);
  for (auto _ : state) {
    mat m = load_TIM(file.path.c_str(), n, n);
    benchmark::DoNotOptimize(m);
    mat_delete(m);
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}
BENCHMARK(BM_load_TIM)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading loop of one fscanf per number, into a matrix of the same size.
void BM_fscanf_loop(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  TextFile file(n);
  for (auto _ : state) {
    std::FILE *f = std::fopen(file.path.c_str(), "r");
    mat m = mat_new(n, n);
    for (int i = 0; i < n; i++) {
      for (int j = 0; j < n; j++)
        if (std::fscanf(f, "%lf\t", &m[i][j]) != 1) state.SkipWithError("short file");
      int rc = std::fscanf(f, "\n");
      benchmark::DoNotOptimize(rc);
    }
    std::fclose(f);
    benchmark::DoNotOptimize(m);
    mat_delete(m);
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}
BENCHMARK(BM_fscanf_loop)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// A map of coefficients in [-1, 1), as Vantile writes them.
mat random_map(int n)
{
  mat m = mat_new(n, n);
  uint64_t s = 777;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) m[i][j] = grey(s) / 117.5 - 1.17;
  return m;
}

void BM_fmat2D_fwrite(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  mat m = random_map(n);
  const std::string path = scratch("map.txt");
  for (auto _ : state) {
    std::FILE *f = std::fopen(path.c_str(), "w");
    fmat2D_fwrite(f, m);
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  std::remove(path.c_str());
  mat_delete(m);
}
BENCHMARK(BM_fmat2D_fwrite)->Arg(2047)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_fprintf_loop(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  mat m = random_map(n);
  const std::string path = scratch("map.txt");
  for (auto _ : state) {
    std::FILE *f = std::fopen(path.c_str(), "w");
    for (int i = 0; i < n; i++) {
      for (int j = 0; j < n; j++) std::fprintf(f, "%lf\t", m[i][j]);
      std::fputc('\n', f);
    }
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  std::remove(path.c_str());
  mat_delete(m);
}
BENCHMARK(BM_fprintf_loop)->Arg(2047)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
