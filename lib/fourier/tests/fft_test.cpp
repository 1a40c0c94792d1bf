// Radix-2 FFT: tables, conventions, accuracy against a long double direct
// sum, the scrambled-order kernels and FFT convolution and correlation.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "fourier/fft_impl.hpp"
#include "oracle.hpp"

using namespace fourier_test;

namespace {

owned_cvec cvec_of(std::initializer_list<cplx> xs)
{
  owned_cvec v{cvec_new(static_cast<int>(xs.size()))};
  int i = 0;
  for (cplx x : xs) v.get()[i++] = x;
  return v;
}

unsigned reversed(unsigned k, int bits)
{
  unsigned r = 0;
  for (int b = 0; b < bits; b++) r |= ((k >> b) & 1u) << (bits - 1 - b);
  return r;
}

}  // namespace

TEST(Intlog2, FloorOfLog2AndMinusOneForZero)
{
  const int cases[][2] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {4095, 11}, {4096, 12}, {4097, 12}, {INT_MAX, 30}};
  for (auto &c : cases) EXPECT_EQ(intlog2(c[0]), c[1]) << c[0];
}

TEST(FftInit, BuildsTablesOnceWithTheirDocumentedContents)
{
  fft_init();
  cvec roots = fft_roots;
  fft_init();
  EXPECT_EQ(roots, fft_roots);
  EXPECT_EQ(fft_init_done, 1);
  EXPECT_EQ(cache_size, 131072);
  ASSERT_EQ(fft_log2size, 12);
  ASSERT_EQ(cvec_length(fft_roots), 4097);
  EXPECT_TRUE(ceq(fft_roots[0], cplx_1));
  EXPECT_TRUE(ceq(fft_roots[4096], cplx_1));
  EXPECT_NEAR(fft_roots[1024].re, 0, 1e-16);
  EXPECT_DOUBLE_EQ(fft_roots[1024].im, 1);
  EXPECT_NEAR(fft_roots[1].im, std::sin(2 * ZX_PI / 4096), 1e-18);
  ASSERT_EQ(ivec_length(fft_perm), 4096);
  for (unsigned k = 0; k < 4096; k++) ASSERT_EQ(static_cast<unsigned>(fft_perm[k]), reversed(k, 12)) << k;
  EXPECT_EQ(dft_roots[0], nullptr);
  EXPECT_EQ(dft_roots[1], nullptr);
  for (int len = 2; len < 16; len++) {
    ASSERT_EQ(cvec_length(dft_roots[len]), len);
    EXPECT_NEAR(dft_roots[len][1].im, std::sin(2 * ZX_PI / len), 1e-16) << len;
  }
}

TEST(ZxFft, SmallCasesByHand)
{
  owned_cvec one = cvec_of({{2.5, -1}});
  owned_cvec y{zx_fft(one.get())};
  ASSERT_EQ(cvec_length(y.get()), 1);
  EXPECT_TRUE(ceq(y.get()[0], zx_cplx(2.5, -1)));

  owned_cvec impulse = cvec_of({{1, 0}, {0, 0}, {0, 0}, {0, 0}});
  owned_cvec ones{zx_fft(impulse.get())};
  for (int k = 0; k < 4; k++) EXPECT_TRUE(ceq(ones.get()[k], cplx_1)) << k;
  owned_cvec flat{zx_fft(ones.get())};
  EXPECT_TRUE(ceq(flat.get()[0], zx_cplx(4, 0)));
  for (int k = 1; k < 4; k++) EXPECT_TRUE(ceq(flat.get()[k], cplx_0)) << k;

  owned_cvec empty{cvec_new(0)}, e{zx_fft(empty.get())}, ie{zx_ifft(empty.get())};
  EXPECT_EQ(cvec_length(e.get()), 0);
  EXPECT_EQ(cvec_length(ie.get()), 0);
}

