#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "zx_test.hpp"

namespace {

double scale(double x, void *a) { return *static_cast<double *>(a) * x; }
double shift(double x, void *b) { return x + *static_cast<double *>(b); }
std::vector<double> g_calls;
double tagged(double x, void *tag)
{
  g_calls.push_back(*static_cast<double *>(tag));
  return x;
}

// compose, sum and mul each use both functions with their own records.
TEST(FunctionObjects, CombinatorsPairEachFunctionWithItsRecord)
{
  double three = 3, two = 2;
  zxf_pair_args r = {scale, &three, shift, &two};  // 3 x and x + 2
  EXPECT_EQ(zxf_compose(1, &r), 9.0);                 // 3 (1 + 2)
  EXPECT_EQ(zxf_sum(1, &r), 6.0);                     // 3 + 3
  EXPECT_EQ(zxf_mul(1, &r), 9.0);                     // 3 * 3
  EXPECT_EQ(zxf_mul(2, &r), 24.0);                    // 6 * 4
  EXPECT_EQ(zxf_identity(-4.25, nullptr), -4.25);
  // Nested: compose(sum, identity) is the sum again.
  zxf_pair_args nested = {zxf_sum, &r, zxf_identity, nullptr};
  EXPECT_EQ(zxf_compose(5, &nested), 22.0);
  // f1 runs before f2, so function objects with side effects see a fixed order.
  double one = 1;
  zxf_pair_args ordered = {tagged, &one, tagged, &two};
  g_calls.clear();
  zxf_sum(0, &ordered);
  zxf_mul(0, &ordered);
  zxf_compose(0, &ordered);
  EXPECT_EQ(g_calls, (std::vector<double>{1, 2, 1, 2, 2, 1}));
}

TEST(FunctionObjects, DensitiesAtKnownPoints)
{
  zxf_gaussian_args g1 = {1}, g2 = {2};
  EXPECT_DOUBLE_EQ(zxf_gaussian(0, &g1), 1 / std::sqrt(2 * ZX_PI));
  EXPECT_NEAR(zxf_gaussian(0, &g1), 0.398942, 1e-6);
  EXPECT_DOUBLE_EQ(zxf_gaussian(1, &g2), std::exp(-1.0 / 8) / (2 * std::sqrt(2 * ZX_PI)));
  zxf_laplacian_args l1 = {1}, l2 = {2};
  EXPECT_EQ(zxf_laplacian(0, &l1), 0.5);
  EXPECT_DOUBLE_EQ(zxf_laplacian(-2, &l2), std::exp(-1.0) / 4);
  zxf_generalized_gaussian_args gauss = {1, 2}, laplace = {1, 1};
  for (double x : {-2.5, -1.0, 0.0, 0.3, 1.7}) {
    EXPECT_DOUBLE_EQ(zxf_generalized_gaussian(x, &gauss), std::exp(-x * x) / std::sqrt(ZX_PI)) << x;
    EXPECT_DOUBLE_EQ(zxf_generalized_gaussian(x, &laplace), zxf_laplacian(x, &l1)) << x;
  }
}

// The densities integrate to one (through the library's own integrator).
TEST(FunctionObjects, DensitiesHaveUnitMass)
{
  zxf_gaussian_args g = {0.7};
  zxf_laplacian_args l = {1.5};
  zxf_generalized_gaussian_args gg = {1.2, 0.8};
  EXPECT_NEAR(zx_integrate(zxf_gaussian, &g, -10, 10), 1.0, 1e-12);
  EXPECT_NEAR(zx_integrate(zxf_laplacian, &l, -60, 60), 1.0, 1e-9);
  EXPECT_NEAR(zx_integrate(zxf_generalized_gaussian, &gg, -200, 200), 1.0, 1e-6);
}

}  // namespace
