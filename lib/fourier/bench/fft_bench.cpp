// zx_fft and zx_dft beside FFTW 3 (FFTW_ESTIMATE plans, execution only) in
// the same program. After the runs a table gives ours / FFTW per size, from
// the medians when repetitions are asked for, else from the single runs, and
// the same rows as `@row` lines (ns per call, FFTW_ESTIMATE the peer).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_rows.hpp"
#include "zx_test.hpp"

namespace {

owned_cvec random_input(int n)
{
  std::mt19937 gen(12345u + static_cast<unsigned>(n));
  std::uniform_real_distribution<double> d(-1, 1);
  owned_cvec v{cvec_new(n)};
  for (int i = 0; i < n; i++) v.get()[i] = zx_cplx(d(gen), d(gen));
  return v;
}

template <cvec (*Transform)(cvec)> void run_ours(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_cvec x = random_input(n);
  cvec warm = Transform(x.get());  // tables and kept plans built outside the timing
  cvec_delete(warm);
  for (auto _ : state) {
    cvec y = Transform(x.get());
    benchmark::DoNotOptimize(y);
    cvec_delete(y);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void run_fftw(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_cvec x = random_input(n);
  fftw_complex *in = fftw_alloc_complex(static_cast<size_t>(n)), *out = fftw_alloc_complex(static_cast<size_t>(n));
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  for (int i = 0; i < n; i++) {
    in[i][0] = x.get()[i].re;
    in[i][1] = x.get()[i].im;
  }
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * n);
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}

void BM_zx_fft(benchmark::State &state) { run_ours<zx_fft>(state); }
void BM_fftw_pow2(benchmark::State &state) { run_fftw(state); }
void BM_zx_dft(benchmark::State &state) { run_ours<zx_dft>(state); }
void BM_fftw_any(benchmark::State &state) { run_fftw(state); }

// Ours and FFTW alternate size by size, so that each ratio compares runs
// close in time on a machine whose load drifts.
void register_cases()
{
  for (int n = 1 << 6; n <= 1 << 20; n *= 2) {
    benchmark::RegisterBenchmark("BM_zx_fft", BM_zx_fft)->Arg(n);
    benchmark::RegisterBenchmark("BM_fftw_pow2", BM_fftw_pow2)->Arg(n);
  }
  for (int n : {17, 255, 1021, 1023, 2047, 4095}) {
    benchmark::RegisterBenchmark("BM_zx_dft", BM_zx_dft)->Arg(n);
    benchmark::RegisterBenchmark("BM_fftw_any", BM_fftw_any)->Arg(n);
  }
}

// Console output as usual, then the ratio table and its `@row` lines.
class RatioReporter : public MedianReporter {
 public:
  void Finalize() override
  {
    MedianReporter::Finalize();
    std::printf("\n%-10s %-8s %14s %14s %8s\n", "function", "size", "ours", "FFTW", "ours/FFTW");
    table("BM_zx_fft", "BM_fftw_pow2", "zx_fft");
    table("BM_zx_dft", "BM_fftw_any", "zx_dft");
    for (const Row &r : rows_) print_row(r.label, std::to_string(r.n), r.ours, "FFTW_ESTIMATE", r.peer, "ns");
    chirp_rows();
  }

 private:
  void table(const std::string &ours, const std::string &peer, const char *label)
  {
    std::map<int, std::pair<double, double>> rows;
    for (const auto &[key, t] : times()) {
      if (key.first == ours) rows[std::stoi(key.second)].first = t;
      if (key.first == peer) rows[std::stoi(key.second)].second = t;
    }
    for (const auto &[n, t] : rows)
      if (t.first > 0 && t.second > 0) {
        std::printf("%-10s %-8d %14.1f %14.1f %8.2f\n", label, n, t.first, t.second, t.first / t.second);
        rows_.push_back({label, n, t.first, t.second});
      }
  }
  // Bluestein's method at length L against one radix-2 transform of its FFT
  // size M (twice the smallest power of two >= L), both from this run.
  void chirp_rows() const
  {
    std::map<int, double> dft;
    for (const auto &[key, t] : times())
      if (key.first == "BM_zx_dft") dft[std::stoi(key.second)] = t;
    for (const auto &[len, t] : dft) {
      if (len < 17 || (len & (len - 1)) == 0) continue;
      int M = 1;
      while (M < len) M *= 2;
      M *= 2;
      const double fft = ns("BM_zx_fft", std::to_string(M));
      if (t > 0 && fft > 0)
        print_row("zx_dft vs one zx_fft of its size M", std::to_string(len) + " (M " + std::to_string(M) + ")", t,
                  "zx_fft(M), bound 2.5", fft, "ns");
    }
  }
  struct Row {
    const char *label;
    int n;
    double ours, peer;
  };
  std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char **argv)
{
  register_cases();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