// Sign and scale pinned directly: an impulse at 1 gives e^(-2 pi i k/N), a
// constant c gives N c at bin 0; zx_ifft divides by N.
TEST(ZxFft, SignAndScale)
{
  for (int n : {1, 3, 8, 13}) {
    const int N = 1 << n;
    owned_cvec x{cvec_new(N)}, c{cvec_new(N)};
    for (int i = 0; i < N; i++) x.get()[i] = c.get()[i] = cplx_0;
    x.get()[1] = cplx_1;
    for (int i = 0; i < N; i++) c.get()[i] = zx_cplx(0.5, -2);
    owned_cvec X{zx_fft(x.get())}, C{zx_fft(c.get())}, back{zx_ifft(C.get())};
    for (int k = 0; k < N; k++) {
      EXPECT_NEAR(X.get()[k].re, std::cos(2 * ZX_PI * k / N), 1e-15) << N << " " << k;
      EXPECT_NEAR(X.get()[k].im, -std::sin(2 * ZX_PI * k / N), 1e-15) << N << " " << k;
    }
    EXPECT_NEAR(C.get()[0].re, 0.5 * N, 1e-15 * N);
    EXPECT_NEAR(C.get()[0].im, -2.0 * N, 1e-15 * N);
    for (int k = 1; k < N; k++) EXPECT_LT(cnorm(C.get()[k]), 1e-14 * N) << k;
    EXPECT_LT(max_abs_diff(back.get(), c.get(), N), 1e-14);
  }
}

// Every power of two up to 2^20 against the long double direct sum (all bins
// up to 2048 points, 24 bins beyond), the round trip, and unchanged inputs.
class FftPow2 : public ::testing::TestWithParam<int> {};
TEST_P(FftPow2, MatchesDirectSumAndInverts)
{
  const int n = GetParam(), N = 1 << n;
  owned_cvec x = random_cvec(N, 100 + n), saved = copy_of(x.get());
  owned_cvec X{zx_fft(x.get())};
  ASSERT_EQ(cvec_length(X.get()), N);
  std::vector<long long> bins;
  if (N > 2048) {
    std::mt19937 gen(n);
    for (long long k : {0LL, 1LL, 2LL, N / 2LL, N - 1LL, 4095LL, 4096LL, 4097LL}) bins.push_back(k % N);
    while (bins.size() < 24) bins.push_back(gen() % N);
  }
  EXPECT_LT(rel_rms_vs_direct(X.get(), x.get(), N, -1, 1, bins), 1e-13);
  owned_cvec back{zx_ifft(X.get())};
  EXPECT_LT(rel_rms(back.get(), x.get(), N), 1e-13);
  owned_cvec Xi{zx_ifft(x.get())};
  EXPECT_LT(rel_rms_vs_direct(Xi.get(), x.get(), N, +1, N, bins), 1e-13);
  EXPECT_TRUE(cvec_eq(x.get(), saved.get()));
}
INSTANTIATE_TEST_SUITE_P(Lengths, FftPow2, ::testing::Range(0, 21));

// Long transforms (several levels of splitting) still invert.
TEST(ZxFft, RoundTripOfLongTransforms)
{
  for (int n : {22}) {
    const int N = 1 << n;
    owned_cvec x = random_cvec(N, 7), X{zx_fft(x.get())}, back{zx_ifft(X.get())};
    EXPECT_LT(rel_rms(back.get(), x.get(), N), 1e-13) << n;
    const std::vector<long long> bins = {0, 1, 12345, N - 1};
    EXPECT_LT(rel_rms_vs_direct(X.get(), x.get(), N, -1, 1, bins), 1e-13) << n;
  }
}

// Lengths that are not powers of two take the general DFT: same values, no
// read past the vector.
TEST(ZxFft, OtherLengthsGoToTheGeneralDft)
{
  for (int len : {3, 12, 100, 1000}) {
    owned_cvec x = random_cvec(len, len), a{zx_fft(x.get())}, b{zx_dft(x.get())};
    owned_cvec ia{zx_ifft(x.get())}, ib{zx_idft(x.get())};
    EXPECT_TRUE(cvec_eq(a.get(), b.get())) << len;
    EXPECT_TRUE(cvec_eq(ia.get(), ib.get())) << len;
  }
}

