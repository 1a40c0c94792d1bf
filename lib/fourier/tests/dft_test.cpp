// Any-length DFT: accuracy against a long double direct sum over a table of
// lengths (both sides of every method switch), conventions, dispatch and the
// chirp-z transform.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fourier/fft_impl.hpp"
#include "oracle.hpp"

using namespace fourier_test;

namespace {
const std::vector<long long> kAllBins;
}

class DftLength : public ::testing::TestWithParam<int> {};
TEST_P(DftLength, MatchesDirectSumAndInverts)
{
  const int len = GetParam();
  owned_cvec x = random_cvec(len, 1000 + len), saved = copy_of(x.get());
  owned_cvec X{zx_dft(x.get())}, back{zx_idft(X.get())}, Xi{zx_idft(x.get())};
  ASSERT_EQ(cvec_length(X.get()), len);
  ASSERT_EQ(cvec_length(back.get()), len);
  EXPECT_LT(rel_rms_vs_direct(X.get(), x.get(), len, -1, 1, kAllBins), 1e-13);
  EXPECT_LT(rel_rms_vs_direct(Xi.get(), x.get(), len, +1, len, kAllBins), 1e-13);
  EXPECT_LT(rel_rms(back.get(), x.get(), len), 1e-13);
  EXPECT_TRUE(cvec_eq(x.get(), saved.get()));
}

// Every length up to 160, then both sides of each power of two up to 2048
// (2049 and 3001: Bluestein with halved transforms of 4096 values) and
// odd lengths of the kinds the correlation uses (2W - 1), primes among them.
std::vector<int> dft_lengths()
{
  std::vector<int> v;
  for (int len = 1; len <= 160; len++) v.push_back(len);
  for (int len : {191, 211, 255, 256, 257, 313, 333, 479, 511, 512, 513, 641, 727, 999, 1021, 1023, 1024,
                  1025, 1201, 1499, 1777, 2001, 2039, 2047, 2048, 2049, 3001})
    v.push_back(len);
  return v;
}
INSTANTIATE_TEST_SUITE_P(Lengths, DftLength, ::testing::ValuesIn(dft_lengths()));

// Bluestein's method by itself, for every kind of length including powers of
// two and the short ones, both directions.
class FdftLength : public ::testing::TestWithParam<int> {};
TEST_P(FdftLength, MatchesDirectSum)
{
  const int len = GetParam();
  owned_cvec x = random_cvec(len, 2000 + len);
  owned_cvec X{zx_fdft(x.get(), 0)}, Xi{zx_fdft(x.get(), 1)};
  ASSERT_EQ(cvec_length(X.get()), len);
  // All bins up to 4096 points, a sample of 40 beyond.
  std::vector<long long> bins;
  for (long long k = 0; len > 4096 && k < 40; k++) bins.push_back(k * 997 % len);
  EXPECT_LT(rel_rms_vs_direct(X.get(), x.get(), len, -1, 1, bins), 1e-13);
  EXPECT_LT(rel_rms_vs_direct(Xi.get(), x.get(), len, +1, len, bins), 1e-13);
}
INSTANTIATE_TEST_SUITE_P(Lengths, FdftLength, ::testing::Values(1, 2, 3, 7, 16, 17, 64, 100, 4095, 4097, 40000, 1000003));

// Sign and scale pinned directly for each method: an impulse at 1 gives
// e^(-2 pi i k/L), a constant c gives L c at bin 0 and zeros elsewhere.
TEST(ZxDft, SignAndScale)
{
  for (int len : {2, 3, 7, 15, 16, 17, 18, 100, 1023}) {
    owned_cvec x{cvec_new(len)}, c{cvec_new(len)};
    for (int i = 0; i < len; i++) {
      x.get()[i] = cplx_0;
      c.get()[i] = zx_cplx(-1.5, 0.25);
    }
    x.get()[1] = cplx_1;
    owned_cvec X{zx_dft(x.get())}, C{zx_dft(c.get())}, back{zx_idft(C.get())};
    for (int k = 0; k < len; k++) {
      EXPECT_NEAR(X.get()[k].re, std::cos(2 * ZX_PI * k / len), 1e-14) << len << " " << k;
      EXPECT_NEAR(X.get()[k].im, -std::sin(2 * ZX_PI * k / len), 1e-14) << len << " " << k;
    }
    EXPECT_NEAR(C.get()[0].re, -1.5 * len, 1e-14 * len) << len;
    EXPECT_NEAR(C.get()[0].im, 0.25 * len, 1e-14 * len) << len;
    for (int k = 1; k < len; k++) EXPECT_LT(cnorm(C.get()[k]), 1e-15 * len) << len << " " << k;
    EXPECT_LT(max_abs_diff(back.get(), c.get(), len), 1e-14) << len;
  }
}

