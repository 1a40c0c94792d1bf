#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "random/ziggurat_impl.hpp"
#include "zx_test.hpp"

namespace {

using zx::detail::kZigguratQ;
using zx::detail::kZigguratR;
using zx::detail::ziggurat_tables;

double normal_cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

TEST(Ziggurat, TablesFollowTheLayerRule)
{
  const auto &t = ziggurat_tables();
  EXPECT_EQ(t.zkn[0], 3995918566u);
  EXPECT_EQ(t.zkn[1], 0u);
  EXPECT_NEAR(t.zwn[0], 9.1478851695481e-10, 1e-11 * 9.1478851695481e-10);
  EXPECT_EQ(t.zfn[0], 1.0);
  EXPECT_NEAR(t.zfn[255], 0.0012544610762767, 1e-11 * 0.0012544610762767);
  EXPECT_EQ(t.zwn[255] * 4294967296.0, kZigguratR);
  // Every layer has the base layer's area v = q f(r), the top one included,
  // and the edges rise strictly from x_1 to x_255 = r.
  const double v = kZigguratQ * std::exp(-0.5 * kZigguratR * kZigguratR);
  EXPECT_NEAR(v, 0.0049287609634877, 1e-15);
  double x_prev = 0, f_prev = 1;
  for (int i = 1; i < 256; i++) {
    double x = t.zwn[i] * 4294967296.0;
    ASSERT_GT(x, x_prev) << i;
    EXPECT_NEAR(t.zfn[i], std::exp(-0.5 * x * x), 1e-16) << i;
    EXPECT_NEAR(x * (f_prev - t.zfn[i]), v, 1e-9 * v) << i;
    if (i >= 2) {
      EXPECT_EQ(t.zkn[i], static_cast<uint32_t>(std::floor(4294967296.0 * x_prev / x))) << i;
    }
    x_prev = x;
    f_prev = t.zfn[i];
  }
}

// The acceptance steps, written out from their description and fed by the
// standard library's engine (same words as ours for a one-value seed).
double reference_randn(std::mt19937 &w)
{
  const auto &t = ziggurat_tables();
  auto real3 = [&w] { return (static_cast<double>(w()) + 0.5) * (1.0 / 4294967296.0); };
  for (;;) {
    uint32_t u = w();
    int i = u & 0xff;
    double x = static_cast<double>(u) * t.zwn[i];
    double s = (u & 0x800) ? 1.0 : -1.0;
    if (u < t.zkn[i]) return s * x;
    if (i == 0) {
      double y;
      do {
        x = std::log(real3()) * (-0.2735663440503);
        y = std::log(real3());
      } while (x * x > -2 * y);
      return s * (x + 3.6554204190269);
    }
    if (std::exp(-0.5 * x * x) - t.zfn[i] > real3() * (t.zfn[i - 1] - t.zfn[i])) return s * x;
  }
}

TEST(Randn, FollowsTheAcceptanceStepsExactly)
{
  std::mt19937 peer(2024);
  zx_seed(2024);
  int tail = 0, wide = 0;
  for (int k = 0; k < 200000; k++) {
    double x = zx_randn();
    ASSERT_EQ(x, reference_randn(peer)) << "draw " << k;
    if (std::fabs(x) > kZigguratR) tail++;
    if (std::fabs(x) > 3) wide++;
  }
  EXPECT_EQ(mt19937_rand_int32(), peer());  // same number of words consumed
  EXPECT_GT(tail, 10);                      // the tail branch was exercised
  EXPECT_GT(wide, tail);
}

// A fixed seed makes these exact; the bounds are wide enough (six standard
// errors, p ~ 1e-9 for the goodness-of-fit tests) that a correct generator
// passes them for any seed.
TEST(Randn, StandardNormalOverAMillionDraws)
{
  const int n = 1000000;
  zx_seed(12345);
  std::vector<double> x(n);
  double s1 = 0, s2 = 0, s4 = 0;
  int beyond_r = 0;
  for (int i = 0; i < n; i++) {
    x[i] = zx_randn();
    s1 += x[i];
    s2 += x[i] * x[i];
    s4 += x[i] * x[i] * x[i] * x[i];
    if (std::fabs(x[i]) > kZigguratR) beyond_r++;
  }
  const double mean = s1 / n, second = s2 / n, fourth = s4 / n;
  EXPECT_LT(std::fabs(mean), 6 * std::sqrt(1.0 / n));
  EXPECT_LT(std::fabs(second - 1), 6 * std::sqrt(2.0 / n));
  EXPECT_LT(std::fabs(fourth - 3), 6 * std::sqrt(96.0 / n));
  const double p_tail = std::erfc(kZigguratR / std::sqrt(2.0));
  EXPECT_LT(std::fabs(beyond_r - n * p_tail), 6 * std::sqrt(n * p_tail));

  // Kolmogorov-Smirnov: P(sqrt(n) D > 3.3) ~ 2 exp(-2 * 3.3^2) ~ 7e-10.
  std::sort(x.begin(), x.end());
  double d = 0;
  for (int i = 0; i < n; i++) {
    double F = normal_cdf(x[i]);
    d = std::max({d, (i + 1.0) / n - F, F - static_cast<double>(i) / n});
  }
  EXPECT_LT(std::sqrt(static_cast<double>(n)) * d, 3.3);

  // Chi-square over 1000 equiprobable bins: fine enough to see one wrong
  // layer. Threshold: Wilson-Hilferty at z = 6.
  const int bins = 1000;
  std::vector<int> count(bins, 0);
  for (double v : x) count[std::min(bins - 1, static_cast<int>(normal_cdf(v) * bins))]++;
  const double e = static_cast<double>(n) / bins;
  double chi2 = 0;
  for (int c : count) chi2 += (c - e) * (c - e) / e;
  const double df = bins - 1, a = 2 / (9 * df);
  EXPECT_LT(chi2, df * std::pow(1 - a + 6 * std::sqrt(a), 3));
}

double triangle(double x, void *) { return 1 - std::fabs(x); }
double constant(double, void *) { return 2.0; }
double zero_at_origin(double x, void *) { return std::fabs(x); }
double nan_density(double, void *) { return NAN; }

TEST(Randpdf, TwoDrawsPerAttempt)
{
  // A flat density accepts the first attempt: x from the first draw, the
  // second one spent on the acceptance test.
  std::mt19937 peer(9);
  zx_seed(9);
  double x = zx_randpdf(-1.5, 2.5, constant, nullptr);
  double u = peer() / 4294967296.0;
  peer();
  EXPECT_EQ(x, -1.5 + u * 4.0);
  EXPECT_EQ(mt19937_rand_int32(), peer());
}

TEST(Randpdf, FollowsTheDensity)
{
  zx_seed(31);
  const int n = 100000;
  double s2 = 0;
  for (int i = 0; i < n; i++) {
    double x = zx_randpdf(-1, 1, triangle, nullptr);
    ASSERT_GE(x, -1.0);
    ASSERT_LT(x, 1.0);
    s2 += x * x;
  }
  // E x^2 = 1/6 for the triangle on [-1, 1]; Var x^2 = 1/15 - 1/36.
  EXPECT_LT(std::fabs(s2 / n - 1.0 / 6), 6 * std::sqrt((1.0 / 15 - 1.0 / 36) / n));
}

TEST(RandpdfDeathTest, DensityNotPositiveAtZeroIsAnError)
{
  EXPECT_EXIT(zx_randpdf(-1, 1, zero_at_origin, nullptr), ::testing::ExitedWithCode(1),
              "## ZX Error : .*zx_randpdf: the density at 0 must be positive, got 0");
  EXPECT_EXIT(zx_randpdf(-1, 1, nan_density, nullptr), ::testing::ExitedWithCode(1),
              "zx_randpdf: the density at 0 must be positive");
}

}  // namespace

