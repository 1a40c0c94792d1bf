// Vantile on images of extreme magnitude and on maps without a positive cell.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "pipeline.hpp"
#include "vantile_test_support.hpp"

namespace {

owned_mat times_pow2(mat m, int e)
{
  mat r = mat_new(mat_height(m), mat_width(m));
  for (int i = 0; i < mat_height(m); i++)
    for (int j = 0; j < mat_width(m); j++) r[i][j] = std::ldexp(m[i][j], e);
  return owned_mat(r);
}

// The run's steps through the public functions, without any scaling.
owned_mat unscaled_map(mat X, mat Y)
{
  owned_mat S{fourier_xcorr_with_norm2(X, Y)}, R{re_display_mat3(S.get())}, T{rot90ClockWise(R.get())},
      A{flipVerticalAxis(T.get())};
  return owned_mat(norm_xcorr(A.get(), X, Y));
}

bool bit_equal(mat a, mat b)
{
  if (mat_height(a) != mat_height(b) || mat_width(a) != mat_width(b)) return false;
  for (int i = 0; i < mat_height(a); i++)
    if (std::memcmp(a[i], b[i], sizeof(double) * mat_width(a)) != 0) return false;
  return true;
}

// The run computes the arranged, normalized map without the intermediate
// maps; it equals the public steps bit for bit, for squares and rectangles,
// one-pixel sides and widths around the column blocks of 8, and matches
// Pearson's coefficient of every window.
TEST(RunMap, EqualsThePublicStepsBitForBit)
{
  for (auto [H, W] : {std::pair{1, 1}, {1, 6}, {5, 1}, {2, 2}, {3, 7}, {4, 8}, {6, 9}, {9, 16}, {8, 17}, {17, 17},
                      {33, 24}, {65, 65}}) {
    owned_mat X = pattern_mat(H, W, 13u * H + W), Y = pattern_mat(H, W, 3u * W + 7u * H);
    owned_mat N{vantile::normalized_map(X.get(), Y.get())};
    owned_mat want = unscaled_map(X.get(), Y.get());
    EXPECT_TRUE(bit_equal(N.get(), want.get())) << H << "x" << W;
    if (H * W > 1 && H * W <= 300) {
      EXPECT_LE(max_abs_diff(N.get(), direct_norm_map(X.get(), Y.get()).get()), 1e-9) << H << "x" << W;
    }
  }
}

// Scaling either image, or both, by 2^600 or 2^-600 gives the map of the
// unscaled pair bit for bit: the run brings each image back by a power of two.
TEST(ExtremeValues, PowerOfTwoScaledPairsGiveTheUnscaledMap)
{
  auto [X, Y] = shifted_pair(65, 65, 3, -5, 0.5, 11);
  owned_mat base{vantile::normalized_map(X.get(), Y.get())};
  ASSERT_TRUE(bit_equal(base.get(), unscaled_map(X.get(), Y.get()).get()));
  const double best = vantile::max_coefficient(base.get(), 65, 65);
  EXPECT_GT(best, 0.99);
  for (auto [ex, ey] : {std::pair{600, 0}, {0, -600}, {600, 600}, {-600, -600}, {600, -600}, {-600, 600}}) {
    owned_mat Xs = times_pow2(X.get(), ex), Ys = times_pow2(Y.get(), ey);
    owned_mat N{vantile::normalized_map(Xs.get(), Ys.get())};
    EXPECT_TRUE(bit_equal(N.get(), base.get())) << ex << " " << ey;
    EXPECT_EQ(vantile::max_coefficient(N.get(), 65, 65), best) << ex << " " << ey;
  }
  // The same through the program, from files holding every digit.
  TempDir dir;
  write_exact(dir, "x.txt", X.get());
  write_exact(dir, "y.txt", Y.get());
  RunResult plain = run_vantile(dir, "x.txt y.txt map.txt 65 65");
  const std::string plain_map = dir.read("map.txt");
  EXPECT_EQ(plain.out, "height(m) = 65\twidth(m) = 65\n\nMax Correlation : " + fmt_lf(best) + "\n");
  owned_mat Xs = times_pow2(X.get(), 600), Ys = times_pow2(Y.get(), -600);
  write_exact(dir, "xs.txt", Xs.get());
  write_exact(dir, "ys.txt", Ys.get());
  RunResult r = run_vantile(dir, "xs.txt ys.txt map.txt 65 65");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(dir.read("map.txt"), plain_map);
}

// Largest magnitudes just inside [2^-400, 2^400) go through untouched; just
// outside, the map is the one of the pair brought back by a power of two.
// Images holding a NaN or an infinity are not scaled.
TEST(ExtremeValues, ScalingStartsJustOutsideTheSafeRange)
{
  owned_mat X = pattern_mat(9, 9, 4), Y = pattern_mat(9, 9, 5);
  X.get()[4][4] = 12;  // the largest magnitude, 1.5 * 2^3
  for (int e : {396, 397, -403, -404}) {
    owned_mat Xs = times_pow2(X.get(), e);
    owned_mat N{vantile::normalized_map(Xs.get(), Y.get())};
    const bool inside = e + 3 < 400 && e + 3 >= -400;
    EXPECT_EQ(inside, e == 396 || e == -403) << e;
    owned_mat want = inside ? unscaled_map(Xs.get(), Y.get()) : owned_mat(vantile::normalized_map(X.get(), Y.get()));
    EXPECT_TRUE(bit_equal(N.get(), want.get())) << e;
  }
  for (double bad : {INFINITY, -INFINITY, NAN}) {
    owned_mat Xs = times_pow2(X.get(), 600);
    Xs.get()[0][0] = bad;
    owned_mat N{vantile::normalized_map(Xs.get(), Y.get())};
    EXPECT_TRUE(bit_equal(N.get(), unscaled_map(Xs.get(), Y.get()).get())) << bad;
  }
}

// A pixel of 1e200 once overflowed the sums of squares; the map now matches
// the direct sums, which long double holds without scaling.
TEST(ExtremeValues, HugePixelMatchesDirectSum)
{
  TempDir dir;
  owned_mat X = mat_of({{1, 2}, {3, 1e200}}), Y = mat_of({{4, 3}, {2, 1}});
  dir.write("x.txt", "1 2 3 1e200");
  dir.write("y.txt", "4 3 2 1");
  RunResult r = run_vantile(dir, "x.txt y.txt map.txt 2 2");
  ASSERT_EQ(r.status, 0);
  owned_mat N{load_TIM(dir.file("map.txt").c_str(), 3, 3)};
  const DirectCoefficient direct(X.get(), Y.get());
  double best = 0;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      EXPECT_NEAR(N.get()[i][j], direct(i, j), 5e-7 + 1e-12) << i << ", " << j;
      best = std::fmax(best, direct(i, j));
    }
  EXPECT_EQ(r.out, "height(m) = 2\twidth(m) = 2\n\nMax Correlation : " + fmt_lf(best) + "\n");
}