TEST(ZxDft, ShortCasesByHand)
{
  owned_cvec e{cvec_new(0)}, E{zx_dft(e.get())}, Ei{zx_idft(e.get())};
  EXPECT_EQ(cvec_length(E.get()), 0);
  EXPECT_EQ(cvec_length(Ei.get()), 0);

  owned_cvec one{cvec_new(1)};
  one.get()[0] = zx_cplx(3, -4);
  owned_cvec O{zx_dft(one.get())}, Oi{zx_idft(one.get())};
  EXPECT_TRUE(cvec_eq(O.get(), one.get()));
  EXPECT_TRUE(cvec_eq(Oi.get(), one.get()));

  owned_cvec ones{cvec_new(3)};
  for (int i = 0; i < 3; i++) ones.get()[i] = cplx_1;
  owned_cvec T{zx_dft(ones.get())}, t{zx_idft(T.get())};
  EXPECT_NEAR(T.get()[0].re, 3, 1e-15);
  for (int k = 1; k < 3; k++) EXPECT_LT(cnorm(T.get()[k]), 1e-15);
  for (int k = 0; k < 3; k++) EXPECT_LT(cnorm(csub(t.get()[k], cplx_1)), 1e-15);

  for (int len : {1, 2, 5, 16, 17, 200}) {
    owned_cvec d{cvec_new(len)};
    for (int i = 0; i < len; i++) d.get()[i] = i == 0 ? cplx_1 : cplx_0;
    owned_cvec D{zx_dft(d.get())};
    for (int k = 0; k < len; k++) EXPECT_LT(cnorm(csub(D.get()[k], cplx_1)), 1e-15) << len << " " << k;
  }
}

// Each length reaches its method: the same values, bit for bit, as calling
// the method directly.
TEST(ZxDft, DispatchByLength)
{
  for (int len = 2; len <= 40; len++) {
    owned_cvec x = random_cvec(len, len);
    owned_cvec X{zx_dft(x.get())}, Xi{zx_idft(x.get())}, M, Mi;
    if ((len & (len - 1)) == 0) {
      M.reset(zx_fft(x.get()));
      Mi.reset(zx_ifft(x.get()));
    } else if (len <= 15) {
      M.reset(zx_sdft(x.get()));
      Mi.reset(zx_sidft(x.get()));
    } else {
      M.reset(zx_fdft(x.get(), 0));
      Mi.reset(zx_fdft(x.get(), 1));
    }
    EXPECT_TRUE(cvec_eq(X.get(), M.get())) << len;
    EXPECT_TRUE(cvec_eq(Xi.get(), Mi.get())) << len;
  }
}

// The direct sums have root tables for 2..15 only; other lengths are passed
// to the general DFT.
TEST(ZxSdft, LengthsWithoutRootTableGoToTheGeneralDft)
{
  for (int len : {0, 1, 16, 17, 100}) {
    owned_cvec x = random_cvec(len, len), a{zx_sdft(x.get())}, b{zx_dft(x.get())};
    owned_cvec ia{zx_sidft(x.get())}, ib{zx_idft(x.get())};
    EXPECT_TRUE(cvec_eq(a.get(), b.get())) << len;
    EXPECT_TRUE(cvec_eq(ia.get(), ib.get())) << len;
  }
  for (int len = 2; len <= 15; len++) {
    owned_cvec x = random_cvec(len, len), X{zx_sdft(x.get())}, Xi{zx_sidft(x.get())};
    EXPECT_LT(rel_rms_vs_direct(X.get(), x.get(), len, -1, 1, kAllBins), 1e-15) << len;
    EXPECT_LT(rel_rms_vs_direct(Xi.get(), x.get(), len, +1, len, kAllBins), 1e-15) << len;
  }
}