// The kernels' order is plain bit reversal; mangle and demangle are inverse
// permutations and the unscaled inverse kernel gives N x.
TEST(FftKernels, ScrambledOrderIsBitReversal)
{
  fft_init();
  for (int n = 0; n <= 20; n++) {
    const int N = 1 << n;
    owned_cvec p{cvec_new(N)};
    for (int i = 0; i < N; i++) p.get()[i] = zx_cplx(i, -i);
    cplx_array_bitrev_permute(p.get(), N);
    bool ok = true;
    for (int i = 0; i < N; i++) ok &= p.get()[i].re == reversed(static_cast<unsigned>(i), n);
    EXPECT_TRUE(ok) << n;
    _ifft_mangle(p.get(), n);
    for (int i = 0; i < N; i++) ok &= p.get()[i].re == i;
    EXPECT_TRUE(ok) << n;
  }
  for (int n : {5, 12, 13, 16}) {
    const int N = 1 << n;
    owned_cvec x = random_cvec(N, n), p = copy_of(x.get()), ref{zx_fft(x.get())};
    _fft(p.get(), n);
    owned_cvec scrambled = copy_of(p.get());
    _fft_demangle(p.get(), n);
    EXPECT_LT(rel_rms(p.get(), ref.get(), N), 1e-15) << n;
    _ifft(scrambled.get(), n);
    for (int i = 0; i < N; i++) scrambled.get()[i] = cscale(scrambled.get()[i], 1.0 / N);
    EXPECT_LT(rel_rms(scrambled.get(), x.get(), N), 1e-13) << n;
  }
  cplx a = zx_cplx(1, 2), b = zx_cplx(3, 4);
  __cplx_swap(&a, &b);
  EXPECT_TRUE(ceq(a, zx_cplx(3, 4)) && ceq(b, zx_cplx(1, 2)));
}

TEST(FftConv, ByHand)
{
  owned_cvec a = cvec_of({{1, 0}, {2, 0}}), b = cvec_of({{1, 0}, {3, 0}});
  owned_cvec c{cvec_fft_conv(a.get(), b.get())};
  ASSERT_EQ(cvec_length(c.get()), 3);
  const double want[] = {1, 5, 6};
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(c.get()[k].re, want[k], 1e-15);
    EXPECT_NEAR(c.get()[k].im, 0, 1e-15);
  }
}

// Convolution and correlation against direct sums, over length pairs on both
// sides of the power-of-two boundaries.
class FftConvPair : public ::testing::TestWithParam<std::pair<int, int>> {};
TEST_P(FftConvPair, MatchDirectSums)
{
  const auto [la, lb] = GetParam();
  owned_cvec a = random_cvec(la, la * 31 + lb), b = random_cvec(lb, lb * 17 + la);
  owned_cvec sa = copy_of(a.get()), sb = copy_of(b.get());
  owned_cvec conv{cvec_fft_conv(a.get(), b.get())}, corr{cvec_fft_corr(a.get(), b.get())};
  owned_cvec auto_a{cvec_fft_autocorr(a.get())}, corr_aa{cvec_fft_corr(a.get(), a.get())};
  ASSERT_EQ(cvec_length(conv.get()), la + lb - 1);
  const int L = la > lb ? la : lb;
  ASSERT_EQ(cvec_length(corr.get()), L);
  ASSERT_EQ(cvec_length(auto_a.get()), la);
  const double tol = 1e-14 * L;
  for (int k = 0; k < la + lb - 1; k++) {
    cplx s = cplx_0;
    for (int n = 0; n < la; n++)
      if (k - n >= 0 && k - n < lb) s = cadd(s, cmul(a.get()[n], b.get()[k - n]));
    EXPECT_LT(cnorm(csub(conv.get()[k], s)), tol) << k;
  }
  for (int k = 0; k < L; k++) {
    cplx s = cplx_0, s_aa = cplx_0;
    for (int n = 0; n + k < la; n++) {
      if (n < lb) s = cadd(s, cmul(a.get()[n + k], cconj(b.get()[n])));
      s_aa = cadd(s_aa, cmul(a.get()[n + k], cconj(a.get()[n])));
    }
    EXPECT_LT(cnorm(csub(corr.get()[k], s)), tol) << k;
    if (k < la) {
      EXPECT_LT(cnorm(csub(auto_a.get()[k], s_aa)), tol) << k;
      EXPECT_LT(cnorm(csub(corr_aa.get()[k], s_aa)), tol) << k;
    }
  }
  double energy = 0;
  for (int n = 0; n < la; n++) energy += a.get()[n].re * a.get()[n].re + a.get()[n].im * a.get()[n].im;
  EXPECT_NEAR(auto_a.get()[0].re, energy, tol);
  EXPECT_TRUE(cvec_eq(a.get(), sa.get()));
  EXPECT_TRUE(cvec_eq(b.get(), sb.get()));
}
INSTANTIATE_TEST_SUITE_P(Lengths, FftConvPair,
    ::testing::Values(std::pair{1, 1}, std::pair{3, 5}, std::pair{5, 3}, std::pair{4, 4}, std::pair{8, 9},
                      std::pair{64, 1}, std::pair{100, 37}, std::pair{2048, 2049}, std::pair{3000, 700}));

