/*
 * Checks the differentiation and integration function objects against closed-form values and
 * against the exact abscissae they evaluate. A recording integrand appends each x to a shared
 * vector, so a test clears it before a call and then reads the order, count and values of the
 * samples. Invalid arguments are expected to return 0 and put a warning on standard error. The
 * last test swaps the exported function variables for counting spies and puts the originals back,
 * because those variables are global state shared by the whole process.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "zx_test.hpp"

namespace {

// Records every abscissa it is evaluated at and returns x.
std::vector<double> g_points;
double recording_identity(double x, void *)
{
  g_points.push_back(x);
  return x;
}
double cube(double x, void *) { return x * x * x; }
double fifth(double x, void *) { return x * x * x * x * x; }
double square(double x, void *) { return x * x; }
double exponential(double x, void *) { return std::exp(x); }
double sine(double x, void *) { return std::sin(x); }

TEST(Differentiate, StepIsRelativeWithAFloorAndExact)
{
  g_points.clear();
  // At x = 0 the relative step would be 0, so the floor of 1e-6 applies and the two samples are
  // 1e-6 and -1e-6.
  EXPECT_EQ(zx_differentiate(recording_identity, nullptr, 0), 1.0);
  ASSERT_EQ(g_points.size(), 2u);
  EXPECT_EQ(g_points[0], 1e-6);
  EXPECT_EQ(g_points[1], -1e-6);
  g_points.clear();
  EXPECT_EQ(zx_differentiate(recording_identity, nullptr, 1e7), 1.0);
  // The step is 1e7 * 1e-6 = 10; rounding it through x + h makes these exact comparisons hold.
  EXPECT_EQ(g_points[0], 1e7 + 10);
  EXPECT_EQ(g_points[1], 1e7 - 10);
  g_points.clear();
  EXPECT_EQ(zx_differentiate(recording_identity, nullptr, -3e7), 1.0);  // |x| for negative x
  EXPECT_EQ(g_points[0], -3e7 + 30);
  // The second derivative's step is 1e-3 relative: at x = 5000 it is 5.
  g_points.clear();
  zxf_differentiate_args id = {recording_identity, nullptr};
  EXPECT_EQ(zxf_diff2(5000, &id), 0.0);
  ASSERT_EQ(g_points.size(), 3u);
  // The order is x + h, x - h, then x. The quotient is (5005 + 4995 - 2 * 5000) / 25 = 0.
  EXPECT_EQ(g_points[0], 5005.0);
  EXPECT_EQ(g_points[1], 4995.0);
  EXPECT_EQ(g_points[2], 5000.0);
}

TEST(Differentiate, SmoothFunctions)
{
  EXPECT_NEAR(zx_differentiate(sine, nullptr, 1), std::cos(1.0), 1e-9);
  EXPECT_NEAR(zx_differentiate(cube, nullptr, -2), 12.0, 1e-8);
  zxf_differentiate_args c = {cube, nullptr}, e = {exponential, nullptr};
  EXPECT_NEAR(zxf_diff2(2, &c), 12.0, 1e-6);
  EXPECT_NEAR(zxf_diff2(0.5, &e), std::exp(0.5), 1e-6);
  // Nested: the derivative of the derivative object.
  zxf_differentiate_args d = {zxf_differentiate, &c};
  // The tolerance is loose because the inner quotient's rounding error, around 1e-10, is divided
  // again by the outer step of 1e-6.
  EXPECT_NEAR(zxf_differentiate(1, &d), 6.0, 1e-3);
}

TEST(Integrate, TrapezoidRule)
{
  zxf_integrate_trapezoid_args r = {0, 2, square, nullptr};
  EXPECT_EQ(zxf_integrate_trapezoid(1, &r), 0.375);  // 0.5 (0 + 0.25 + 0.5)
  g_points.clear();
  zxf_integrate_trapezoid_args id = {1, 4, recording_identity, nullptr};
  // With h = 0.5 the sum is 0.5 + 1.5 + 2 + 2.5 + 1.5 = 8, and 8 * 0.5 = 4; every term is exact in
  // binary.
  EXPECT_EQ(zxf_integrate_trapezoid(3, &id), 4.0);
  EXPECT_EQ(g_points, (std::vector<double>{1, 1.5, 2, 2.5, 3}));
}

// The abscissae are a + h, then + h again and again (+ 2h for the odd
// points of a Romberg level), not a + i h: the last digits differ.
TEST(Integrate, AbscissaeAdvanceByRepeatedAddition)
{
  const double a = 0.1, b = 1.0;
  const int n = 10;
  double h = (b - a) / n;
  std::vector<double> trapezoid = {a}, multiplied = {a};
  // Stops at n entries, a and the n - 1 interior points; b is appended as given, since the rule
  // evaluates the bound itself rather than the accumulated t.
  for (double t = a + h; static_cast<int>(trapezoid.size()) < n; t += h) trapezoid.push_back(t);
  for (int i = 1; i < n; i++) multiplied.push_back(a + i * h);
  trapezoid.push_back(b);
  multiplied.push_back(b);
  ASSERT_NE(trapezoid, multiplied);  // the case tells the two apart
  g_points.clear();
  zxf_integrate_trapezoid_args t = {a, n, recording_identity, nullptr};
  zxf_integrate_trapezoid(b, &t);
  EXPECT_EQ(g_points, trapezoid);

  // Second Romberg level: the n new midpoints a + h/2, + h, + h, ...
  std::vector<double> romberg = trapezoid;
  // Halve h and then step by 2 * h2, mirroring the integrator's arithmetic, because the comparison
  // below is exact to the last bit.
  double h2 = h / 2;
  double t2 = a + h2;
  for (int i = 0; i < n; i++, t2 += 2 * h2) romberg.push_back(t2);
  g_points.clear();
  zxf_integrate_romberg_args r = {a, n, 2, recording_identity, nullptr};
  zxf_integrate_romberg(b, &r);
  EXPECT_EQ(g_points, romberg);
}

TEST(Integrate, RombergWithOneLevelIsTheTrapezoidRule)
{
  for (int n : {1, 2, 7}) {
    zxf_integrate_trapezoid_args t = {0.1, n, exponential, nullptr};
    zxf_integrate_romberg_args r = {0.1, n, 1, exponential, nullptr};
    // With k = 1 neither the refinement nor the extrapolation changes R[0], so the two results
    // must be equal bit for bit.
    EXPECT_EQ(zxf_integrate_romberg(1.3, &r), zxf_integrate_trapezoid(1.3, &t)) << n;
  }
}

TEST(Integrate, RombergExtrapolation)
{
  // Three levels (Boole's rule) integrate a fifth-degree polynomial exactly;
  // a wrong extrapolation factor does not.
  zxf_integrate_romberg_args p = {0, 1, 3, fifth, nullptr};
  // One initial interval and three levels use 1, 2 and 4 intervals, that is the five nodes 0,
  // 0.25, 0.5, 0.75 and 1.
  EXPECT_NEAR(zxf_integrate_romberg(1, &p), 1.0 / 6, 1e-15);
  // Two levels are Simpson's rule: exact for cubes, not for x^5.
  zxf_integrate_romberg_args s = {0, 1, 2, cube, nullptr}, s5 = {0, 1, 2, fifth, nullptr};
  EXPECT_NEAR(zxf_integrate_romberg(2, &s), 4.0, 1e-14);
  // Simpson's value is (0 + 4/32 + 1) / 6 = 0.1875, clearly apart from the true 1/6, so this pins
  // the rule itself and not just its accuracy.
  EXPECT_NEAR(zxf_integrate_romberg(1, &s5), 0.25 * (0 + 4 * std::pow(0.5, 5) + 1) / 1.5, 1e-15);
  zxf_integrate_romberg_args e = {0, 2, 6, exponential, nullptr};
  EXPECT_NEAR(zxf_integrate_romberg(2, &e), std::exp(2.0) - 1, 1e-12);
}

TEST(Integrate, DefaultIntervalCountAndLevels)
{
  // n = trunc(2 (1 - 0) + 1) = 3 intervals refined over 10 levels: 3 * 512 + 1
  // distinct abscissae, each evaluated once.
  g_points.clear();
  EXPECT_NEAR(zx_integrate(recording_identity, nullptr, 0, 1), 0.5, 1e-14);
  EXPECT_EQ(g_points.size(), 3u * 512 + 1);
  g_points.clear();
  EXPECT_NEAR(zx_integrate(recording_identity, nullptr, 2, 4.3), 0.5 * (4.3 * 4.3 - 4), 1e-12);  // abscissae drift by repeated addition
  EXPECT_EQ(g_points.size(), 5u * 512 + 1);  // trunc(5.6) = 5
  // Equal bounds are valid: the count is trunc(1) = 1 and the step is 0, so every level is exactly
  // 0.
  EXPECT_EQ(zx_integrate(exponential, nullptr, 1.5, 1.5), 0.0);
  EXPECT_NEAR(zx_integrate(sine, nullptr, 0, ZX_PI), 2.0, 1e-13);
}

TEST(Integrate, Expectation)
{
  zxf_laplacian_args l = {1};
  zxf_integrate_args r = {0, zxf_laplacian, &l};
  // Stopping at 40 drops a tail of 41 exp(-40) / 2, about 1e-16, far below the tolerance.
  EXPECT_NEAR(zxf_expectation(40, &r), 0.5, 1e-10);  // half of E|X| = 1
  zxf_gaussian_args g = {1};
  zxf_integrate_args rg = {-9, zxf_gaussian, &g};
  // t f(t) is odd, so the halves on either side of 0 cancel.
  EXPECT_NEAR(zxf_expectation(9, &rg), 0.0, 1e-14);
  // The antiderivative of t f(t) is -f(t) for sigma = 1, so the integral up to 0 is -f(0); f(-9)
  // is negligible.
  EXPECT_NEAR(zxf_expectation(0, &rg), -1 / std::sqrt(2 * ZX_PI), 1e-12);
}

TEST(Integrate, InvalidCountsWarnAndGiveZero)
{
  zxf_integrate_romberg_args k0 = {0, 4, 0, square, nullptr}, n0 = {0, 0, 3, square, nullptr};
  // Ten levels would need 2^25 * 2^9 = 2^34 intervals, more than an int holds, although n and k
  // are each acceptable alone.
  zxf_integrate_romberg_args huge = {0, 1 << 25, 10, square, nullptr};
  zxf_integrate_trapezoid_args t0 = {0, 0, square, nullptr};
  double r = 1;
  std::string err = capture_stderr([&] { r = zxf_integrate_romberg(1, &k0); });
  EXPECT_EQ(r, 0.0);
  EXPECT_NE(err.find("## ZX Warning : "), std::string::npos);
  EXPECT_NE(err.find("__zxf_integrate_romberg needs n >= 1"), std::string::npos) << err;
  EXPECT_NE(err.find("got n = 4 and k = 0"), std::string::npos) << err;
  for (zxf_integrate_romberg_args *a : {&n0, &huge}) {
    // Reset to a nonzero value so that the 0 left by the previous call cannot satisfy the check.
    r = 1;
    err = capture_stderr([&] { r = zxf_integrate_romberg(1, a); });
    EXPECT_EQ(r, 0.0);
    EXPECT_NE(err.find("## ZX Warning : "), std::string::npos);
  }
  err = capture_stderr([&] { r = zxf_integrate_trapezoid(1, &t0); });
  EXPECT_EQ(r, 0.0);
  EXPECT_NE(err.find("__zxf_integrate_trapezoid needs n >= 1"), std::string::npos) << err;
  // b < a gives no positive interval count through zx_integrate; the
  // warning names the bounds the caller passed.
  err = capture_stderr([&] { r = zx_integrate(square, nullptr, 1, 0); });
  EXPECT_EQ(r, 0.0);
  EXPECT_NE(err.find("## ZX Warning : "), std::string::npos);
  EXPECT_NE(err.find("__zxf_integrate needs finite bounds with b >= a, got a = 1 and b = 0"), std::string::npos) << err;
}

// Internal uses go through the exported variables, so callers can interpose.
int g_calls;
// The function a spy replaced. Spies forward to it because calling through the exported variable
// would re-enter the spy.
zx_function_t g_real;
double counting_romberg(double x, void *a) { g_calls++; return g_real(x, a); }
double counting_integrate(double x, void *a) { g_calls++; return g_real(x, a); }
double counting_differentiate(double x, void *a) { g_calls++; return g_real(x, a); }
double counting_mul(double x, void *a) { g_calls++; return g_real(x, a); }
int g_identity_calls;
double counting_identity(double x, void *) { g_identity_calls++; return x; }

TEST(FunctionObjectVariables, InternalCallsGoThroughThem)
{
  // One row: the variable to replace, its spy, the calls expected during a single run, and a
  // captureless lambda, which converts to the plain function pointer.
  struct Case {
    zx_function_t *var;
    zx_function_t spy;
    int expected_calls;
    double (*run)();
  };
  // The multiplication row counts samples: bounds 0 and 1 give 3 initial intervals, and 10 levels
  // evaluate 3 * 512 + 1 = 1537 points.
  const Case cases[] = {
      {&zxf_integrate_romberg, counting_romberg, 1, [] { return zx_integrate(square, nullptr, 0, 1); }},
      {&zxf_integrate, counting_integrate, 1, [] { return zx_integrate(square, nullptr, 0, 1); }},
      {&zxf_differentiate, counting_differentiate, 1, [] { return zx_differentiate(square, nullptr, 1); }},
      {&zxf_integrate, counting_integrate, 1,
       [] { zxf_integrate_args r = {0, square, nullptr}; return zxf_expectation(1, &r); }},
      {&zxf_mul, counting_mul, 3 * 512 + 1,
       [] { zxf_integrate_args r = {0, square, nullptr}; return zxf_expectation(1, &r); }},
  };
  for (const Case &c : cases) {
    // Save before overwriting, or the spy would forward to itself without end.
    g_real = *c.var;
    *c.var = c.spy;
    g_calls = 0;
    double v = c.run();
    *c.var = g_real;
    EXPECT_EQ(g_calls, c.expected_calls);
    // By now the original is back in place, so this second run gives the reference value without
    // the spy.
    EXPECT_EQ(v, c.run());  // the spy changed nothing else
  }
  zx_function_t identity = zxf_identity;
  // Must be assigned before the call, since the expectation copies zxf_identity into its pair
  // record on entry; the multiplication then calls it once per abscissa.
  zxf_identity = counting_identity;
  g_identity_calls = 0;
  zxf_integrate_args r = {0, square, nullptr};
  double e = zxf_expectation(1, &r);
  zxf_identity = identity;
  EXPECT_EQ(g_identity_calls, 3 * 512 + 1);
  // The integrand is t * t^2, whose integral from 0 to 1 is 1/4.
  EXPECT_NEAR(e, 0.25, 1e-14);
}

}  // namespace