// The chirp spectra kept per length are reused and replaced: results stay
// the same, bit for bit, however the lengths alternate.
TEST(ZxFdft, KeptPlansGiveTheSameValues)
{
  const int lens[] = {17, 255, 1021, 19, 23, 29, 31, 33, 17};
  std::vector<owned_cvec> first;
  for (int len : lens) {
    owned_cvec x = random_cvec(len, 5), X{zx_dft(x.get())}, Xi{zx_idft(x.get())};
    EXPECT_LT(rel_rms_vs_direct(X.get(), x.get(), len, -1, 1, kAllBins), 1e-13) << len;
    first.push_back(std::move(X));
  }
  for (size_t i = 0; i < std::size(lens); i++) {
    owned_cvec x = random_cvec(lens[i], 5), X{zx_dft(x.get())};
    EXPECT_TRUE(cvec_eq(X.get(), first[i].get())) << lens[i];
  }
}

// Bluestein's method on either kernel set gives the same bits, on both sides
// of each change of its FFT size and at the longest length of each size.
TEST(ZxFdft, NarrowAndWideKernelsGiveTheSameBits)
{
  fft_init();
  if (!zx::detail::fft_cpu_has_avx()) GTEST_SKIP() << "no AVX on this processor";
  for (int len : {3, 7, 9, 16, 17, 31, 33, 63, 65, 127, 129, 255, 257, 511, 513, 1023, 1025, 2047, 2049, 4095}) {
    owned_cvec x = random_cvec(len, 4000 + len);
    zx::detail::fft_use_wide_kernels(false);
    owned_cvec a{zx_fdft(x.get(), 0)}, ai{zx_fdft(x.get(), 1)};
    zx::detail::fft_use_wide_kernels(true);
    owned_cvec b{zx_fdft(x.get(), 0)}, bi{zx_fdft(x.get(), 1)};
    const size_t bytes = sizeof(cplx) * static_cast<size_t>(len);
    EXPECT_EQ(std::memcmp(a.get(), b.get(), bytes), 0) << len;
    EXPECT_EQ(std::memcmp(ai.get(), bi.get(), bytes), 0) << len;
  }
}

TEST(ZxDftReal, HermitianSpectrumAndRealInverse)
{
  for (int len : {1, 8, 9, 17, 100}) {
    owned_vec x{vec_new(len)};
    std::mt19937 gen(len);
    for (int i = 0; i < len; i++) x.get()[i] = std::uniform_real_distribution<double>(-1, 1)(gen);
    owned_cvec X{zx_dft_real(x.get())};
    ASSERT_EQ(cvec_length(X.get()), len);
    for (int k = 1; k < len; k++)
      EXPECT_LT(cnorm(csub(X.get()[len - k], cconj(X.get()[k]))), 1e-13) << len << " " << k;
    owned_vec back{zx_idft_real(X.get())};
    ASSERT_EQ(vec_length(back.get()), len);
    for (int i = 0; i < len; i++) EXPECT_NEAR(back.get()[i], x.get()[i], 1e-14) << len << " " << i;
  }
}

