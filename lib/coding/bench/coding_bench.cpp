// Encoding and decoding the rate-1/2, 64-state code {91, 121} (octal 133,
// 171) from soft BPSK metrics over white Gaussian noise at Eb/N0 = 4 dB:
// 10^6 data bits for the encoder and the Viterbi decoder, 10^5 steps for
// BCJR. Beside the library's decoder, a textbook log-domain Viterbi in the
// same program tries every (state, label) pair of the next-state table each
// step and keeps full label and predecessor tables, as a baseline.
// Throughput is in data bits (one per step); the error rates show the
// decoders work. After the runs, `@row` lines for the table of `make bench`
// give the decoder's time per bit (medians when repetitions are asked for)
// against the 10 Mbit/s goal and the textbook decoder, and the resident memory
// one decode adds against 4 bytes per state and step.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_rows.hpp"
#include "zx.h"

namespace {

constexpr int kViterbiBits = 1000000;
constexpr int kBcjrSteps = 100000;

// One noisy transmission, made once and shared by every case.
struct Channel {
  zx_convolutional_code_t *code;
  bvec bits, coded;
  mat metrics;  // label log-likelihoods, 4 x T
  Channel(int n_bits)
  {
    imat g = _imat_init(imat_new(1, 2), zx_cc_generators_conv_code_6, 2, 1);
    code = zx_new(zx_convolutional_code_t, g, 0);
    imat_delete(g);
    zx_seed(2024);
    bits = bvec_new(n_bits);
    for (int i = 0; i < n_bits; i++) bits[i] = zx_rand() < 0.5;
    coded = convolutional_code_encode(code, bits);
    const double ebn0 = std::pow(10.0, 0.4), sigma = std::sqrt(1.0 / (2 * 0.5 * ebn0));
    metrics = mat_new(4, n_bits);
    for (int t = 0; t < n_bits; t++) {
      double y[2];
      for (int j = 0; j < 2; j++) y[j] = (1.0 - 2.0 * coded[2 * t + j]) + sigma * zx_randn();
      for (int l = 0; l < 4; l++) {
        double s = 0;
        for (int j = 0; j < 2; j++) {
          const double d = y[j] - (1.0 - 2.0 * ((l >> (1 - j)) & 1));
          s -= d * d / (2 * sigma * sigma);
        }
        metrics[l][t] = s;
      }
    }
  }
};

Channel &channel()
{
  static Channel c(kViterbiBits);
  return c;
}

double bit_error_rate(bvec decoded, bvec sent)
{
  const int n = bvec_length(sent);
  if (bvec_length(decoded) != n) return 1;
  int e = 0;
  for (int i = 0; i < n; i++) e += decoded[i] != sent[i];
  return e / double(n);
}

void set_throughput(benchmark::State &state, int bits)
{
  state.SetItemsProcessed(state.iterations() * bits);
  state.counters["Mbit/s"] =
      benchmark::Counter(double(state.iterations()) * bits / 1e6, benchmark::Counter::kIsRate);
}

void BM_convolutional_code_encode(benchmark::State &state)
{
  Channel &c = channel();
  for (auto _ : state) {
    bvec out = convolutional_code_encode(c.code, c.bits);
    benchmark::DoNotOptimize(out);
    bvec_delete(out);
  }
  set_throughput(state, kViterbiBits);
}
BENCHMARK(BM_convolutional_code_encode)->Unit(benchmark::kMillisecond);

// Times decode(code, metrics) over the shared channel; the bit error rate of
// the last run is reported.
void run_decoder(benchmark::State &state, bvec (*decode)(zx_convolutional_code_t *, mat))
{
  Channel &c = channel();
  double ber = 1;
  for (auto _ : state) {
    bvec out = decode(c.code, c.metrics);
    benchmark::DoNotOptimize(out);
    state.PauseTiming();
    ber = bit_error_rate(out, c.bits);
    bvec_delete(out);
    state.ResumeTiming();
  }
  set_throughput(state, kViterbiBits);
  state.counters["BER"] = ber;
}

void BM_zx_viterbi_decode(benchmark::State &state) { run_decoder(state, zx_viterbi_decode); }
BENCHMARK(BM_zx_viterbi_decode)->Unit(benchmark::kMillisecond);

// Textbook decoder over the code's tables: every (s, l) with a NULL_INDEX
// test, int label and predecessor tables of (T + 1) x S.
bvec textbook_viterbi(zx_convolutional_code_t *code, mat obs)
{
  const int S = code->nstates, L = code->nlabels, T = mat_width(obs);
  imat next = code->next_state;
  std::vector<double> cur(code->start_metrics, code->start_metrics + S), nxt(S);
  std::vector<int> lab(size_t(T + 1) * S, NULL_INDEX), pred(size_t(T + 1) * S, NULL_INDEX);
  for (int t = 1; t <= T; t++) {
    std::fill(nxt.begin(), nxt.end(), -std::numeric_limits<double>::infinity());
    for (int s = 0; s < S; s++)
      for (int l = 0; l < L; l++) {
        const int d = next[l][s];
        if (d == NULL_INDEX) continue;
        const double m = cur[s] + (code->label_priors[l][s] + obs[l][t - 1]);
        if (m > nxt[d]) {
          nxt[d] = m;
          lab[size_t(t) * S + d] = l;
          pred[size_t(t) * S + d] = s;
        }
      }
    cur.swap(nxt);
  }
  int best = 0;
  for (int s = 1; s < S; s++)
    if (cur[s] > cur[best]) best = s;
  std::vector<int> labels(T);
  for (int t = T - 1; t >= 0; t--) {
    labels[t] = lab[size_t(t + 1) * S + best];
    best = pred[size_t(t + 1) * S + best];
  }
  bvec out = bvec_new(T);
  for (int t = 0, s = 0; t < T; t++) {
    out[t] = static_cast<byte>(code->input[labels[t]][s]);
    s = next[labels[t]][s];
  }
  return out;
}

void BM_textbook_viterbi(benchmark::State &state) { run_decoder(state, textbook_viterbi); }
BENCHMARK(BM_textbook_viterbi)->Unit(benchmark::kMillisecond);

void BM_bcjr(benchmark::State &state)
{
  Channel &c = channel();
  const int T = kBcjrSteps;
  mat p = mat_new(4, T), priors = mat_new_ones(4, 64);
  for (int l = 0; l < 4; l++)
    for (int t = 0; t < T; t++) p[l][t] = std::exp(c.metrics[l][t]);
  vec start = vec_new_zeros(64), stop = vec_new_ones(64);
  start[0] = 1;
  double label_errors = 1;
  for (auto _ : state) {
    mat A = bcjr(p, c.code->next_state, priors, start, stop);
    benchmark::DoNotOptimize(A);
    state.PauseTiming();
    int e = 0;
    for (int t = 0; t < T; t++) {
      int best = 0;
      for (int l = 1; l < 4; l++)
        if (A[l][t] > A[best][t]) best = l;
      e += best != ((c.coded[2 * t] << 1) | c.coded[2 * t + 1]);
    }
    label_errors = e / double(T);
    mat_delete(A);
    state.ResumeTiming();
  }
  set_throughput(state, T);
  state.counters["label_error_rate"] = label_errors;
  mat_delete(p);
  mat_delete(priors);
  vec_delete(start);
  vec_delete(stop);
}
BENCHMARK(BM_bcjr)->Unit(benchmark::kMillisecond);

// Resident and peak resident memory of this process in KiB (VmRSS, VmHWM).
long status_kib(const char *field)
{
  FILE *f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long v = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') v = std::atol(line + n + 1);
  std::fclose(f);
  return v;
}

// Peak resident growth of one decode over the shared channel, in MiB: the
// traceback table plus every other working block and the result. Resets the
// peak first (clear_refs 5); returns -1 where the kernel does not allow it.
double decode_memory_mib()
{
  Channel &c = channel();
  FILE *f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return -1;
  const bool reset = std::fputs("5", f) >= 0;
  if (std::fclose(f) != 0 || !reset) return -1;
  const long before = status_kib("VmRSS");
  if (before < 0 || status_kib("VmHWM") > before + 64) return -1;
  bvec out = zx_viterbi_decode(c.code, c.metrics);
  const long peak = status_kib("VmHWM");
  bvec_delete(out);
  return peak < 0 ? -1 : (peak - before) / 1024.0;
}

}  // namespace

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Measured first, in a process whose peak is still the channel itself.
  const double memory = decode_memory_mib();
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  const double ours = reporter.ns("BM_zx_viterbi_decode") / kViterbiBits;
  const double textbook = reporter.ns("BM_textbook_viterbi") / kViterbiBits;
  if (ours > 0) {
    print_row("zx_viterbi_decode {91, 121}, per decoded bit", "10^6", ours, "10 Mbit/s goal", 100, "ns");
    if (textbook > 0)
      print_row("zx_viterbi_decode {91, 121}, per decoded bit", "10^6", ours, "textbook Viterbi", textbook, "ns");
  }
  // 4 bytes per state and step over 64 states and 10^6 steps.
  if (memory >= 0)
    print_row("zx_viterbi_decode peak memory growth, 64 states", "10^6", memory, "4 B per state and step",
        4.0 * 64 * kViterbiBits / (1024.0 * 1024.0), "MiB");
  return 0;
}
