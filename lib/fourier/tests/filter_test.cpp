// FIR filtering of matrices: hand-checked cases, the mirrored border and a
// plain reference over random matrices, kernels and anchors.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "zx_test.hpp"

namespace {

owned_mat random_mat(int h, int w, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1, 1);
  owned_mat m{mat_new(h, w)};
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m.get()[i][j] = d(gen);
  return m;
}

void expect_mat_eq(mat got, const std::vector<std::vector<double>> &want)
{
  ASSERT_EQ(mat_height(got), static_cast<int>(want.size()));
  ASSERT_EQ(mat_width(got), static_cast<int>(want[0].size()));
  for (size_t i = 0; i < want.size(); i++)
    for (size_t j = 0; j < want[0].size(); j++) EXPECT_EQ(got[i][j], want[i][j]) << i << "," << j;
}

// The filter as written out: pixel by pixel, k outer and l inner, the tap
// mirrored and then clamped.
double reference_at(mat m, mat f, int px, int py, int y, int x)
{
  const int h = mat_height(m), w = mat_width(m), fh = mat_height(f), fw = mat_width(f);
  auto index = [](int p, int d, int n) {
    int c = p + d;
    if (c < 0 || c >= n) c = p - d;
    return c < 0 ? 0 : c >= n ? n - 1 : c;
  };
  double r = 0;
  for (int k = -px; k <= fw - 1 - px; k++)
    for (int l = -py; l <= fh - 1 - py; l++) r += f[py + l][px + k] * m[index(y, l, h)][index(x, k, w)];
  return r;
}

}  // namespace

TEST(MatFilterFir, IdentityKernelsCopy)
{
  owned_mat m = random_mat(5, 7, 1), one = mat_of({{1}});
  owned_mat r{mat_filter_fir(m.get(), one.get(), 0, 0)};
  EXPECT_TRUE(Mat_eq(r.get(), m.get()));
  owned_mat delta = mat_of({{0, 0, 0}, {0, 1, 0}, {0, 0, 0}});
  owned_mat r3{mat_filter_fir(m.get(), delta.get(), 1, 1)};
  EXPECT_TRUE(Mat_eq(r3.get(), m.get()));
}

// A 1 at kernel column 2 (anchor column 1) reads one column to the right:
// m shifts left, and the last column, whose tap falls outside, takes the
// mirrored tap, the column to its left.
TEST(MatFilterFir, ShiftAndMirroredLastColumn)
{
  owned_mat m = mat_of({{1, 2, 3, 4}, {5, 6, 7, 8}});
  owned_mat shift = mat_of({{0, 0, 0}, {0, 0, 1}, {0, 0, 0}});
  owned_mat r{mat_filter_fir(m.get(), shift.get(), 1, 1)};
  expect_mat_eq(r.get(), {{2, 3, 4, 3}, {6, 7, 8, 7}});
}

TEST(MatFilterFir, LeftTapMirroredAtColumnZero)
{
  owned_mat m = mat_of({{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}});
  owned_mat f = mat_of({{1, 0, 0}});
  owned_mat r{mat_filter_fir(m.get(), f.get(), 1, 0)};
  expect_mat_eq(r.get(), {{1, 0, 1, 2}, {1, 0, 1, 2}, {1, 0, 1, 2}, {1, 0, 1, 2}});
}

TEST(MatFilterFir, NormalizedKernelKeepsAConstant)
{
  owned_mat m{mat_new_set(2.5, 6, 9)};
  owned_mat f = mat_of({{0.0625, 0.125, 0.0625}, {0.125, 0.25, 0.125}, {0.0625, 0.125, 0.0625}});
  for (int p : {0, 1, 2}) {
    owned_mat r{mat_filter_fir(m.get(), f.get(), p, 2 - p)};
    for (int i = 0; i < 6; i++)
      for (int j = 0; j < 9; j++) EXPECT_EQ(r.get()[i][j], 2.5) << p << " " << i << "," << j;
  }
}

// A kernel reaching further than half the side: the mirrored index is
// clamped into the matrix. Row [10, 1], taps at offsets -2..2 (anchor 2).
TEST(MatFilterFir, ReachBeyondHalfTheSideIsClamped)
{
  owned_mat m = mat_of({{10, 1}});
  owned_mat f = mat_of({{1, 100, 10000, 1000000, 100000000}});
  owned_mat r{mat_filter_fir(m.get(), f.get(), 2, 0)};
  // x = 0 reads columns 1, 1, 0, 1, 0: offset -2 mirrors to 2 and clamps to
  // 1, offset 2 mirrors to -2 and clamps to 0.
  // x = 1 reads columns 1, 0, 1, 0, 0: offset -2 mirrors to 3 and clamps to
  // 1, offset 1 mirrors to 0, offset 2 mirrors to -1 and clamps to 0.
  const double x0 = 1 * 1 + 100 * 1 + 10000 * 10 + 1000000 * 1 + 100000000.0 * 10;
  const double x1 = 1 * 1 + 100 * 10 + 10000 * 1 + 1000000 * 10 + 100000000.0 * 10;
  expect_mat_eq(r.get(), {{x0, x1}});
}

// Random matrices, kernels and anchors (inside and outside the kernel, kernels
// larger than the matrix): the same values, bit for bit, as the reference,
// and the inputs unchanged.
TEST(MatFilterFir, MatchesReference)
{
  struct Case { int h, w, fh, fw, px, py; };
  const Case cases[] = {{8, 9, 5, 5, 2, 2}, {8, 9, 3, 5, 0, 2}, {6, 5, 4, 2, 1, 3}, {1, 7, 1, 3, 1, 0},
                        {7, 1, 3, 1, 0, 1}, {3, 3, 7, 6, 3, 2}, {5, 4, 3, 3, -1, 4}, {1, 1, 5, 5, 2, 2}};
  unsigned seed = 10;
  for (const Case &c : cases) {
    owned_mat m = random_mat(c.h, c.w, seed++), f = random_mat(c.fh, c.fw, seed++);
    owned_mat ms{mat_clone(m.get())}, fs{mat_clone(f.get())};
    owned_mat r{mat_filter_fir(m.get(), f.get(), c.px, c.py)};
    ASSERT_EQ(mat_height(r.get()), c.h);
    ASSERT_EQ(mat_width(r.get()), c.w);
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++)
        EXPECT_EQ(r.get()[y][x], reference_at(m.get(), f.get(), c.px, c.py, y, x)) << c.h << "x" << c.w << " " << y << "," << x;
    EXPECT_TRUE(Mat_eq(m.get(), ms.get()));
    EXPECT_TRUE(Mat_eq(f.get(), fs.get()));
  }
}

TEST(MatFilterFir, VoidMatrixOrKernel)
{
  owned_mat m = random_mat(3, 4, 1), e{mat_new(0, 0)}, f = mat_of({{1, 2}});
  owned_mat r{mat_filter_fir(m.get(), e.get(), 0, 0)};
  ASSERT_EQ(mat_height(r.get()), 3);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++) EXPECT_EQ(r.get()[i][j], 0.0);
  owned_mat r0{mat_filter_fir(e.get(), f.get(), 0, 0)};
  EXPECT_EQ(mat_height(r0.get()), 0);
}
