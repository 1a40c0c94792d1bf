// zx_fft and zx_dft beside FFTW 3 (FFTW_ESTIMATE plans, execution only) in
// the same program. After the runs a table gives ours / FFTW per size, from
// the medians when repetitions are asked for, else from the single runs.
//
// The `@row` lines come from the paired cases (BM_pair_*): one case times
// bursts of ours and bursts of the other side in turn, a few tens of
// microseconds each, so both sides of a ratio see the same state of a shared
// machine (whose load can halve the speed of a core for milliseconds at a
// time); each side's time is the median over the bursts.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

// An FFTW_ESTIMATE plan of length n on buffers of its own, holding x.
class FftwCase {
 public:
  FftwCase(int n, cvec x)
      : in_(fftw_alloc_complex(static_cast<size_t>(n))), out_(fftw_alloc_complex(static_cast<size_t>(n))),
        plan_(fftw_plan_dft_1d(n, in_, out_, FFTW_FORWARD, FFTW_ESTIMATE))
  {
    for (int i = 0; i < n; i++) {
      in_[i][0] = x[i].re;
      in_[i][1] = x[i].im;
    }
  }
  ~FftwCase()
  {
    fftw_destroy_plan(plan_);
    fftw_free(in_);
    fftw_free(out_);
  }
  FftwCase(const FftwCase &) = delete;
  FftwCase &operator=(const FftwCase &) = delete;
  void run()
  {
    fftw_execute(plan_);
    benchmark::DoNotOptimize(out_);
  }

 private:
  fftw_complex *in_, *out_;
  fftw_plan plan_;
};

// One call of a transform of ours on x, its result released.
std::function<void()> ours_call(cvec (*transform)(cvec), cvec x)
{
  return [transform, x] {
    cvec y = transform(x);
    benchmark::DoNotOptimize(y);
    cvec_delete(y);
  };
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Each iteration: a burst of `a` calls and a burst of `b` calls, the order
// swapped every iteration, a burst of ~20 us or one call. Counters: the
// medians over the iterations of each side's ns per call ("a_ns", "b_ns").
void run_pair(benchmark::State &state, const std::function<void()> &a, const std::function<void()> &b)
{
  using clock = std::chrono::steady_clock;
  auto burst_ns = [](const std::function<void()> &f, int calls) {
    const auto t0 = clock::now();
    for (int i = 0; i < calls; i++) f();
    return std::chrono::duration<double, std::nano>(clock::now() - t0).count();
  };
  a(), b();  // tables and kept plans built outside the timing
  int calls = 1;
  while (calls < (1 << 20) && burst_ns(a, calls) < 20e3) calls *= 2;
  std::vector<double> ta, tb;
  bool a_first = true;
  for (auto _ : state) {
    if (a_first) {
      ta.push_back(burst_ns(a, calls) / calls);
      tb.push_back(burst_ns(b, calls) / calls);
    } else {
      tb.push_back(burst_ns(b, calls) / calls);
      ta.push_back(burst_ns(a, calls) / calls);
    }
    a_first = !a_first;
  }
  state.counters["a_ns"] = median(ta);
  state.counters["b_ns"] = median(tb);
}

// zx_fft (powers of two) or zx_dft of length n against FFTW_ESTIMATE of the
// same length.
void BM_pair_fftw(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  owned_cvec x = random_input(n);
  FftwCase peer(n, x.get());
  run_pair(state, ours_call((n & (n - 1)) == 0 ? zx_fft : zx_dft, x.get()), [&peer] { peer.run(); });
}

// zx_dft of length L against zx_fft of M = range(1) points.
void BM_pair_chirp(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0)), M = static_cast<int>(state.range(1));
  owned_cvec x = random_input(n), y = random_input(M);
  run_pair(state, ours_call(zx_dft, x.get()), ours_call(zx_fft, y.get()));
}

void BM_zx_fft(benchmark::State &state) { run_ours<zx_fft>(state); }
void BM_fftw_pow2(benchmark::State &state) { run_fftw(state); }
void BM_zx_dft(benchmark::State &state) { run_ours<zx_dft>(state); }
void BM_fftw_any(benchmark::State &state) { run_fftw(state); }

