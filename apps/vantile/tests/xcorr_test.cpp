// Two-dimensional transforms, the spectral correlation map and its layouts.
#include <cmath>
#include <utility>

#include "vantile_test_support.hpp"

namespace {

using Shape = std::pair<int, int>;

// Direct 2-D DFT of a real matrix in long double.
owned_cmat direct_dft2(mat m)
{
  const int h = mat_height(m), w = mat_width(m);
  cmat c = cmat_new(h, w);
  const long double pi = 3.141592653589793238462643383279L;
  for (int k = 0; k < h; k++)
    for (int l = 0; l < w; l++) {
      long double re = 0, im = 0;
      for (int a = 0; a < h; a++)
        for (int b = 0; b < w; b++) {
          long double t = -2 * pi * ((static_cast<long double>(k * a % h) / h) + static_cast<long double>(l * b % w) / w);
          re += m[a][b] * cosl(t);
          im += m[a][b] * sinl(t);
        }
      c[k][l] = zx_cplx(static_cast<double>(re), static_cast<double>(im));
    }
  return owned_cmat(c);
}

class TwoDimTransform : public ::testing::TestWithParam<Shape> {};
TEST_P(TwoDimTransform, MatchesDirectSumAndInverts)
{
  auto [h, w] = GetParam();
  owned_mat m = pattern_mat(h, w, static_cast<unsigned>(7 * h + w));
  // A zero row exercises the skipped row transform.
  if (h > 2)
    for (int j = 0; j < w; j++) m.get()[1][j] = 0;
  owned_cmat c{two_d_dft(m.get())}, ref = direct_dft2(m.get());
  ASSERT_EQ(cmat_height(c.get()), h);
  ASSERT_EQ(cmat_width(c.get()), w);
  EXPECT_LE(max_abs_diff(c.get(), ref.get()), 1e-11 * h * w * 10);
  owned_mat back{two_d_idft(c.get())};
  EXPECT_LE(max_abs_diff(back.get(), m.get()), 1e-12 * h * w * 10);
}
INSTANTIATE_TEST_SUITE_P(Shapes, TwoDimTransform,
                         ::testing::Values(Shape{1, 1}, Shape{1, 6}, Shape{3, 5}, Shape{5, 2}, Shape{4, 9},
                                           Shape{17, 19}, Shape{33, 20},
                                           // around the column blocks of 8
                                           Shape{3, 7}, Shape{5, 8}, Shape{2, 15}, Shape{4, 16}, Shape{3, 17}));

TEST(TwoDimTransform, SignScaleAndRadix2)
{
  // An impulse at (0, 1) gives e^(-2 pi i l / w) in every row.
  owned_mat m{mat_new_zeros(3, 4)};
  m.get()[0][1] = 1;
  owned_cmat c{two_d_fft(m.get())};
  for (int k = 0; k < 3; k++)
    for (int l = 0; l < 4; l++) {
      EXPECT_NEAR(c.get()[k][l].re, std::cos(2 * ZX_PI * l / 4), 1e-15);
      EXPECT_NEAR(c.get()[k][l].im, -std::sin(2 * ZX_PI * l / 4), 1e-15);
    }
  owned_mat x = pattern_mat(8, 16, 3);
  owned_cmat f{two_d_fft(x.get())}, d{two_d_dft(x.get())};
  EXPECT_LE(max_abs_diff(f.get(), d.get()), 1e-11);
  owned_mat back{two_d_ifft(f.get())};
  EXPECT_LE(max_abs_diff(back.get(), x.get()), 1e-13);
}

TEST(TwoDimTransform, ElementConversions)
{
  cmat c = cmat_new(1, 3);
  c[0][0] = zx_cplx(3, 4);
  c[0][1] = zx_cplx(-1, 0);
  c[0][2] = zx_cplx(0, -2);
  owned_cmat owned(c), conj{spect_conj(c)};
  expect_mat_eq(owned_mat(cmat_get_abs(c)).get(), {{5, 1, 2}});
  expect_mat_eq(owned_mat(cmat_get_re(c)).get(), {{3, -1, 0}});
  expect_mat_eq(owned_mat(cmat_get_im(c)).get(), {{4, 0, -2}});
  EXPECT_EQ(conj.get()[0][0].im, -4);
  EXPECT_EQ(conj.get()[0][2].im, 2);
  EXPECT_TRUE(std::signbit(conj.get()[0][1].im));  // a real element gets -0.0
  EXPECT_EQ(c[0][0].im, 4);                         // the input is unchanged
}

// The raw circular map against its definition, for square and rectangular
// images across the lengths where the DFT switches method.
class RawMap : public ::testing::TestWithParam<Shape> {};
TEST_P(RawMap, MatchesCircularSumAndFftwVariant)
{
  auto [H, W] = GetParam();
  const int P = 2 * H - 1, Q = 2 * W - 1;
  owned_mat X = pattern_mat(H, W, 11u * H + W), Y = pattern_mat(H, W, 5u * H + 3u * W + 1);
  owned_mat S{fourier_xcorr_with_norm2(X.get(), Y.get())};
  ASSERT_EQ(mat_height(S.get()), P);
  ASSERT_EQ(mat_width(S.get()), Q);
  owned_mat Xp = padded(X.get(), P, Q), Yp = padded(Y.get(), P, Q);
  double worst = 0, scale = 100.0 * H * W;
  for (int u = 0; u < P; u++)
    for (int v = 0; v < Q; v++) {
      long double s = 0;
      for (int a = 0; a < P; a++)
        for (int b = 0; b < Q; b++) s += static_cast<long double>(Xp.get()[(a + u) % P][(b + v) % Q]) * Yp.get()[a][b];
      worst = std::fmax(worst, std::fabs(S.get()[u][v] - static_cast<double>(s)));
    }
  EXPECT_LE(worst, 1e-13 * scale * (P + Q)) << H << "x" << W;

  owned_mat F{fourier_xcorr_with_norm_fftw(X.get(), Y.get())};
  for (int u = 0; u < P; u++)
    for (int v = 0; v < Q; v++) S.get()[u][v] *= static_cast<double>(P) * Q;
  EXPECT_LE(max_abs_diff(F.get(), S.get()), 1e-13 * scale * P * Q * (P + Q)) << H << "x" << W;
}
INSTANTIATE_TEST_SUITE_P(Shapes, RawMap,
                         ::testing::Values(Shape{1, 1}, Shape{2, 2}, Shape{1, 5}, Shape{3, 5}, Shape{6, 4},
                                           Shape{9, 9}, Shape{12, 9}, Shape{4, 17}, Shape{9, 1}, Shape{1, 9},
                                           Shape{1, 2049},
                                           // the half spectrum's W columns around the blocks of 8
                                           Shape{5, 7}, Shape{3, 8}, Shape{6, 15}, Shape{4, 16}, Shape{7, 17}));

// Scaling one image scales the map and nothing else: the rounding error of
// every cell stays relative to the map, whatever the ratio of the two scales.
TEST(RawMap, ScaleOfOneImageOnlyScalesTheMap)
{
  for (auto [H, W] : {Shape{2, 2}, Shape{9, 9}, Shape{5, 12}}) {
    owned_mat X = pattern_mat(H, W, 3u * H + W), Y = pattern_mat(H, W, 7u * W + H);
    owned_mat S{fourier_xcorr_with_norm2(X.get(), Y.get())};
    double top = 0;
    for (int u = 0; u < 2 * H - 1; u++)
      for (int v = 0; v < 2 * W - 1; v++) top = std::fmax(top, std::fabs(S.get()[u][v]));
    for (double c : {1e-12, 1e12}) {
      owned_mat Yc{mat_clone(Y.get())}, Xc{mat_clone(X.get())};
      mat_mul_by(Yc.get(), c);
      mat_mul_by(Xc.get(), c);
      owned_mat Sy{fourier_xcorr_with_norm2(X.get(), Yc.get())}, Sx{fourier_xcorr_with_norm2(Xc.get(), Y.get())};
      mat_mul_by(Sy.get(), 1 / c);
      mat_mul_by(Sx.get(), 1 / c);
      EXPECT_LE(max_abs_diff(Sy.get(), S.get()), 1e-14 * top * (H + W)) << H << "x" << W << " Y * " << c;
      EXPECT_LE(max_abs_diff(Sx.get(), S.get()), 1e-14 * top * (H + W)) << H << "x" << W << " X * " << c;
    }
  }
}

TEST(RawMap, WorkedExample)
{
  owned_mat X = mat_of({{1, 2}, {3, 4}});
  owned_mat S{fourier_xcorr_with_norm2(X.get(), X.get())};
  EXPECT_NEAR(S.get()[0][0], 30, 1e-12);
  owned_mat one = mat_of({{3}}), two = mat_of({{-2.5}});
  owned_mat s1{fourier_xcorr_with_norm2(one.get(), two.get())};
  expect_mat_eq(s1.get(), {{-7.5}});
}

// The arranged map of the run: the rearrangement, the clockwise turn and the
// mirror give the shift layout of the direct sums, also for rectangles.
class ShiftLayout : public ::testing::TestWithParam<Shape> {};
TEST_P(ShiftLayout, RouteGivesDirectShiftSums)
{
  auto [H, W] = GetParam();
  owned_mat X = pattern_mat(H, W, 3u * H + W), Y = pattern_mat(H, W, 9u * W + H);
  owned_mat S{fourier_xcorr_with_norm2(X.get(), Y.get())};
  owned_mat R{re_display_mat3(S.get())};
  ASSERT_EQ(mat_height(R.get()), 2 * W - 1);
  ASSERT_EQ(mat_width(R.get()), 2 * H - 1);
  owned_mat T{rot90ClockWise(R.get())}, A{flipVerticalAxis(T.get())};
  owned_mat ref = direct_shift_map(X.get(), Y.get());
  EXPECT_LE(max_abs_diff(A.get(), ref.get()), 1e-12 * 100 * H * W) << H << "x" << W;
}
INSTANTIATE_TEST_SUITE_P(Shapes, ShiftLayout,
                         ::testing::Values(Shape{1, 1}, Shape{2, 2}, Shape{5, 5}, Shape{2, 7}, Shape{7, 3},
                                           Shape{10, 13}));

TEST(ShiftLayout, WorkedExampleCorners)
{
  owned_mat X = mat_of({{1, 2}, {3, 4}});
  owned_mat S{fourier_xcorr_with_norm2(X.get(), X.get())};
  owned_mat R{re_display_mat3(S.get())};
  EXPECT_NEAR(R.get()[1][1], 30, 1e-12);
  owned_mat T{rot90ClockWise(R.get())}, A{flipVerticalAxis(T.get())};
  EXPECT_NEAR(A.get()[0][0], 4, 1e-12);
  EXPECT_NEAR(A.get()[2][2], 4, 1e-12);
  owned_mat one = mat_of({{7}});
  expect_mat_eq(owned_mat(re_display_mat3(one.get())).get(), {{7}});
}

// The square rearrangement against its own formula on an odd square.
TEST(ShiftLayout, SquareRearrangementFormula)
{
  const int P = 7, K = 3;
  owned_mat S = pattern_mat(P, P, 42);
  owned_mat R{re_display_mat3(S.get())};
  for (int i = 0; i < P; i++)
    for (int j = 0; j < P; j++)
      EXPECT_EQ(R.get()[i][j], S.get()[(K - j + P) % P][(K - i + P) % P]) << i << "," << j;
}

TEST(QuadrantSwap, EvenSidesSwapBackAndOddSidesPermute)
{
  owned_mat m = pattern_mat(4, 6, 1);
  owned_mat s{re_display_mat(m.get())}, back{re_display_mat(s.get())};
  EXPECT_TRUE(mat_eq(back.get(), m.get()));
  EXPECT_EQ(s.get()[2][3], m.get()[0][0]);
  EXPECT_EQ(s.get()[0][0], m.get()[2][3]);
  EXPECT_EQ(s.get()[3][1], m.get()[1][4]);

  // Odd sides: (i, j) moves to ((i + h/2) mod h, (j + w/2) mod w), every cell
  // written once.
  owned_mat o = pattern_mat(3, 5, 2);
  owned_mat so{re_display_mat(o.get())};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 5; j++) EXPECT_EQ(so.get()[(i + 1) % 3][(j + 2) % 5], o.get()[i][j]);

