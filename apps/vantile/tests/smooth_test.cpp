// Gaussian smoothing against a direct 2-D sum, and the luminance conversions.
#include <cmath>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "myfuns.h"
#include "zx_test.hpp"

namespace {

owned_mat random_image(int h, int w, int seed)
{
  zx_seed(seed);
  mat m = mat_new(h, w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] = 255 * zx_rand();
  return owned_mat(m);
}

// Source index of a tap at offset d from x on a side of n: x + d, mirrored to
// x - d when outside, and held at the nearest end when that is outside too.
int tap(int x, int d, int n)
{
  int c = x + d;
  if (c < 0 || c >= n) c = x - d;
  return c < 0 ? 0 : c >= n ? n - 1 : c;
}

// The smoothing written out: kernel element (r, c) holds
// exp(-((c+lo)^2 + (r+lo)^2) / (2 sigma^2)) / sum and lies on the pixel
// r - 2 rows and c - 2 columns away from the output pixel.
owned_mat direct_gauss(mat m, int size, double sigma)
{
  const int h = mat_height(m), w = mat_width(m), lo = (1 - size) / 2;
  std::vector<long double> k(static_cast<size_t>(size) * size);
  long double sum = 0;
  for (int r = 0; r < size; r++)
    for (int c = 0; c < size; c++) {
      const long double dr = r + lo, dc = c + lo;
      sum += k[r * size + c] = std::exp(-(dr * dr + dc * dc) / (2.0L * sigma * sigma));
    }
  mat R = mat_new(h, w);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      long double s = 0;
      for (int r = 0; r < size; r++)
        for (int c = 0; c < size; c++) s += k[r * size + c] / sum * m[tap(y, r - 2, h)][tap(x, c - 2, w)];
      R[y][x] = static_cast<double>(s);
    }
  return owned_mat(R);
}

}  // namespace

// Image sides on both sides of each kernel's reach from its anchor (2 up and
// left, size-3 down and right): mirrored taps while the reach is at most half
// the side, held at the border beyond. Odd and even sizes, 512 x 512 included.
class GaussCase : public ::testing::TestWithParam<std::tuple<int, int, int, double>> {};
TEST_P(GaussCase, MatchesDirectSum)
{
  const auto [h, w, size, sigma] = GetParam();
  owned_mat m = random_image(h, w, h * 1000 + w + size);
  owned_mat before(mat_clone(m.get()));
  owned_mat got(gauss_filtering(m.get(), size, sigma));
  owned_mat want = direct_gauss(m.get(), size, sigma);
  ASSERT_EQ(mat_height(got.get()), h);
  ASSERT_EQ(mat_width(got.get()), w);
  EXPECT_LE(max_abs_diff(got.get(), want.get()), 255 * 1e-13) << h << "x" << w << " size " << size;
  EXPECT_TRUE(mat_eq(m.get(), before.get()));
}
INSTANTIATE_TEST_SUITE_P(
    Sizes, GaussCase,
    ::testing::Values(std::tuple{512, 512, 5, 1.0}, std::tuple{512, 512, 4, 1.5}, std::tuple{512, 512, 7, 2.0},
                      std::tuple{300, 17, 6, 0.8}, std::tuple{4, 4, 5, 1.0}, std::tuple{3, 3, 5, 1.0},
                      std::tuple{5, 4, 5, 0.7}, std::tuple{8, 8, 7, 1.2}, std::tuple{7, 9, 7, 1.2},
                      std::tuple{6, 6, 6, 1.0}, std::tuple{5, 6, 6, 1.0}, std::tuple{1, 1, 5, 1.0},
                      std::tuple{1, 12, 3, 0.6}, std::tuple{9, 2, 4, 2.0}, std::tuple{10, 10, 1, 1.0},
                      std::tuple{10, 11, 2, 0.9}, std::tuple{16, 16, 9, 3.0}));

TEST(GaussFiltering, WorkedValuesOfTheCentredKernel)
{
  // A unit impulse in the middle of 9 x 9 gives back the size-5, sigma-1
  // kernel around it: centre 1 / (1 + 2e^-0.5 + 2e^-2)^2.
  owned_mat m(mat_new_zeros(9, 9));
  m.get()[4][4] = 1;
  owned_mat r(gauss_filtering(m.get(), 5, 1.0));
  EXPECT_NEAR(r.get()[4][4], 0.16210282, 1e-8);
  EXPECT_NEAR(r.get()[4][5], 0.09832033, 1e-8);
  EXPECT_NEAR(r.get()[2][2], 0.00296902, 1e-8);
  EXPECT_EQ(r.get()[1][4], 0.0);  // beyond the reach of 2
  EXPECT_EQ(r.get()[4][7], 0.0);
}