TEST(FftConv, EmptyOperandsGiveZeros)
{
  owned_cvec e{cvec_new(0)}, b = random_cvec(3, 1);
  owned_cvec c{cvec_fft_conv(e.get(), b.get())}, ee{cvec_fft_conv(e.get(), e.get())};
  owned_cvec r{cvec_fft_corr(b.get(), e.get())}, ae{cvec_fft_autocorr(e.get())};
  ASSERT_EQ(cvec_length(c.get()), 2);
  for (int k = 0; k < 2; k++) EXPECT_TRUE(ceq(c.get()[k], cplx_0));
  EXPECT_EQ(cvec_length(ee.get()), 0);
  ASSERT_EQ(cvec_length(r.get()), 3);
  for (int k = 0; k < 3; k++) EXPECT_TRUE(ceq(r.get()[k], cplx_0));
  EXPECT_EQ(cvec_length(ae.get()), 0);
}

// Every kernel set (one, two and four complex values per vector, as far as
// the processor runs them) against the direct sum, forwards, from
// bit-reversed order and inverse.
class FftKernelSet : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { zx::detail::fft_use_wide_kernels(true); }
};
TEST_P(FftKernelSet, MatchesDirectSum)
{
  zx::detail::fft_use_kernel_lanes(GetParam());
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17}) {
    const int N = 1 << n;
    owned_cvec x = random_cvec(N, 300 + n);
    owned_cvec X{zx_fft(x.get())}, back{zx_ifft(X.get())};
    std::vector<long long> bins;
    for (long long k = 0; N > 4096 && k < 16; k++) bins.push_back(k * 7919 % N);
    EXPECT_LT(rel_rms_vs_direct(X.get(), x.get(), N, -1, 1, bins), 1e-13) << n;
    EXPECT_LT(rel_rms(back.get(), x.get(), N), 1e-13) << n;
    owned_cvec p = copy_of(x.get());
    _fft(p.get(), n);
    _fft_demangle(p.get(), n);
    EXPECT_LT(rel_rms(p.get(), X.get(), N), 1e-15) << n;
  }
}
INSTANTIATE_TEST_SUITE_P(Widths, FftKernelSet, ::testing::Values(1, 2, 4));

