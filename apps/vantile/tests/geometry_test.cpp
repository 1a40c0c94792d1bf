// Quarter turns, mirrors and the power-of-two test.
#include "vantile_test_support.hpp"

namespace {

TEST(Geometry, TurnsAndMirrorsOfTwoByTwo)
{
  owned_mat m = mat_of({{1, 2}, {3, 4}});
  // Each result is held by a temporary owned_mat that lives until the end of the statement, so the
  // matrix still exists while expect_mat_eq reads it.
  expect_mat_eq(owned_mat(rot90ClockWise(m.get())).get(), {{3, 1}, {4, 2}});
  expect_mat_eq(owned_mat(rot90CounterClockWise(m.get())).get(), {{2, 4}, {1, 3}});
  expect_mat_eq(owned_mat(flipHorizontalAxis(m.get())).get(), {{3, 4}, {1, 2}});
  expect_mat_eq(owned_mat(flipVerticalAxis(m.get())).get(), {{2, 1}, {4, 3}});
  // Turning gives {{3, 1}, {4, 2}}, and swapping its columns gives {{1, 3}, {2, 4}}, the transpose
  // of m.
  owned_mat r{rot90ClockWise(m.get())};
  expect_mat_eq(owned_mat(flipVerticalAxis(r.get())).get(), {{1, 3}, {2, 4}});
}

TEST(Geometry, NonSquareTurnsAreTrueQuarterTurns)
{
  // Unequal sides show whether height and width are exchanged: 2 x 3 must become 3 x 2 under a
  // turn and stay 2 x 3 under a mirror.
  owned_mat m = mat_of({{1, 2, 3}, {4, 5, 6}});
  expect_mat_eq(owned_mat(rot90ClockWise(m.get())).get(), {{4, 1}, {5, 2}, {6, 3}});
  expect_mat_eq(owned_mat(rot90CounterClockWise(m.get())).get(), {{3, 6}, {2, 5}, {1, 4}});
  expect_mat_eq(owned_mat(flipHorizontalAxis(m.get())).get(), {{4, 5, 6}, {1, 2, 3}});
  expect_mat_eq(owned_mat(flipVerticalAxis(m.get())).get(), {{3, 2, 1}, {6, 5, 4}});
}

// Sizes across the tile edge of the transposing copy: the clockwise turn and
// the mirror make the transpose, and the two turns undo each other.
TEST(Geometry, LargeTurnsMatchTranspose)
{
  for (auto [h, w] : {std::pair{1, 1}, {1, 7}, {33, 65}, {64, 31}, {100, 100}}) {
    owned_mat m = pattern_mat(h, w, static_cast<unsigned>(h * w));
    owned_mat cw{rot90ClockWise(m.get())}, t{flipVerticalAxis(cw.get())}, ref{mat_new_transpose(m.get())};
    EXPECT_TRUE(mat_eq(t.get(), ref.get())) << h << "x" << w;
    // This turn starts from cw, not m, so both turns must be right for m to return.
    owned_mat back{rot90CounterClockWise(cw.get())};
    EXPECT_TRUE(mat_eq(back.get(), m.get())) << h << "x" << w;
    owned_mat f{flipHorizontalAxis(m.get())}, ff{flipHorizontalAxis(f.get())};
    EXPECT_TRUE(mat_eq(ff.get(), m.get())) << h << "x" << w;
  }
}

// For n >= 1, pw = 2^lg is the largest power not above n; for n <= 0 the table expects lg 0 and pw
// 1. The result is 1 for exact powers from 2 upwards, and 0 for n = 1.
struct Pow2Case {
  int n, lg, pw, result;
};
class Powerof2Cases : public ::testing::TestWithParam<Pow2Case> {};
TEST_P(Powerof2Cases, LargestPowerNotAbove)
{
  auto c = GetParam();
  // No case expects -1, so an output left unwritten fails the comparison.
  int lg = -1, pw = -1;
  EXPECT_EQ(Powerof2(c.n, &lg, &pw), c.result) << c.n;
  EXPECT_EQ(lg, c.lg) << c.n;
  EXPECT_EQ(pw, c.pw) << c.n;
}
// 1000 lies between 512 and 1024, hence lg 9. The last two cases share 2^30, the largest power an
// int of 32 bits holds.
INSTANTIATE_TEST_SUITE_P(Values, Powerof2Cases,
                         ::testing::Values(Pow2Case{-5, 0, 1, 0}, Pow2Case{0, 0, 1, 0}, Pow2Case{1, 0, 1, 0},
                                           Pow2Case{2, 1, 2, 1}, Pow2Case{3, 1, 2, 0}, Pow2Case{4, 2, 4, 1},
                                           Pow2Case{7, 2, 4, 0}, Pow2Case{8, 3, 8, 1}, Pow2Case{1000, 9, 512, 0},
                                           Pow2Case{1 << 30, 30, 1 << 30, 1},
                                           Pow2Case{2147483647, 30, 1 << 30, 0}));

}  // namespace
