// Forward error of zx_dft beside NumPy's numpy.fft.fft on the same inputs.
//
//   /usr/bin/python3 lib/fourier/bench/numpy_fft_peer.py --accuracy | build/lib/fft_accuracy [--verbose]
//
// Standard input is a sequence of records, all little-endian: an int64 length
// n, the n complex inputs, then NumPy's n complex outputs, each complex value
// two doubles (re, im). For every record the program computes zx_dft of the
// input and a long-double reference transform, then the relative RMS error
// sqrt(sum |out - ref|^2 / sum |ref|^2) of both results, in long double.
//
// The reference is O(n log n): a radix-2 FFT in long double for powers of
// two, and Bluestein's method over that FFT for every other length. Every
// twiddle and chirp factor comes from cosl/sinl of an angle reduced exactly
// (integer arithmetic) to at most pi/4 around a multiple of a quarter turn.
// Before reading, the reference is checked against a long-double direct sum
// on a sample of lengths; the program stops if it is not far more accurate
// than double.
//
// Output: with --verbose one line per record (n, ours, NumPy, ours / NumPy),
// then `@row` lines for the benchmark table (unit relRMS, peer NumPy): per
// class of lengths the medians of both errors, the length at the median
// per-length ratio and the length at the largest ratio; then the lengths
// 2^6..2^20, 1021, 1023, 2047 and 4095 when the stream holds them.
// Exit status 0, 1 when the stream is malformed or empty, 2 on a bad command
// line, 3 when the reference fails its self-check.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../tests/oracle.hpp"