  cmat c = cmat_new(2, 2);
  for (int i = 0; i < 4; i++) c[i / 2][i % 2] = zx_cplx(i, -i);
  owned_cmat oc(c), sc{re_display_spect(c)};
  EXPECT_TRUE(ceq(sc.get()[1][1], c[0][0]));
  EXPECT_TRUE(ceq(sc.get()[0][1], c[1][0]));
}

TEST(QuadrantSwap, WithoutFirstRowAndColumn)
{
  owned_mat m = pattern_mat(4, 4, 8);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m.get()[i][j] += 1;  // no zero in the input
  owned_mat s{re_display_mat(m.get())}, s2{re_display_mat2(m.get())};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      if (i == 2 || j == 2)
        EXPECT_EQ(s2.get()[i][j], 0.0) << i << "," << j;
      else
        EXPECT_EQ(s2.get()[i][j], s.get()[i][j]) << i << "," << j;
    }
}

// The radix-2 variant multiplies by the second spectrum read backwards, which
// in the image domain is a circular correlation with the phase e^(2 pi i
// (a/2H + b/2W)) on Y[a][b]; real parts are kept.
TEST(Radix2Map, MatchesItsImageDomainSum)
{
  const int H = 2, W = 4, M = 2 * H, N = 2 * W;
  owned_mat X = pattern_mat(H, W, 4), Y = pattern_mat(H, W, 5);
  owned_mat r{fourier_xcorr_with_norm(X.get(), Y.get())};
  ASSERT_EQ(mat_height(r.get()), M);
  ASSERT_EQ(mat_width(r.get()), N);
  owned_mat Xp = padded(X.get(), M, N);
  const long double pi = 3.141592653589793238462643383279L;
  for (int u = 0; u < M; u++)
    for (int v = 0; v < N; v++) {
      long double s = 0;
      for (int a = 0; a < H; a++)
        for (int b = 0; b < W; b++)
          s += Xp.get()[(u + a) % M][(v + b) % N] * Y.get()[a][b] * cosl(2 * pi * (static_cast<long double>(a) / M + static_cast<long double>(b) / N));
      EXPECT_NEAR(r.get()[u][v], static_cast<double>(s), 1e-11) << u << "," << v;
    }
}

}  // namespace
