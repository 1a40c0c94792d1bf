// Window sums and normalized correlation coefficients.
#include <cmath>
#include <utility>

#include "vantile_test_support.hpp"

namespace {

// The map of an H x W input has 2H-1 by 2W-1 cells, one for each shift with some overlap. For the
// 2 x 2 ones each cell counts the covered pixels, from 1 in a corner to 4 in the centre.
TEST(LocalSum, SmallCases)
{
  owned_mat ones{mat_new_ones(2, 2)};
  expect_mat_eq(owned_mat(local_sum(ones.get())).get(), {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}});
  owned_mat one = mat_of({{-3.5}});
  expect_mat_eq(owned_mat(local_sum(one.get())).get(), {{-3.5}});
  // Sums start from the zeros of the padding: negative zeros come out as 0.0.
  owned_mat nz = mat_of({{-0.0, -0.0}});
  owned_mat L{local_sum(nz.get())};
  // The sign bit has to be tested because -0.0 == 0.0 would let a negative zero through.
  for (int j = 0; j < 3; j++) EXPECT_FALSE(std::signbit(L.get()[0][j])) << j;
}

// Integer-valued pixels make every sum exact: compare with the direct window
// sums for equality, over shapes of every kind.
TEST(LocalSum, MatchesDirectWindowSums)
{
  for (auto [H, W] : {std::pair{1, 4}, {4, 1}, {3, 3}, {5, 8}, {9, 2}}) {
    owned_mat Y = pattern_mat(H, W, static_cast<unsigned>(H * 31 + W));
    for (int i = 0; i < H; i++)
      for (int j = 0; j < W; j++) Y.get()[i][j] = std::round(Y.get()[i][j] * 10) - 40;
    owned_mat L{local_sum(Y.get())}, ones{mat_new_ones(H, W)};
    // Correlating with an all-ones image multiplies every covered pixel by 1, which leaves the
    // plain window sum of Y.
    owned_mat ref = direct_shift_map(ones.get(), Y.get());
    EXPECT_TRUE(mat_eq(L.get(), ref.get())) << H << "x" << W;
  }
}

TEST(NormXcorr, MatchesPearsonOfEveryWindow)
{
  for (auto [H, W] : {std::pair{2, 2}, {3, 7}, {6, 4}, {8, 8}}) {
    owned_mat X = pattern_mat(H, W, 1u + H), Y = pattern_mat(H, W, 2u + W);
    owned_mat A = direct_shift_map(X.get(), Y.get());
    owned_mat N{norm_xcorr(A.get(), X.get(), Y.get())};
    owned_mat ref = direct_norm_map(X.get(), Y.get());
    // Unlike the integer sums above, these coefficients carry rounding errors, hence a tolerance
    // instead of equality.
    EXPECT_LE(max_abs_diff(N.get(), ref.get()), 1e-9) << H << "x" << W;
  }
}

TEST(NormXcorr, WorkedExample)
{
  owned_mat X = mat_of({{1, 2}, {3, 4}}), Y = mat_of({{4, 3}, {2, 1}});
  owned_mat A = direct_shift_map(X.get(), Y.get());
  owned_mat N{norm_xcorr(A.get(), X.get(), Y.get())};
  // At full overlap Y = 5 - X, an exact inverse relation, so the coefficient is -1.
  EXPECT_NEAR(N.get()[1][1], -1, 1e-12);
  // Here the window of Y is {{0, 0}, {4, 3}}, and the padding zeros count as pixels. The numerator
  // is 0.5*4 + 1.5*3 = 6.5, the squared deviations are 5 for X and 25 - 49/4 = 12.75 for the
  // window, and 6.5 / sqrt(5 * 12.75) = 0.81409.
  EXPECT_NEAR(N.get()[0][1], 0.8140916, 5e-8);
  EXPECT_EQ(driver_max(N.get()), N.get()[0][1]);
}