TEST(GaussFiltering, ConstantImageStaysConstant)
{
  for (int n : {4, 5, 512}) {
    owned_mat m(mat_new_set(7.25, n, n));
    owned_mat r(gauss_filtering(m.get(), 5, 1.3));
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) ASSERT_NEAR(r.get()[i][j], 7.25, 1e-13) << n << ": " << i << "," << j;
  }
}

TEST(GaussFiltering, EvenSizesUseEveryKernelElement)
{
  // The response to an impulse at (10, 10) is the kernel turned half a turn:
  // kernel element (r, c) lands at (12 - r, 12 - c) for the anchor (2, 2). The
  // size x size footprint must hold size^2 positive values summing to 1.
  for (int size : {2, 4, 6}) {
    owned_mat m(mat_new_zeros(20, 20));
    m.get()[10][10] = 1;
    owned_mat r(gauss_filtering(m.get(), size, 1.1));
    double sum = 0;
    int positive = 0;
    for (int i = 0; i < 20; i++)
      for (int j = 0; j < 20; j++) {
        sum += r.get()[i][j];
        if (r.get()[i][j] > 0) {
          positive++;
          // Kernel element (r, c) = (12 - i, 12 - j) for anchor 2.
          EXPECT_GE(12 - i, 0);
          EXPECT_LT(12 - i, size);
          EXPECT_GE(12 - j, 0);
          EXPECT_LT(12 - j, size);
        }
      }
    EXPECT_EQ(positive, size * size) << "size " << size;
    EXPECT_NEAR(sum, 1.0, 1e-15) << "size " << size;
  }
}

TEST(GaussFiltering, SizeBelowOneIsReportedAndCopies)
{
  owned_mat m = random_image(6, 7, 3);
  for (int size : {0, -3}) {
    mat r = nullptr;
    std::string err = capture_stderr([&] { r = gauss_filtering(m.get(), size, 1.0); });
    owned_mat R(r);
    EXPECT_NE(err.find("## ZX Warning"), std::string::npos) << err;
    EXPECT_TRUE(mat_eq(R.get(), m.get()));
  }
}

TEST(Luminance, WorkedValuesAndShape)
{
  struct Case {
    mat (*f)(mat);
    double in, want, tol;
  };
  const Case cases[] = {
      {gl_2_lum, 0, 0.7, 0},           {gl_2_lum, 255, 70.0, 0},     {gl_2_lum, 127.5, 18.025, 1e-13},
      {gl_2_lum, 51, 2.772 + 0.7, 1e-13}, {lum_2_gl, 70.0, 255.0, 0}, {lum_2_gl, 0.7, 0.0, 0},
      {lum_2_gl, 18.025, 127.5, 1e-12},
  };
  for (const Case &k : cases) {
    owned_mat m(mat_new_set(k.in, 1, 1)), r(k.f(m.get()));
    if (k.tol == 0)
      EXPECT_EQ(r.get()[0][0], k.want) << k.in;
    else
      EXPECT_NEAR(r.get()[0][0], k.want, k.tol) << k.in;
  }
  owned_mat dark(mat_new_set(0.5, 1, 1)), nan(lum_2_gl(dark.get()));
  EXPECT_TRUE(std::isnan(nan.get()[0][0]));  // below the luminance of black

  // Every grey level through both conversions, in a matrix that is not square.
  owned_mat all(mat_new(8, 32));
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 32; j++) all.get()[i][j] = 32 * i + j;
  owned_mat lum(gl_2_lum(all.get())), gl(lum_2_gl(lum.get()));
  ASSERT_EQ(mat_height(gl.get()), 8);
  ASSERT_EQ(mat_width(gl.get()), 32);
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 32; j++) {
      ASSERT_NEAR(gl.get()[i][j], 32 * i + j, 1e-11) << i << "," << j;
      ASSERT_GE(lum.get()[i][j], 0.7);
      ASSERT_LE(lum.get()[i][j], 70.0);
    }
}