namespace {

static_assert(std::endian::native == std::endian::little, "records are read as little-endian host data");
static_assert(sizeof(cplx) == 2 * sizeof(double));

using fourier_test::kPi;
using fourier_test::ldcplx;

// Longest record accepted; the reference of a non-power of two that long
// works on two vectors of 2^23 long-double complex values (256 MiB each).
constexpr int64_t kMaxLength = int64_t(1) << 22;

ldcplx mul(ldcplx a, ldcplx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
ldcplx conj(ldcplx a) { return {a.re, -a.im}; }

// e^(-2 pi i a/d) for 0 <= a < d. The angle is q quarter turns plus a rest
// r/d quarter turns with |r| <= d/2, both exact in integers; only the rest,
// at most pi/4, goes through cosl and sinl.
ldcplx unit_root(int64_t a, int64_t d)
{
  const int64_t u = 4 * a;
  const int64_t q = (2 * u + d) / (2 * d);  // nearest whole quarter turn
  const int64_t r = u - q * d;
  const long double t = kPi / 2 * static_cast<long double>(r) / static_cast<long double>(d);
  const long double c = cosl(t), s = sinl(t);
  ldcplx w;  // e^(+i (q pi/2 + t))
  switch (q & 3) {
    case 0: w = {c, s}; break;
    case 1: w = {-s, c}; break;
    case 2: w = {-c, -s}; break;
    default: w = {s, -c}; break;
  }
  return conj(w);
}

// Iterative radix-2 FFT of 2^m points in long double, natural order in and
// out, unscaled; twiddles e^(-2 pi i k/2^m) built once per size and kept.
class LongFft {
 public:
  explicit LongFft(int m) : m_(m), w_(size_t(1) << (m > 0 ? m - 1 : 0))
  {
    const int64_t len = int64_t(1) << m;
    for (int64_t k = 0; k < len / 2; k++) w_[k] = unit_root(k, len);
  }
  // inverse: kernel e^(+2 pi i nk/N), still unscaled.
  void run(std::vector<ldcplx> &a, bool inverse) const
  {
    const size_t len = size_t(1) << m_;
    for (size_t i = 1, j = 0; i < len; i++) {  // bit-reversed counter j
      size_t b = len >> 1;
      for (; j & b; b >>= 1) j ^= b;
      j ^= b;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t span = 2; span <= len; span <<= 1) {
      const size_t half = span / 2, step = len / span;
      for (size_t b = 0; b < len; b += span)
        for (size_t j = 0; j < half; j++) {
          const ldcplx w = inverse ? conj(w_[j * step]) : w_[j * step];
          const ldcplx u = a[b + j], v = mul(a[b + j + half], w);
          a[b + j] = {u.re + v.re, u.im + v.im};
          a[b + j + half] = {u.re - v.re, u.im - v.im};
        }
    }
  }

 private:
  int m_;
  std::vector<ldcplx> w_;
};

const LongFft &long_fft(int m)
{
  static std::map<int, LongFft> cache;  // one table per size, kept for the run
  return cache.try_emplace(m, m).first->second;
}

bool is_pow2(int64_t n) { return n > 0 && (n & (n - 1)) == 0; }

// Forward DFT of x[0..n-1] in long double.
std::vector<ldcplx> reference_dft(const cplx *x, int64_t n)
{
  if (is_pow2(n)) {
    std::vector<ldcplx> a(n);
    for (int64_t i = 0; i < n; i++) a[i] = {x[i].re, x[i].im};
    long_fft(std::countr_zero(uint64_t(n))).run(a, false);
    return a;
  }
  // Bluestein: nk = (n^2 + k^2 - (k-n)^2) / 2, so with the chirp
  // c[j] = e^(-i pi j^2/n), X[k] = c[k] * sum_j (x[j] c[j]) conj(c[k-j]),
  // a linear convolution done circularly over M >= 2n - 1 points.
  const int m = std::bit_width(uint64_t(2 * n - 2));
  const size_t len = size_t(1) << m;
  std::vector<ldcplx> chirp(n), a(len, ldcplx{0, 0}), b(len, ldcplx{0, 0});
  for (int64_t j = 0; j < n; j++) chirp[j] = unit_root(j * j % (2 * n), 2 * n);
  for (int64_t j = 0; j < n; j++) {
    a[j] = mul({x[j].re, x[j].im}, chirp[j]);
    b[j] = conj(chirp[j]);
    if (j > 0) b[len - j] = b[j];
  }
  const LongFft &f = long_fft(m);
  f.run(a, false);
  f.run(b, false);
  for (size_t i = 0; i < len; i++) a[i] = mul(a[i], b[i]);
  f.run(a, true);
  std::vector<ldcplx> out(n);
  for (int64_t k = 0; k < n; k++) {
    const ldcplx c = mul(a[k], chirp[k]);
    out[k] = {c.re / len, c.im / len};
  }
  return out;
}

// sqrt(sum |got - ref|^2 / sum |ref|^2), in long double.
template <class T> long double rel_rms(const T *got, const std::vector<ldcplx> &ref)
{
  long double err = 0, norm = 0;
  for (size_t i = 0; i < ref.size(); i++) {
    const long double dr = got[i].re - ref[i].re, di = got[i].im - ref[i].im;
    err += dr * dr + di * di;
    norm += ref[i].re * ref[i].re + ref[i].im * ref[i].im;
  }
  return norm > 0 ? sqrtl(err / norm) : sqrtl(err);
}

// The reference against the direct sum (index jk mod n exact) on random
// inputs; false, with a message, when it is not far below double rounding.
bool reference_self_check(bool verbose)
{
  constexpr long double kLimit = 1e-17L;
  std::vector<int> lens;
  for (int n = 1; n <= 64; n++) lens.push_back(n);
  lens.insert(lens.end(), {1021, 4095, 4096});
  long double worst = 0;
  int worst_n = 0;
  for (int n : lens) {
    std::mt19937_64 gen(977u + unsigned(n));
    std::uniform_real_distribution<double> d(-0.5, 0.5);
    std::vector<cplx> x(n);
    for (cplx &v : x) v = zx_cplx(d(gen), d(gen));
    const fourier_test::RootTable t(n);
    std::vector<ldcplx> direct(n);
    for (int k = 0; k < n; k++) direct[k] = fourier_test::dft_bin(x.data(), n, k, -1, t);
    const long double e = rel_rms(reference_dft(x.data(), n).data(), direct);
    if (!(e <= kLimit)) {
      std::fprintf(stderr, "fft_accuracy: the reference is off at n = %d: relative RMS %.3Le from the direct sum\n",
                   n, e);
      return false;
    }
    if (e > worst) worst = e, worst_n = n;
  }
  if (verbose)
    std::printf("reference self-check: largest relative RMS %.3Le from the direct sum, at n = %d\n", worst, worst_n);
  return true;
}

struct Result {
  int64_t n;
  double ours, numpy;
};

// Reads all of standard input, one Result per record; false with a message on a malformed stream.
bool read_records(std::vector<Result> &results)
{
  for (int64_t rec = 0;; rec++) {
    int64_t n;
    const size_t got = std::fread(&n, 1, sizeof n, stdin);
    if (got == 0 && std::feof(stdin)) return true;
    if (got != sizeof n) {
      std::fprintf(stderr, "fft_accuracy: record %lld: truncated length field\n", static_cast<long long>(rec));
      return false;
    }
    if (n < 1 || n > kMaxLength) {
      std::fprintf(stderr, "fft_accuracy: record %lld: length %lld outside 1..%lld\n", static_cast<long long>(rec),
                   static_cast<long long>(n), static_cast<long long>(kMaxLength));
      return false;
    }
    owned_cvec x{cvec_new(static_cast<int>(n))};
    std::vector<cplx> peer(n);
    if (std::fread(x.get(), sizeof(cplx), size_t(n), stdin) != size_t(n) ||
        std::fread(peer.data(), sizeof(cplx), size_t(n), stdin) != size_t(n)) {
      std::fprintf(stderr, "fft_accuracy: record %lld (n = %lld): truncated data\n", static_cast<long long>(rec),
                   static_cast<long long>(n));
      return false;
    }
    for (int64_t i = 0; i < n; i++)
      if (!std::isfinite(x.get()[i].re) || !std::isfinite(x.get()[i].im) || !std::isfinite(peer[i].re) ||
          !std::isfinite(peer[i].im)) {
        std::fprintf(stderr, "fft_accuracy: record %lld (n = %lld): value %lld is not finite\n",
                     static_cast<long long>(rec), static_cast<long long>(n), static_cast<long long>(i));
        return false;
      }
    const std::vector<ldcplx> ref = reference_dft(x.get(), n);
    owned_cvec y{zx_dft(x.get())};
    if (cvec_length(y.get()) != n) {
      std::fprintf(stderr, "fft_accuracy: zx_dft of length %lld returned %d values\n", static_cast<long long>(n),
                   cvec_length(y.get()));
      return false;
    }
    results.push_back({n, static_cast<double>(rel_rms(y.get(), ref)), static_cast<double>(rel_rms(peer.data(), ref))});
  }
}

// ours / NumPy; equal errors (both exact) count as 1.
double ratio(const Result &r) { return r.ours == r.numpy ? 1.0 : r.ours / r.numpy; }

void row(const std::string &operation, const std::string &size, double ours, double peer)
{
  std::printf("@row {\"operation\": \"%s\", \"size\": \"%s\", \"ours\": %.6e, \"peer\": \"NumPy\", "
              "\"peer_value\": %.6e, \"unit\": \"relRMS\"}\n",
              operation.c_str(), size.c_str(), ours, peer);
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Median errors of a class, the length at the median per-length ratio (the
// upper middle one for an even count) and the length at the largest ratio.
// Lengths where NumPy is exact have no finite ratio and are left out of the
// ratio rows.
template <class InClass> void class_rows(const std::vector<Result> &results, const char *name, InClass in_class)
{
  std::vector<Result> members, rated;
  for (const Result &r : results)
    if (in_class(r.n)) {
      members.push_back(r);
      if (r.numpy > 0) rated.push_back(r);
      else if (r.ours > 0) std::fprintf(stderr, "fft_accuracy: n = %lld: NumPy exact, ours %.3e\n", static_cast<long long>(r.n), r.ours);
    }
  if (members.empty()) return;
  std::vector<double> ours, numpy;
  for (const Result &r : members) ours.push_back(r.ours), numpy.push_back(r.numpy);
  const std::string cls = std::string(" (") + name + ")";
  row("dft error median" + cls, std::to_string(members.size()) + " lengths", median(ours), median(numpy));
  if (rated.empty()) return;
  std::sort(rated.begin(), rated.end(), [](const Result &a, const Result &b) { return ratio(a) < ratio(b); });
  const Result &mid = rated[rated.size() / 2], &top = rated.back();
  row("dft error ratio median" + cls, "median at " + std::to_string(mid.n), mid.ours, mid.numpy);
  row("dft error ratio max" + cls, "max at " + std::to_string(top.n), top.ours, top.numpy);
}

}  // namespace

int main(int argc, char **argv)
{
  bool verbose = false;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--verbose") == 0) {
      verbose = true;
    } else {
      std::fprintf(stderr, "usage: numpy_fft_peer.py --accuracy | %s [--verbose]\n", argv[0]);
      return 2;
    }
  }
  if (!reference_self_check(verbose)) return 3;
  std::vector<Result> results;
  if (!read_records(results)) return 1;
  if (results.empty()) {
    std::fprintf(stderr, "fft_accuracy: no records on standard input\n");
    return 1;
  }
  if (verbose) {
    std::printf("%8s %12s %12s %8s\n", "n", "ours", "NumPy", "ratio");
    for (const Result &r : results)
      std::printf("%8lld %12.4e %12.4e %8.3f\n", static_cast<long long>(r.n), r.ours, r.numpy, ratio(r));
  }
  class_rows(results, "powers of two", [](int64_t n) { return n >= 2 && n <= (1 << 20) && is_pow2(n); });
  class_rows(results, "direct 3..15", [](int64_t n) { return n >= 3 && n <= 15 && !is_pow2(n); });
  class_rows(results, "Bluestein 17..4096", [](int64_t n) { return n >= 17 && n <= 4096 && !is_pow2(n); });
  std::vector<int64_t> singles;
  for (int k = 6; k <= 20; k++) singles.push_back(int64_t(1) << k);
  singles.insert(singles.end(), {1021, 1023, 2047, 4095});
  for (int64_t n : singles)
    for (const Result &r : results)
      if (r.n == n) {
        row("dft error", std::to_string(n), r.ours, r.numpy);
        break;
      }
  return 0;
}