// The kernel sets do the same operations in the same order (no fused
// multiply-add), so every entry point gives the same bits from the same
// input, also on the long-span tables (n > 12). The upper half given to
// forward_half_zero, and what follows the prefix of forward_copy_prefix_times,
// holds NaNs: it must not be read. Of inverse_copy_times only the lower half
// is compared.
class FftWideSet : public ::testing::TestWithParam<int> {};
TEST_P(FftWideSet, GivesTheBitsOfTheNarrowSet)
{
  fft_init();
  if (!zx::detail::fft_cpu_has_avx()) GTEST_SKIP() << "no AVX on this processor";
  if (GetParam() == 4 && !zx::detail::fft_cpu_has_avx512()) GTEST_SKIP() << "no AVX-512 on this processor";
  const zx::detail::FftKernels narrow = zx::detail::fft_narrow_kernels();
  const zx::detail::FftKernels wide = GetParam() == 4 ? zx::detail::fft_wide512_kernels() : zx::detail::fft_wide_kernels();
  auto same_bits = [](const owned_cvec &a, const owned_cvec &b, int N) {
    return std::memcmp(a.get(), b.get(), sizeof(cplx) * static_cast<size_t>(N)) == 0;
  };
  for (int n = 0; n <= 18; n++) {
    const int N = 1 << n;
    owned_cvec x = random_cvec(N, 500 + n), h = random_cvec(N, 600 + n);
    auto run = [&](auto f, int count = 0) {
      if (count == 0) count = N;
      owned_cvec a = copy_of(x.get()), b = copy_of(x.get());
      f(narrow, a.get());
      f(wide, b.get());
      bool finite = true;
      for (int i = 0; i < count; i++) finite &= std::isfinite(a.get()[i].re) && std::isfinite(a.get()[i].im);
      return finite && same_bits(a, b, count);
    };
    EXPECT_TRUE(run([n](const auto &k, cplx *p) { k.forward(p, n); })) << "forward " << n;
    EXPECT_TRUE(run([n](const auto &k, cplx *p) { k.inverse(p, n, false); })) << "inverse " << n;
    EXPECT_TRUE(run([n, &h](const auto &k, cplx *p) { k.inverse_times(p, h.get(), n); })) << "inverse_times " << n;
    // Out of place: the copy kernels take x and leave their result in p.
    EXPECT_TRUE(run([n, &x](const auto &k, cplx *p) { k.forward_copy(p, x.get(), n); })) << "forward_copy " << n;
    EXPECT_TRUE(run([n, &x, N](const auto &k, cplx *p) { k.inverse_copy(p, x.get(), n, 1.0 / N); }))
        << "inverse_copy " << n;
    EXPECT_TRUE(run([N, &h](const auto &k, cplx *p) { k.multiply(p, p, h.get(), N); })) << "multiply " << n;
    if (n >= 3) {
      EXPECT_TRUE(run([n, N](const auto &k, cplx *p) {
        for (int i = N / 2; i < N; i++) p[i] = zx_cplx(NAN, NAN);
        k.forward_half_zero(p, n);
      })) << "forward_half_zero " << n;
    }
    if (n >= 1 && n <= 12) {
      for (int count : {N / 2, N / 2 - 1}) {
        owned_cvec xs = copy_of(x.get());
        for (int i = count; i < N; i++) xs.get()[i] = zx_cplx(NAN, NAN);
        EXPECT_TRUE(run([n, count, &xs, &h](const auto &k, cplx *p) {
          k.forward_copy_prefix_times(p, xs.get(), h.get(), count, n);
        })) << "forward_copy_prefix_times " << n << " " << count;
        EXPECT_TRUE(run([count, &h](const auto &k, cplx *p) { k.multiply_factors(p, p, h.get(), count); }, count))
            << "multiply_factors " << n << " " << count;
      }
      EXPECT_TRUE(run([n, &x, &h](const auto &k, cplx *p) { k.inverse_copy_times(p, x.get(), h.get(), n); }, N / 2))
          << "inverse_copy_times " << n;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Lanes, FftWideSet, ::testing::Values(2, 4));

// The out-of-place kernels of the chirp convolution give the values of the
// general ones: the forward transform of a product over a prefix of at most
// half the values and zeros after it (the chirp kernel is given NaNs there
// and its factors as twiddles), the products by factors as twiddles, and the
// lower half of the inverse of a product, in both kernel sets.
TEST(FftKernelSet, ChirpKernelsMatchTheGeneralOnes)
{
  fft_init();
  std::vector<zx::detail::FftKernels> sets = {zx::detail::fft_narrow_kernels()};
  if (zx::detail::fft_cpu_has_avx()) sets.push_back(zx::detail::fft_wide_kernels());
  if (zx::detail::fft_cpu_has_avx512()) sets.push_back(zx::detail::fft_wide512_kernels());
  for (const zx::detail::FftKernels &k : sets)
    for (int n = 1; n <= 12; n++) {
      const int N = 1 << n;
      owned_cvec x = random_cvec(N, 700 + n), h = random_cvec(N, 800 + n);
      owned_cvec a{cvec_new(N)}, b{cvec_new(N)}, product{cvec_new(N)};
      for (int count : {N / 2, N / 2 - 1, N / 8 + 1}) {
        owned_cvec xs = copy_of(x.get()), twiddles{cvec_new(2 * count)};
        for (int i = 0; i < count; i++) {
          twiddles.get()[i] = zx_cplx(h.get()[i].re, h.get()[i].re);
          twiddles.get()[count + i] = zx_cplx(-h.get()[i].im, h.get()[i].im);
        }
        k.multiply(product.get(), x.get(), h.get(), count);
        k.multiply_factors(b.get(), x.get(), twiddles.get(), count);
        for (int i = 0; i < count; i++)
          EXPECT_TRUE(ceq(product.get()[i], b.get()[i])) << "factors n=" << n << " count=" << count << " i=" << i;
        for (int i = count; i < N; i++) {
          product.get()[i] = cplx_0;
          xs.get()[i] = zx_cplx(NAN, NAN);
        }
        k.forward_copy(a.get(), product.get(), n);
        k.forward_copy_prefix_times(b.get(), xs.get(), twiddles.get(), count, n);
        for (int i = 0; i < N; i++)
          EXPECT_TRUE(ceq(a.get()[i], b.get()[i])) << "forward n=" << n << " count=" << count << " i=" << i;
      }
      k.multiply(product.get(), x.get(), h.get(), N);
      k.inverse_copy(a.get(), product.get(), n, 1.0);
      k.inverse_copy_times(b.get(), x.get(), h.get(), n);
      for (int i = 0; i < N / 2; i++) EXPECT_TRUE(ceq(a.get()[i], b.get()[i])) << "inverse n=" << n << " i=" << i;
    }
}

namespace {

// The transform of x in long double by plain radix-2 decimation in time, its
// twiddles from cosl and sinl: some thousand times closer than a double
// transform, so the difference to it is the error of the double one.
std::vector<ldcplx> long_double_fft(const cplx *x, int N)
{
  std::vector<ldcplx> a(static_cast<size_t>(N));
  int n = 0;
  while ((1 << n) < N) n++;
  for (int i = 0; i < N; i++) a[reversed(static_cast<unsigned>(i), n)] = {x[i].re, x[i].im};
  std::vector<ldcplx> w(static_cast<size_t>(N / 2 + 1));
  for (int k = 0; k < N / 2; k++) w[k] = {cosl(2 * kPi * k / N), -sinl(2 * kPi * k / N)};
  for (int half = 1; half < N; half *= 2)
    for (int b = 0; b < N; b += 2 * half)
      for (int j = 0; j < half; j++) {
        const ldcplx t = w[static_cast<size_t>(j) * (N / (2 * half))];
        ldcplx &u = a[b + j], &v = a[b + j + half];
        const ldcplx p = {v.re * t.re - v.im * t.im, v.re * t.im + v.im * t.re};
        v = {u.re - p.re, u.im - p.im};
        u = {u.re + p.re, u.im + p.im};
      }
  return a;
}

}  // namespace

// The relative RMS error of the forward transform over all bins. Correctly
// rounded twiddles keep it below the bounds; twiddles from rounded angles
// (cos and sin of 2 pi k/N formed in double) raise it by a quarter at 64
// points and by half or more from 1024 on, above them.
TEST(ZxFft, RelativeRmsErrorOfCorrectlyRoundedTwiddles)
{
  const struct {
    int n;
    double bound;
  } cases[] = {{6, 1.7e-16}, {10, 2.3e-16}, {13, 2.7e-16}, {16, 3.0e-16}, {20, 3.4e-16}};
  for (int lanes : {1, 2, 4}) {
    zx::detail::fft_use_kernel_lanes(lanes);
    for (const auto &c : cases) {
      const int N = 1 << c.n;
      owned_cvec x = random_cvec(N, 900 + c.n), X{zx_fft(x.get())};
      const std::vector<ldcplx> ref = long_double_fft(x.get(), N);
      long double err = 0, sum = 0;
      for (int k = 0; k < N; k++) {
        const long double dr = X.get()[k].re - ref[k].re, di = X.get()[k].im - ref[k].im;
        err += dr * dr + di * di;
        sum += ref[k].re * ref[k].re + ref[k].im * ref[k].im;
      }
      const double e = static_cast<double>(sqrtl(err / sum));
      EXPECT_LT(e, c.bound) << "N=" << N << " lanes=" << lanes;
    }
  }
  zx::detail::fft_use_wide_kernels(true);
}