namespace {

owned_vec make_vec(std::initializer_list<double> xs)
{
  owned_vec v{vec_new(static_cast<int>(xs.size()))};
  int i = 0;
  for (double x : xs) v.get()[i++] = x;
  return v;
}

// One uniform draw u picks the i with S[i] <= u < S[i+1] (S the running sums
// from 0), or n when u is not below the total.
TEST(RandMemoryless, IndexOfTheUniformDraw)
{
  for (auto probs : {std::initializer_list<double>{0.5, 0.5}, {0.2, 0.3}, {1.0}, {0.1, 0.0, 0.4, 0.25, 0.25},
                     {0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125}}) {
    owned_vec p = make_vec(probs);
    const int n = vec_length(p.get());
    std::vector<int> hits(n + 1, 0);
    for (int seed = 1; seed <= 4000; seed++) {
      zx_seed(seed);
      double u = zx_rand();
      zx_seed(seed);
      int i = zx_rand_memoryless(p.get());
      ASSERT_GE(i, 0);
      ASSERT_LE(i, n);
      hits[i]++;
      double below = 0;
      for (int k = 0; k < i; k++) below += p.get()[k];
      EXPECT_LE(below, u) << "seed " << seed;
      if (i < n) {
        EXPECT_LT(u, below + p.get()[i]) << "seed " << seed;
      }
      uint32_t next = mt19937_rand_int32();
      zx_seed(seed);
      zx_rand();
      EXPECT_EQ(next, mt19937_rand_int32());  // exactly one draw consumed
    }
    if (n == 5) {
      EXPECT_EQ(hits[1], 0);  // zero probability, never drawn
    }
    if (n == 2 && p.get()[0] == 0.2) {  // total 0.5: index 2 about half of the time
      EXPECT_NEAR(hits[2] / 4000.0, 0.5, 6 * std::sqrt(0.25 / 4000));
    }
  }
  zx_seed(3);
  owned_vec empty{vec_new(0)};
  EXPECT_EQ(zx_rand_memoryless(empty.get()), 0);
}

}  // namespace
