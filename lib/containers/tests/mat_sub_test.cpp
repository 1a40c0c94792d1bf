// Submatrix extraction and insertion for mat, imat and bmat through their
// public names, with the reversed-bounds warnings of each wording.
#include <gtest/gtest.h>

#include <string>

#include "mat_checks.hpp"
#include "zx_test.hpp"

namespace {

using namespace mat_checks;

const std::string kPrefix = "## ZX Warning : io.cpp:80 ##  ";

template <class T> struct Sub;
template <> struct Sub<double> {
  static constexpr auto get = mat_get_submatrix;
  static constexpr auto set = mat_set_submatrix;
  static constexpr const char *rows_fmt = "Upper row number %d is greater than bottom row %d. Returning an empty matrix.";
  static constexpr const char *cols_fmt = "Left column %d greater than right column %d. Returning an empty matrix.";
};
template <> struct Sub<int> {
  static constexpr auto get = imat_get_submatrix;
  static constexpr auto set = imat_set_submatrix;
  static constexpr const char *rows_fmt = "Upper row number %d is greater than bottom row %d . Return void matrix";
  static constexpr const char *cols_fmt = "Left column %d greater than right row %d . Return void matrix";
};
template <> struct Sub<byte> {
  static constexpr auto get = bmat_get_submatrix;
  static constexpr auto set = bmat_set_submatrix;
  static constexpr const char *rows_fmt = Sub<int>::rows_fmt;
  static constexpr const char *cols_fmt = Sub<int>::cols_fmt;
};

std::string formatted(const char *fmt, int a, int b)
{
  char buf[200];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return kPrefix + buf + "\n";
}

template <class T> class Submatrix : public ::testing::Test {
 protected:
  // 3 x 4 with element (i, j) = 10 i + j.
  owned<T> m = make<T>({{0, 1, 2, 3}, {10, 11, 12, 13}, {20, 21, 22, 23}});

  // Runs get on m with the bounds, returns the warning text and the result.
  std::string get(int r1, int c1, int r2, int c2, owned<T> &out)
  {
    return capture_stderr([&] { out.reset(Sub<T>::get(m.get(), r1, c1, r2, c2)); });
  }
};
using SubTypes = ::testing::Types<double, int, byte>;
TYPED_TEST_SUITE(Submatrix, SubTypes);

TYPED_TEST(Submatrix, ExtractsTheBlockWithBothBoundsIncluded)
{
  owned<TypeParam> s;
  EXPECT_EQ(this->get(1, 1, 2, 3, s), "");
  EXPECT_TRUE(mat_is<TypeParam>(s.get(), {{11, 12, 13}, {21, 22, 23}}));
  EXPECT_EQ(this->get(0, 2, 0, 2, s), "");
  EXPECT_TRUE(mat_is<TypeParam>(s.get(), {{2}}));
  // The result is independent of the source.
  this->m.get()[0][2] = 99;
  EXPECT_TRUE(mat_is<TypeParam>(s.get(), {{2}}));
}

TYPED_TEST(Submatrix, EndStandsForTheLastRowOrColumn)
{
  owned<TypeParam> s;
  EXPECT_EQ(this->get(end, end, end, end, s), "");
  EXPECT_TRUE(mat_is<TypeParam>(s.get(), {{23}}));
  // end as a first bound with a concrete last bound at or beyond it.
  EXPECT_EQ(this->get(end, 1, 2, 3, s), "");
  EXPECT_TRUE(mat_is<TypeParam>(s.get(), {{21, 22, 23}}));
}

struct Reversed {
  int r1, c1, r2, c2;
  bool rows;  // which warning
  int a, b;   // its two arguments
};

TYPED_TEST(Submatrix, ReversedBoundsWarnInTheirOwnWordingAndGiveAnEmptyMatrix)
{
  const Reversed cases[] = {
      {1, 0, 0, 0, true, 1, 0},
      {0, 2, 1, 1, false, 2, 1},
      // end is compared before it is replaced, so it is smaller than any first bound.
      {0, 0, end, 1, true, 0, end},
      {0, 0, 1, end, false, 0, end},
      // Rows are checked first.
      {2, 3, 1, 0, true, 2, 1},
      // end as a first bound only reverses once replaced (2 > 1, 3 > 0): the
      // same warning with the replaced bounds instead of a negative size.
      {end, 0, 1, 0, true, 2, 1},
      {0, end, 0, 0, false, 3, 0},
  };
  for (const Reversed &c : cases) {
    owned<TypeParam> s;
    const std::string err = this->get(c.r1, c.c1, c.r2, c.c2, s);
    const char *fmt = c.rows ? Sub<TypeParam>::rows_fmt : Sub<TypeParam>::cols_fmt;
    EXPECT_EQ(err, formatted(fmt, c.a, c.b)) << c.r1 << "," << c.c1 << "," << c.r2 << "," << c.c2;
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(height(s.get()), 0);
    EXPECT_EQ(width(s.get()), 0);
  }
  EXPECT_TRUE(mat_is<TypeParam>(this->m.get(), {{0, 1, 2, 3}, {10, 11, 12, 13}, {20, 21, 22, 23}}));
}

TYPED_TEST(Submatrix, SetCopiesTheSourceAndLeavesTheRest)
{
  owned<TypeParam> s = make<TypeParam>({{7, 8}, {9, 6}});
  TypeParam **m = this->m.get();
  EXPECT_EQ(Sub<TypeParam>::set(m, s.get(), 1, 1), m);
  EXPECT_TRUE(mat_is<TypeParam>(m, {{0, 1, 2, 3}, {10, 7, 8, 13}, {20, 9, 6, 23}}));
  owned<TypeParam> one = make<TypeParam>({{5}});
  Sub<TypeParam>::set(m, one.get(), end, end);
  EXPECT_EQ(m[2][3], TypeParam(5));
  // A 0 x 0 source changes nothing.
  owned<TypeParam> none = make<TypeParam>({}, 0);
  Sub<TypeParam>::set(m, none.get(), 0, 0);
  EXPECT_TRUE(mat_is<TypeParam>(m, {{0, 1, 2, 3}, {10, 7, 8, 13}, {20, 9, 6, 5}}));
}

std::string outside_get(int r1, int r2, int c1, int c2, int h, int w)
{
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "Rows %d to %d and columns %d to %d reach outside the %d x %d matrix. Returning an empty matrix.", r1, r2,
                c1, c2, h, w);
  return kPrefix + buf + "\n";
}

