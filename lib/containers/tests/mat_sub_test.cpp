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

TEST(SubmatrixWording, ImatRowsWarningHasTheBlankBeforeTheStop)
{
  owned<int> m = make<int>({{1, 2}, {3, 4}});
  owned<int> s;
  const std::string err = capture_stderr([&] { s.reset(imat_get_submatrix(m.get(), 1, 0, 0, 0)); });
  EXPECT_EQ(err, kPrefix + "Upper row number 1 is greater than bottom row 0 . Return void matrix\n");
}

}  // namespace
