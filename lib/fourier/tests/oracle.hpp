// Shared helpers of the Fourier tests: random vectors and slow, plainly right
// oracles in long double.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "zx_test.hpp"

namespace fourier_test {

struct ldcplx {
  long double re, im;
};

inline constexpr long double kPi = 3.14159265358979323846264338327950288L;

inline owned_cvec random_cvec(int n, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  owned_cvec v{cvec_new(n)};
  for (int i = 0; i < n; i++) v.get()[i] = zx_cplx(d(gen), d(gen));
  return v;
}

inline owned_cvec copy_of(const cplx *v) { return owned_cvec{cvec_clone(const_cast<cplx *>(v))}; }

// e^(2 pi i j/L) in long double, j = 0..L-1.
struct RootTable {
  std::vector<long double> c, s;
  explicit RootTable(int len) : c(len), s(len)
  {
    for (int j = 0; j < len; j++) {
      c[j] = cosl(2 * kPi * j / len);
      s[j] = sinl(2 * kPi * j / len);
    }
  }
};

// Bin k of sum_n x[n] e^(sign 2 pi i nk/L) in long double, nk reduced mod L.
inline ldcplx dft_bin(const cplx *x, int len, long long k, int sign, const RootTable &t)
{
  long double re = 0, im = 0;
  for (long long n = 0, a = 0; n < len; n++) {
    const long double c = t.c[a], s = sign * t.s[a];
    re += x[n].re * c - x[n].im * s;
    im += x[n].re * s + x[n].im * c;
    a += k;
    if (a >= len) a %= len;
  }
  return {re, im};
}

// sqrt(sum |got - want|^2 / sum |want|^2) over the bins listed (all when
// bins is empty), want the direct sum with the given sign, divided by scale.
template <class Bins>
double rel_rms_vs_direct(const cplx *got, const cplx *x, int len, int sign, long double scale, const Bins &bins)
{
  const RootTable t(len);
  long double err = 0, ref = 0;
  auto one = [&](long long k) {
    ldcplx w = dft_bin(x, len, k, sign, t);
    w.re /= scale;
    w.im /= scale;
    const long double dr = got[k].re - w.re, di = got[k].im - w.im;
    err += dr * dr + di * di;
    ref += w.re * w.re + w.im * w.im;
  };
  if (bins.empty())
    for (int k = 0; k < len; k++) one(k);
  else
    for (long long k : bins) one(k);
  return ref == 0 ? static_cast<double>(sqrtl(err)) : static_cast<double>(sqrtl(err / ref));
}

// sqrt(sum |a - b|^2 / sum |b|^2).
inline double rel_rms(const cplx *a, const cplx *b, int len)
{
  long double err = 0, ref = 0;
  for (int i = 0; i < len; i++) {
    const long double dr = a[i].re - b[i].re, di = a[i].im - b[i].im;
    err += dr * dr + di * di;
    ref += static_cast<long double>(b[i].re) * b[i].re + static_cast<long double>(b[i].im) * b[i].im;
  }
  return ref == 0 ? static_cast<double>(sqrtl(err)) : static_cast<double>(sqrtl(err / ref));
}

}  // namespace fourier_test