std::string outside_set(int sh, int sw, int r, int c, int h, int w)
{
  char buf[200];
  std::snprintf(buf, sizeof buf, "A %d x %d block at row %d, column %d reaches outside the %d x %d matrix. Nothing is written.",
                sh, sw, r, c, h, w);
  return kPrefix + buf + "\n";
}

// Every bound from one before the first row or column to one past the last,
// and end, in every combination: reversed bounds warn as before, bounds that
// reach outside warn with the bounds and the size, and every block inside
// equals a plain element-by-element copy.
TYPED_TEST(Submatrix, EveryBoundJustInsideOrOutsideAgainstAPlainLoop)
{
  const int h = 3, w = 4;
  std::vector<int> rows, cols;
  for (int i = -1; i <= h; i++) rows.push_back(i);
  for (int j = -1; j <= w; j++) cols.push_back(j);
  rows.push_back(end);
  cols.push_back(end);
  const auto last = [](int b, int n) { return b == end ? n - 1 : b; };
  for (int r1 : rows)
    for (int r2 : rows)
      for (int c1 : cols)
        for (int c2 : cols) {
          owned<TypeParam> s;
          const std::string err = this->get(r1, c1, r2, c2, s);
          const int a1 = last(r1, h), a2 = last(r2, h), b1 = last(c1, w), b2 = last(c2, w);
          std::string want;
          if (r2 < r1) want = formatted(Sub<TypeParam>::rows_fmt, r1, r2);
          else if (c2 < c1) want = formatted(Sub<TypeParam>::cols_fmt, c1, c2);
          else if (a2 < a1) want = formatted(Sub<TypeParam>::rows_fmt, a1, a2);
          else if (b2 < b1) want = formatted(Sub<TypeParam>::cols_fmt, b1, b2);
          else if (a1 < 0 || b1 < 0 || a2 >= h || b2 >= w) want = outside_get(a1, a2, b1, b2, h, w);
          const std::string at = std::to_string(r1) + "," + std::to_string(c1) + "," + std::to_string(r2) + "," + std::to_string(c2);
          ASSERT_EQ(err, want) << at;
          if (!want.empty()) {
            ASSERT_EQ(height(s.get()), 0) << at;
            ASSERT_EQ(width(s.get()), 0) << at;
            continue;
          }
          Rows<TypeParam> block;
          for (int i = a1; i <= a2; i++) {
            block.emplace_back();
            for (int j = b1; j <= b2; j++) block.back().push_back(this->m.get()[i][j]);
          }
          ASSERT_TRUE(mat_is<TypeParam>(s.get(), block)) << at;
        }
}