constexpr int kDftLengths[] = {17, 255, 1021, 1023, 2047, 4095};

// Bluestein's FFT size for length n: twice the smallest power of two >= n.
int chirp_size(int n)
{
  int M = 1;
  while (M < n) M *= 2;
  return 2 * M;
}

// Ours and FFTW alternate size by size, so that each ratio compares runs
// close in time on a machine whose load drifts.
void register_cases()
{
  for (int n = 1 << 6; n <= 1 << 20; n *= 2) {
    benchmark::RegisterBenchmark("BM_zx_fft", BM_zx_fft)->Arg(n);
    benchmark::RegisterBenchmark("BM_fftw_pow2", BM_fftw_pow2)->Arg(n);
  }
  for (int n : kDftLengths) {
    benchmark::RegisterBenchmark("BM_zx_dft", BM_zx_dft)->Arg(n);
    benchmark::RegisterBenchmark("BM_fftw_any", BM_fftw_any)->Arg(n);
  }
  for (int n = 1 << 6; n <= 1 << 20; n *= 2) benchmark::RegisterBenchmark("BM_pair_fftw", BM_pair_fftw)->Arg(n);
  for (int n : kDftLengths) {
    benchmark::RegisterBenchmark("BM_pair_fftw", BM_pair_fftw)->Arg(n);
    benchmark::RegisterBenchmark("BM_pair_chirp", BM_pair_chirp)->Args({n, chirp_size(n)});
  }
}

// Console output as usual, then the ratio tables: the separate cases, then
// the paired ones, which give the `@row` lines.
class RatioReporter : public MedianReporter {
 public:
  void Finalize() override
  {
    MedianReporter::Finalize();
    std::printf("\nSeparate cases\n%-10s %-8s %14s %14s %8s\n", "function", "size", "ours", "FFTW", "ours/FFTW");
    table("BM_zx_fft", "BM_fftw_pow2", "zx_fft");
    table("BM_zx_dft", "BM_fftw_any", "zx_dft");
    std::printf("\nPaired bursts\n%-10s %-14s %14s %14s %8s\n", "function", "size", "ours", "other", "ratio");
    paired_rows();
  }

 private:
  void table(const std::string &ours, const std::string &peer, const char *label) const
  {
    std::map<int, std::pair<double, double>> rows;
    for (const auto &[key, t] : times()) {
      if (key.first == ours) rows[std::stoi(key.second)].first = t;
      if (key.first == peer) rows[std::stoi(key.second)].second = t;
    }
    for (const auto &[n, t] : rows)
      if (t.first > 0 && t.second > 0)
        std::printf("%-10s %-8d %14.1f %14.1f %8.2f\n", label, n, t.first, t.second, t.first / t.second);
  }
  // Ours against FFTW at the same length, and Bluestein's method at length L
  // against one radix-2 transform of its FFT size M, size by size.
  void paired_rows() const
  {
    std::map<int, std::pair<std::string, std::string>> cases;  // length -> args of each pair
    for (const auto &[key, t] : times()) {
      if (key.first == "BM_pair_fftw") cases[std::stoi(key.second)].first = key.second;
      if (key.first == "BM_pair_chirp") cases[std::stoi(key.second)].second = key.second;
    }
    for (const auto &[n, args] : cases) {
      const bool pow2 = (n & (n - 1)) == 0;
      if (!args.first.empty())
        emit(pow2 ? "zx_fft" : "zx_dft", std::to_string(n), "BM_pair_fftw", args.first, "FFTW_ESTIMATE");
      if (!args.second.empty()) {
        const std::string M = args.second.substr(args.second.find('/') + 1);
        emit("zx_dft vs one zx_fft of its size M", std::to_string(n) + " (M " + M + ")", "BM_pair_chirp",
             args.second, "zx_fft(M), bound 2.5");
      }
    }
  }
  void emit(const char *label, const std::string &size, const char *function, const std::string &args,
            const char *peer) const
  {
    const double a = counter(function, args, "a_ns"), b = counter(function, args, "b_ns");
    if (a <= 0 || b <= 0) return;
    std::printf("%-10s %-14s %14.1f %14.1f %8.2f\n", label, size.c_str(), a, b, a / b);
    print_row(label, size, a, peer, b, "ns");
  }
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