// Zero denominators hold 0.0: a single-pixel window of value 0 in a corner, a
// flat X everywhere; one-pixel images give NaN everywhere.
TEST(NormXcorr, DegenerateCells)
{
  owned_mat X = pattern_mat(3, 3, 6), Y = pattern_mat(3, 3, 7);
  // The corner cells of the map see one corner pixel of Y plus padding, so zeroing that pixel
  // makes the whole window constant.
  Y.get()[0][0] = 0;
  Y.get()[2][2] = 0;
  owned_mat A = direct_shift_map(X.get(), Y.get());
  owned_mat N{norm_xcorr(A.get(), X.get(), Y.get())};
  EXPECT_EQ(N.get()[0][0], 0.0);
  EXPECT_EQ(N.get()[4][4], 0.0);
  // Full overlap still has variance, which shows that the zeros are confined to the degenerate
  // cells.
  EXPECT_NE(N.get()[2][2], 0.0);

  owned_mat flat{mat_new_set(2.5, 3, 3)};
  owned_mat Af = direct_shift_map(flat.get(), Y.get());
  owned_mat Nf{norm_xcorr(Af.get(), flat.get(), Y.get())};
  owned_mat zeros{mat_new_zeros(5, 5)};
  EXPECT_TRUE(mat_eq(Nf.get(), zeros.get()));

  owned_mat p = mat_of({{3}}), q = mat_of({{5}});
  owned_mat A1 = direct_shift_map(p.get(), q.get());
  owned_mat N1{norm_xcorr(A1.get(), p.get(), q.get())};
  EXPECT_TRUE(std::isnan(N1.get()[0][0]));
}

TEST(NormXcorr, LabelledMaximumLine)
{
  owned_mat X = pattern_mat(4, 4, 21), Y = pattern_mat(4, 4, 22);
  owned_mat R;
  // The call both prints the line and returns a map that the caller owns, so R takes it inside the
  // capture.
  std::string out = capture_stdout([&] { R.reset(get_matrix_xc_norm(3, 1, X.get(), Y.get(), 4, 4)); });
  ASSERT_EQ(mat_height(R.get()), 7);
  ASSERT_EQ(mat_width(R.get()), 7);
  EXPECT_EQ(out, "Sb (by Orwick) (3 1) : " + fmt_lf(mat_max(R.get())) + "\n");
}

}  // namespace

namespace {

// Shapes outside the domain warn and give a zero map instead of reading past
// the matrices.
TEST(NormXcorr, MismatchedShapesWarn)
{
  owned_mat X = pattern_mat(3, 3, 1), Y = pattern_mat(2, 3, 2), A{mat_new_zeros(5, 5)};
  owned_mat N;
  // The smaller image is passed before the larger one here and after it in the second call, so
  // both argument positions are covered.
  std::string err = capture_stderr([&] { N.reset(norm_xcorr(A.get(), Y.get(), X.get())); });
  EXPECT_NE(err.find("norm_xcorr: an image of 2 x 3 does not cover 3 x 3; the map is 0"), std::string::npos)
      << err;
  owned_mat zeros{mat_new_zeros(5, 5)};
  EXPECT_TRUE(mat_eq(N.get(), zeros.get()));
  owned_mat S;
  err = capture_stderr([&] { S.reset(fourier_xcorr_with_norm2(X.get(), Y.get())); });
  EXPECT_NE(err.find("fourier_xcorr_with_norm2: an image of 2 x 3 does not cover 3 x 3"), std::string::npos) << err;
  EXPECT_TRUE(mat_eq(S.get(), zeros.get()));
}

}  // namespace

namespace {

TEST(NormXcorr, EmptyImagesGiveEmptyMaps)
{
  owned_mat e{mat_new(0, 0)}, row{mat_new(3, 0)};
  for (mat m : {e.get(), row.get()}) {
    // All five maps are created before the loop body first runs, and each raw pointer must be
    // deleted by hand.
    for (mat r : {local_sum(m), norm_xcorr(m, m, m), fourier_xcorr_with_norm2(m, m),
                  fourier_xcorr_with_norm(m, m), fourier_xcorr_with_norm_fftw(m, m)}) {
      EXPECT_EQ(mat_height(r), 0);
      mat_delete(r);
    }
    std::string out = capture_stdout([&] { mat_delete(get_matrix_xc_norm(1, 2, m, m, mat_width(m), mat_height(m))); });
    // With no cells to compare, the printed maximum is negative infinity.
    EXPECT_EQ(out, "Sb (by Orwick) (1 2) : -inf\n");
  }
}

}  // namespace