// Every place from one before the matrix to one past the last that fits, for
// sources of several shapes: a block that fits is written as a plain loop
// writes it, one that reaches outside warns and leaves m as it was.
TYPED_TEST(Submatrix, SetAtEveryPlaceJustInsideOrOutsideAgainstAPlainLoop)
{
  const Rows<TypeParam> orig = rows_of(this->m.get());
  const int h = 3, w = 4;
  const struct {
    int sh, sw;
  } shapes[] = {{1, 1}, {2, 3}, {3, 4}, {4, 1}, {1, 5}, {0, 0}};
  for (const auto &shape : shapes) {
    Rows<TypeParam> src(size_t(shape.sh), std::vector<TypeParam>(size_t(shape.sw)));
    for (int i = 0; i < shape.sh; i++)
      for (int j = 0; j < shape.sw; j++) src[size_t(i)][size_t(j)] = TypeParam(50 + 7 * i + j);
    owned<TypeParam> s = make<TypeParam>(src, shape.sw);
    std::vector<int> places_r{end}, places_c{end};
    for (int r = -1; r <= h - shape.sh + 1; r++) places_r.push_back(r);
    for (int c = -1; c <= w - shape.sw + 1; c++) places_c.push_back(c);
    for (int r : places_r)
      for (int c : places_c) {
        owned<TypeParam> m = make<TypeParam>(orig);
        std::string err;
        TypeParam **got = nullptr;
        err = capture_stderr([&] { got = Sub<TypeParam>::set(m.get(), s.get(), r, c); });
        const std::string at = std::to_string(shape.sh) + "x" + std::to_string(shape.sw) + " at " + std::to_string(r) +
                               "," + std::to_string(c);
        ASSERT_EQ(got, m.get()) << at;
        const int pr = r == end ? h - 1 : r, pc = c == end ? w - 1 : c;
        Rows<TypeParam> want = orig;
        if (pr < 0 || pc < 0 || pr + shape.sh > h || pc + shape.sw > w) {
          ASSERT_EQ(err, outside_set(shape.sh, shape.sw, pr, pc, h, w)) << at;
        } else {
          ASSERT_EQ(err, "") << at;
          for (int i = 0; i < shape.sh; i++)
            for (int j = 0; j < shape.sw; j++) want[size_t(pr + i)][size_t(pc + j)] = src[size_t(i)][size_t(j)];
        }
        ASSERT_TRUE(mat_is<TypeParam>(m.get(), want)) << at;
      }
  }
}

// An image of the size users pass: blocks along every edge and the whole of
// it, against a plain loop, and one row or column too many.
TEST(SubmatrixLarge, BlocksOfA512By512ImageAgainstAPlainLoop)
{
  const int n = 512;
  owned_mat m{mat_new(n, n)};
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) m.get()[i][j] = i * 1000.0 + j;
  const int blocks[][4] = {{0, 0, n - 1, n - 1}, {0, 300, 255, n - 1}, {256, 0, n - 1, 17}, {n - 1, n - 1, n - 1, n - 1}};
  for (const auto &b : blocks) {
    owned_mat s{mat_get_submatrix(m.get(), b[0], b[1], b[2], b[3])};
    ASSERT_EQ(mat_height(s.get()), b[2] - b[0] + 1);
    ASSERT_EQ(mat_width(s.get()), b[3] - b[1] + 1);
    for (int i = b[0]; i <= b[2]; i++)
      for (int j = b[1]; j <= b[3]; j++) ASSERT_EQ(s.get()[i - b[0]][j - b[1]], m.get()[i][j]) << i << "," << j;
  }
  owned_mat s;
  EXPECT_EQ(capture_stderr([&] { s.reset(mat_get_submatrix(m.get(), 0, 0, n, n - 1)); }), outside_get(0, n, 0, n - 1, n, n));
  EXPECT_EQ(mat_height(s.get()), 0);
  EXPECT_EQ(capture_stderr([&] { s.reset(mat_get_submatrix(m.get(), 0, 0, n - 1, n)); }), outside_get(0, n - 1, 0, n, n, n));
  // Rows 0..5 of a 3 x 3 matrix.
  owned_mat small{mat_new_zeros(3, 3)};
  EXPECT_EQ(capture_stderr([&] { s.reset(mat_get_submatrix(small.get(), 0, 0, 5, 2)); }), outside_get(0, 5, 0, 2, 3, 3));

  owned_mat patch{mat_new(100, 64)};
  for (int i = 0; i < 100; i++)
    for (int j = 0; j < 64; j++) patch.get()[i][j] = -1.0 - i * 64 - j;
  mat_set_submatrix(m.get(), patch.get(), n - 100, n - 64);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      const bool in = i >= n - 100 && j >= n - 64;
      ASSERT_EQ(m.get()[i][j], in ? patch.get()[i - (n - 100)][j - (n - 64)] : i * 1000.0 + j) << i << "," << j;
    }
  EXPECT_EQ(capture_stderr([&] { mat_set_submatrix(m.get(), patch.get(), n - 99, 0); }),
            outside_set(100, 64, n - 99, 0, n, n));
  EXPECT_EQ(m.get()[n - 99][0], (n - 99) * 1000.0);
}

TEST(SubmatrixWording, ImatRowsWarningHasTheBlankBeforeTheStop)
{
  owned<int> m = make<int>({{1, 2}, {3, 4}});
  owned<int> s;
  const std::string err = capture_stderr([&] { s.reset(imat_get_submatrix(m.get(), 1, 0, 0, 0)); });
  EXPECT_EQ(err, kPrefix + "Upper row number 1 is greater than bottom row 0 . Return void matrix\n");
}

}  // namespace
