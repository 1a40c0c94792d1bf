/*
 * Checks the scalar math functions against closed forms, tabulated constants, the platform's erf
 * and lgamma, or their own inverses. Tolerances follow the conditioning of each check, so they
 * widen where rounding of the argument is magnified; exact comparison is kept for limits, signs
 * and integer counts. The tests share no state, and the binomial cases run one table row at a
 * time.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "zx_test.hpp"

namespace {

TEST(Erfinv, KnownValuesAndDomain)
{
  EXPECT_EQ(erfinv(0), 0.0);
  EXPECT_NEAR(erfinv(0.5), 0.4769362762044699, 1e-15);
  EXPECT_NEAR(erfinv(-0.9), -1.1630871536766743, 1e-15);
  EXPECT_TRUE(std::isnan(erfinv(1.5)));
  EXPECT_TRUE(std::isnan(erfinv(-1.0000001)));
  EXPECT_TRUE(std::isnan(erfinv(std::nan(""))));
  EXPECT_EQ(erfinv(1), std::numeric_limits<double>::infinity());
  EXPECT_EQ(erfinv(-1), -std::numeric_limits<double>::infinity());
}

// Both regions (|y| <= 0.7 and the tail), both signs, close to the ends.
TEST(Erfinv, InvertsErf)
{
  for (double y : {1e-300, 1e-9, 0.1, 0.3, 0.69999, 0.7, 0.70001, 0.95, 0.999, 0.999999, 1 - 1e-12}) {
    for (double s : {1.0, -1.0}) {
      double x = erfinv(s * y);
      // The bound stays 2e-16 up to y = 0.5, then grows with y / (1 - y): about 2e-13 at 0.999.
      EXPECT_NEAR(std::erf(x), s * y, 2e-16 * std::max(1.0, y / (1 - y))) << s * y;
      // At y = 1e-300 the tolerance above would accept zero or the wrong sign; this does not.
      EXPECT_EQ(std::signbit(x), s < 0) << s * y;
    }
  }
}

struct Binomial {
  int n, k, c;
};
class Nchoosek : public ::testing::TestWithParam<Binomial> {};
TEST_P(Nchoosek, MatchesTable)
{
  const Binomial b = GetParam();
  EXPECT_EQ(nchoosek(b.n, b.k), b.c);
  // Rows with c = 0 (k outside 0..n) expect a logarithm of 0.0, not log(0) = -infinity.
  double expected = b.c > 0 ? std::log(static_cast<double>(b.c)) : 0.0;
  EXPECT_NEAR(lognchoosek(b.n, b.k), expected, 1e-13 * std::max(1.0, expected));
}
// C(33, 16) still fits a 32-bit int; C(34, 17) = 2333606220 would not.
INSTANTIATE_TEST_SUITE_P(Cases, Nchoosek,
                         ::testing::Values(Binomial{5, 2, 10}, Binomial{5, 3, 10}, Binomial{5, 4, 5},
                                           Binomial{5, 5, 1}, Binomial{5, 6, 0}, Binomial{5, -1, 0},
                                           Binomial{0, 0, 1}, Binomial{1, 1, 1}, Binomial{30, 15, 155117520},
                                           Binomial{31, 7, 2629575}, Binomial{33, 16, 1166803110}));

TEST(Lognchoosek, LargeArgumentsStayAccurate)
{
  // lgamma(n + 1) = log n!, so this is log(1000! / (500! 500!)).
  double exact = std::lgamma(1001.0) - 2 * std::lgamma(501.0);
  EXPECT_NEAR(lognchoosek(1000, 500), exact, 1e-9 * exact);
  EXPECT_NEAR(lognchoosek(100000, 3), std::log(100000.0 * 99999 * 99998 / 6), 1e-9);
}

TEST(LogSum, NoOverflowAndSymmetric)
{
  EXPECT_DOUBLE_EQ(log_sum(0, 0), std::log(2.0));
  // exp(1000) overflows a double, while the smaller term is lost in rounding.
  EXPECT_EQ(log_sum(1000, 0), 1000.0);
  EXPECT_EQ(log_sum(0, 1000), 1000.0);
  // exp(-1000) underflows to 0, so summing the exponentials directly would give -infinity.
  EXPECT_DOUBLE_EQ(log_sum(-1000, -1000), -1000 + std::log(2.0));
  EXPECT_DOUBLE_EQ(log_sum(std::log(3.0), std::log(5.0)), std::log(8.0));
  EXPECT_EQ(log_sum(-INFINITY, 2.5), 2.5);
}

TEST(LogGamma, MatchesPlatformLgamma)
{
  // The series after the shift by 6 is good to about 1e-10.
  EXPECT_NEAR(log_gamma(1), 0.0, 1e-10);
  EXPECT_NEAR(log_gamma(0.5), 0.5723649429247001, 1e-10);
  for (double x : {0.01, 0.1, 0.7, 1.5, 2.0, 3.3, 10.0, 57.25, 1e4})
    EXPECT_NEAR(log_gamma(x), std::lgamma(x), 1e-10 * std::max(1.0, std::fabs(std::lgamma(x)))) << x;
}

TEST(Sigmoid, CentreAndInverse)
{
  for (double a : {-3.0, 0.5, 1.0, 7.0}) {
    EXPECT_EQ(sigmoid(0, a), 0.5);
    for (double x : {-2.0, -0.1, 0.4, 3.0}) {
      double y = sigmoid(x, a);  // y(1 - y) a is the slope: the round trip loses that much
      // fabs keeps the bound positive for a = -3.
      EXPECT_NEAR(invsigmoid(y, a), x, 4e-16 / (std::fabs(a) * y * (1 - y))) << a << " " << x;
    }
  }
  EXPECT_DOUBLE_EQ(sigmoid(1, 2), 1 / (1 + std::exp(-2.0)));
  EXPECT_DOUBLE_EQ(invsigmoid(0.75, 1), std::log(3.0));
}

}  // namespace