TEST(ZxFzt, UnitRootIsTheDftAndOtherPointsMatchThePolynomial)
{
  for (int len : {1, 2, 5, 16, 17, 100}) {
    owned_cvec x = random_cvec(len, 9 * len), saved = copy_of(x.get());
    const cplx z = zx_cplx(std::cos(2 * ZX_PI / len), -std::sin(2 * ZX_PI / len));
    owned_cvec Y{zx_fzt(x.get(), z)}, X{zx_dft(x.get())};
    // The chirp angle phi n^2/2 carries the rounding of phi times n^2/2.
    EXPECT_LT(rel_rms(Y.get(), X.get(), len), 1e-14 * len) << len;
    owned_cvec S{zx_fzt(x.get(), cplx_1)};
    cplx sum = cplx_0;
    for (int n = 0; n < len; n++) sum = cadd(sum, x.get()[n]);
    for (int k = 0; k < len; k++) EXPECT_LT(cnorm(csub(S.get()[k], sum)), 1e-13) << len;
    EXPECT_TRUE(cvec_eq(x.get(), saved.get()));
  }
  // Off the unit circle against Horner in long double, on a short vector.
  const int len = 12;
  owned_cvec x = random_cvec(len, 3);
  const cplx z = zx_cplx(0.8, 0.45);
  owned_cvec Y{zx_fzt(x.get(), z)};
  for (int k = 0; k < len; k++) {
    long double zr = 1, zi = 0, pr = 0, pi = 0;
    for (int j = 0; j < k; j++) {
      const long double t = zr * z.re - zi * z.im;
      zi = zr * z.im + zi * z.re;
      zr = t;
    }
    for (int n = len - 1; n >= 0; n--) {
      const long double t = pr * zr - pi * zi + x.get()[n].re;
      pi = pr * zi + pi * zr + x.get()[n].im;
      pr = t;
    }
    const double scale = std::fmax(1.0, static_cast<double>(sqrtl(pr * pr + pi * pi)));
    EXPECT_LT(std::hypot(Y.get()[k].re - static_cast<double>(pr), Y.get()[k].im - static_cast<double>(pi)),
              1e-12 * scale)
        << k;
  }
  // z = 0: Y[0] is the sum, every other value x[0] (0^0 = 1).
  owned_cvec Z{zx_fzt(x.get(), cplx_0)};
  for (int k = 1; k < len; k++) EXPECT_TRUE(ceq(Z.get()[k], x.get()[0]));
  owned_cvec e{cvec_new(0)}, E{zx_fzt(e.get(), z)};
  EXPECT_EQ(cvec_length(E.get()), 0);
}

// Bluestein's FFT size M is twice the smallest power of two >= L.
TEST(ZxFdft, FftSizeIsTwiceTheNextPowerOfTwo)
{
  const int cases[][2] = {{1, 2}, {2, 4}, {3, 8}, {16, 32}, {17, 64}, {18, 64}, {255, 512}, {256, 512},
                          {1023, 2048}, {4095, 8192}, {4097, 16384}};
  for (auto &c : cases) EXPECT_EQ(1 << zx::detail::doubled_pow2_log2(c[0]), c[1]) << c[0];
}

// Error level, forward and inverse, pooled over several random inputs: the
// short sums pair x[n] with x[L-n] over correctly rounded roots, and
// Bluestein's method adds little to the error of its two FFTs. Plain sums
// over the prescribed root tables, and a chirp filter rounded and
// transformed in double, give larger errors and fail the bounds.
TEST(ZxDft, ErrorStaysNearRounding)
{
  struct Case {
    int len;
    double bound;
  };
  std::vector<Case> cases;
  for (int len = 3; len <= 15; len++)
    if (len & (len - 1)) cases.push_back({len, 1.5e-16});
  for (int len : {1021, 2047, 4095}) cases.push_back({len, 6e-16});
  for (const Case &c : cases) {
    const int seeds = c.len < 100 ? 40 : 2;
    double fwd = 0, inv = 0;
    for (int i = 0; i < seeds; i++) {
      owned_cvec x = random_cvec(c.len, 7000 + 100 * c.len + i);
      owned_cvec X{zx_dft(x.get())}, Xi{zx_idft(x.get())};
      const double ef = rel_rms_vs_direct(X.get(), x.get(), c.len, -1, 1, kAllBins);
      const double ei = rel_rms_vs_direct(Xi.get(), x.get(), c.len, +1, c.len, kAllBins);
      fwd += ef * ef / seeds;
      inv += ei * ei / seeds;
    }
    EXPECT_LT(std::sqrt(fwd), c.bound) << c.len;
    EXPECT_LT(std::sqrt(inv), c.bound) << c.len;
  }
}