// The search takes v whenever max <= v; a -0.0 found that way is 0.0.
TEST(ExtremeValues, MaximumOfNoPositiveCellIsPositiveZero)
{
  struct Case {
    std::vector<std::vector<double>> cells;
    double want;
  } cases[] = {
      {{{-0.0, -0.0, -0.0}, {-0.0, -0.0, -0.0}, {-0.0, -0.0, -0.0}}, 0.0},
      {{{-0.5, 0.0, -0.25}, {-1, -0.0, NAN}, {-0.0, -0.75, -0.0}}, 0.0},
      {{{NAN, NAN, NAN}, {NAN, NAN, NAN}, {NAN, NAN, NAN}}, 0.0},
      {{{-0.0, 0.25, -0.0}, {NAN, 0.5, -0.0}, {-0.0, -0.0, -0.0}}, 0.5},
  };
  for (const Case &c : cases) {
    owned_mat N = mat_of(c.cells);
    const double m = vantile::max_coefficient(N.get(), 2, 2);
    EXPECT_EQ(m, c.want);
    EXPECT_FALSE(std::signbit(m));
    EXPECT_EQ(fmt_lf(m), fmt_lf(c.want));
  }
}

// Maps wider than the search's lanes of 8: the value of a plain search in row
// order, with NaN cells, negative zeros and maxima repeated across lanes.
TEST(ExtremeValues, MaximumOverWideRowsMatchesRowOrderSearch)
{
  for (auto [H, W] : {std::pair{2, 5}, {3, 9}, {5, 12}, {4, 33}}) {
    const int P = 2 * H - 1, Q = 2 * W - 1;
    for (int variant = 0; variant < 3; variant++) {
      owned_mat N = pattern_mat(P, Q, 17u * H + W + variant);
      for (int i = 0; i < P; i++)
        for (int j = 0; j < Q; j++) {
          double &v = N.get()[i][j];
          v = variant == 0 ? v - 0.5 : -std::fabs(v) - 0.25;  // variants 1, 2: nothing above 0
          if ((i * Q + j) % 7 == 3) v = NAN;
          if ((i * Q + j) % 5 == 1) v = -0.0;
          if (variant == 2 && (i * Q + j) % 11 == 4) v = 0.0;
        }
      if (variant == 0) N.get()[P - 1][Q - 1] = N.get()[0][1] = 0.75;  // a tie in two lanes
      double want = 0.0;
      for (int i = 0; i < P; i++)
        for (int j = 0; j < Q; j++)
          if (want <= N.get()[i][j]) want = N.get()[i][j];
      if (want == 0) want = 0.0;
      const double m = vantile::max_coefficient(N.get(), H, W);
      EXPECT_EQ(m, want) << H << "x" << W << " variant " << variant;
      EXPECT_FALSE(std::signbit(m)) << H << "x" << W << " variant " << variant;
    }
  }
}

}  // namespace
