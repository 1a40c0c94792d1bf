// Subband marks: noise matrices and their report, embedding, band extraction,
// centring and the circular correlation, each against plain loops; and a mark
// embedded into a real wavelet decomposition and found again.
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "myfuns.h"
#include "zx_test.hpp"

namespace {

// h x w matrix of zx_randn values scaled by k, after zx_seed(seed).
owned_mat randn_mat(int h, int w, unsigned seed, double k = 1.0)
{
  zx_seed(static_cast<int>(seed));
  mat m = mat_new(h, w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] = k * zx_randn();
  return owned_mat(m);
}

owned_mat index_mat(int h, int w)  // D[i][j] = 100 i + j
{
  mat m = mat_new(h, w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] = 100.0 * i + j;
  return owned_mat(m);
}

// Band (L, t) of sides divisible by 2^L, with integer halving: rows r0..r1-1,
// columns c0..c1-1.
struct Band {
  int r0, r1, c0, c1;
};
Band band(int L, int t, int h, int w)
{
  const int a = h >> L, a1 = h >> (L - 1), b = w >> L, b1 = w >> (L - 1);
  switch (t) {
    case 1: return {0, a, b, b1};
    case 2: return {a, a1, b, b1};
    case 3: return {a, a1, 0, b};
    default: return {0, a, 0, b};
  }
}
bool in_band(const Band &b, int i, int j) { return i >= b.r0 && i < b.r1 && j >= b.c0 && j < b.c1; }

bool same_mat(mat a, mat b)
{
  if (mat_height(a) != mat_height(b) || mat_width(a) != mat_width(b)) return false;
  for (int i = 0; i < mat_height(a); i++)
    for (int j = 0; j < mat_width(a); j++)
      if (!(a[i][j] == b[i][j])) return false;
  return true;
}

std::vector<double> as_std(vec v) { return std::vector<double>(v, v + vec_length(v)); }

// Strength table [level][type] of 5 x 5 holding 0.1 * level + 0.01 * type.
owned_mat strengths()
{
  mat A = mat_new_zeros(5, 5);
  for (int l = 1; l < 5; l++)
    for (int t = 1; t < 5; t++) A[l][t] = 0.1 * l + 0.01 * t;
  return owned_mat(A);
}

}  // namespace

// ---- noise ------------------------------------------------------------------

TEST(CreateNoiseFlo, DrawsRowByRowAndReportsItsStatistics)
{
  const int rows = 37, cols = 53;  // different sides catch a swap
  owned_mat want = randn_mat(rows, cols, 11);
  zx_seed(11);
  mat got = nullptr;
  std::string out = capture_stdout([&] { got = create_noise_flo(rows, cols); });
  owned_mat m(got);
  ASSERT_EQ(mat_height(m.get()), rows);
  ASSERT_EQ(mat_width(m.get()), cols);
  EXPECT_TRUE(same_mat(m.get(), want.get()));

  // The report from long double sums over the same values.
  const long double n = rows * cols;
  long double s = 0, q = 0;
  for (int i = 0; i < rows; i++)
    for (int j = 0; j < cols; j++) s += want.get()[i][j];
  const long double mu = s / n;
  long double s3 = 0, s4 = 0;
  for (int i = 0; i < rows; i++)
    for (int j = 0; j < cols; j++) {
      const long double d = want.get()[i][j] - mu;
      q += d * d;
      s3 += d * d * d;
      s4 += d * d * d * d;
    }
  const long double var = q / (n - 1), skew = s3 / (n - 1), kurt = s4 / (n - 1);
  const long double jb = n / 6 * (skew * skew + (kurt - 3) * (kurt - 3)) * 0.25L;
  double pmu, pvar, pskew, pkurt, pjb;
  ASSERT_EQ(std::sscanf(out.c_str(), "mu=%lf\t sigma^2=%lf\t skew=%lf\t kurt=%lf\nJB=%lf\n", &pmu, &pvar, &pskew,
                        &pkurt, &pjb),
            5)
      << out;
  EXPECT_NEAR(pmu, static_cast<double>(mu), 1e-6);
  EXPECT_NEAR(pvar, static_cast<double>(var), 1e-6);
  EXPECT_NEAR(pskew, static_cast<double>(skew), 1e-6);
  EXPECT_NEAR(pkurt, static_cast<double>(kurt), 1e-6);
  EXPECT_NEAR(pjb, static_cast<double>(jb), 1e-5 * static_cast<double>(jb));
  // Exactly two lines, the second in %e form.
  const size_t nl = out.find('\n');
  ASSERT_NE(nl, std::string::npos);
  EXPECT_EQ(out.compare(0, 3, "mu="), 0);
  EXPECT_EQ(out.compare(nl + 1, 3, "JB="), 0);
  EXPECT_NE(out.find('e', nl + 4), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(out.find('\n', nl + 1), out.size() - 1);
}

TEST(CreateNoise, FillsTheRequestedCornerAndNeverWritesOutside)
{
  owned_mat want = randn_mat(2, 3, 5);
  owned_mat m(mat_new_set(-7.0, 4, 5));
  zx_seed(5);
  std::string err = capture_stderr([&] { create_noise(m.get(), 3, 2); });  // cols 3, rows 2
  EXPECT_EQ(err, "");
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 5; j++)
      EXPECT_EQ(m.get()[i][j], i < 2 && j < 3 ? want.get()[i][j] : -7.0) << i << "," << j;

  // Counts beyond the matrix: reported, the whole matrix is filled and no more.
  owned_mat full = randn_mat(4, 5, 6);
  zx_seed(6);
  err = capture_stderr([&] { create_noise(m.get(), 9, 8); });
  EXPECT_NE(err.find("## ZX Warning"), std::string::npos);
  EXPECT_NE(err.find("do not fit a matrix of 4 x 5"), std::string::npos) << err;
  EXPECT_TRUE(same_mat(m.get(), full.get()));
}

// ---- embedding --------------------------------------------------------------

TEST(AddDwtSb, MarksTheLowFrequencyBlockOnly)
{
  owned_mat D = randn_mat(40, 36, 1, 5.0), M = randn_mat(40, 36, 2), D0(mat_clone(D.get()));
  const double alpha = 0.3;
  owned_mat R(add_dwt_sb(M.get(), D.get(), alpha));
  ASSERT_EQ(mat_height(R.get()), 40);
  ASSERT_EQ(mat_width(R.get()), 36);
  for (int i = 0; i < 40; i++)
    for (int j = 0; j < 36; j++) {
      const double c = D.get()[i][j];
      const double want = i < 32 && j < 32 ? c + alpha * c * M.get()[i][j] : c;
      ASSERT_EQ(R.get()[i][j], want) << i << "," << j;
    }
  EXPECT_TRUE(same_mat(D.get(), D0.get()));
}

TEST(AddDwtSb, SmallMatricesAreMarkedAsFarAsTheyReach)
{
  struct Case {
    int dh, dw, mh, mw;  // mark is read only where both exist
  };
  for (Case k : {Case{20, 24, 32, 32}, Case{40, 40, 10, 50}, Case{0, 0, 32, 32}}) {
    owned_mat D = randn_mat(k.dh, k.dw, 3, 4.0), M = randn_mat(k.mh, k.mw, 4);
    mat r = nullptr;
    std::string err = capture_stderr([&] { r = add_dwt_sb(M.get(), D.get(), 0.5); });
    owned_mat R(r);
    EXPECT_NE(err.find("## ZX Warning"), std::string::npos) << k.dh << "x" << k.dw;
    ASSERT_EQ(mat_height(R.get()), k.dh);
    ASSERT_EQ(mat_width(R.get()), k.dw);
    for (int i = 0; i < k.dh; i++)
      for (int j = 0; j < k.dw; j++) {
        const double c = D.get()[i][j];
        const bool marked = i < 32 && j < 32 && i < k.mh && j < k.mw;
        ASSERT_EQ(R.get()[i][j], marked ? c + 0.5 * c * M.get()[i][j] : c) << i << "," << j;
      }
  }
}

TEST(AddDwtSbSmoothFlo, WorkedValues)
{
  // Band (1, 1) of an 8 x 8 matrix: rows 0..3, columns 4..7.
  owned_mat D(mat_new_zeros(8, 8)), M(mat_new_set(2.0, 8, 8)), A(mat_new_zeros(2, 5));
  A.get()[1][1] = 0.1;
  D.get()[0][4] = 1.5;
  D.get()[1][5] = -0.5;
  D.get()[0][3] = -0.5;  // left of the band
  owned_mat R(add_dwt_sb_smooth_flo(M.get(), D.get(), A.get(), 1, 1));
  EXPECT_EQ(R.get()[0][4], 1.5);
  EXPECT_DOUBLE_EQ(R.get()[1][5], -0.4);
  EXPECT_EQ(R.get()[0][3], -0.5);
}

// Every (L, t) of a 64 x 64 matrix with coefficients on both sides of 1.
class SmoothFloBand : public ::testing::TestWithParam<std::tuple<int, int>> {};
TEST_P(SmoothFloBand, MarksTheBandByTheRuleOfItsType)
{
  const auto [L, t] = GetParam();
  const int n = 64;
  owned_mat D = randn_mat(n, n, 7, 1.2), M = randn_mat(n, n, 8), A = strengths();
  owned_mat R(add_dwt_sb_smooth_flo(M.get(), D.get(), A.get(), L, t));
  const Band b = band(L, t, n, n);
  const double a = A.get()[L][t];
  int marked = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      const double c = D.get()[i][j];
      const bool mark = in_band(b, i, j) && (t == 4 || std::fabs(c) < 1);
      marked += mark;
      ASSERT_EQ(R.get()[i][j], mark ? c + a * M.get()[i][j] * std::fabs(c) : c) << i << "," << j;
    }
  EXPECT_GT(marked, 0);
}
INSTANTIATE_TEST_SUITE_P(LevelsAndTypes, SmoothFloBand,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(1, 2, 3, 4)));

TEST(AddDwtSbSmoothFlo, ReportsWhatItCannotMarkAndReadsNothingOutside)
{
  owned_mat D = randn_mat(16, 16, 9, 0.5), M = randn_mat(16, 16, 10), A = strengths();
  owned_mat small_a(mat_new_set(0.2, 2, 3));  // no column 3 or 4, no row 2
  owned_mat small_m = randn_mat(6, 16, 12);
  // No type, no level, no strength, or a band (1, 3) = rows 8..15 where the
  // mark has rows 0..5 only: reported, and the copy is unchanged.
  struct Case {
    mat M, A;
    int L, t;
  };
  for (Case k : {Case{M.get(), A.get(), 1, 0}, Case{M.get(), A.get(), 1, 5}, Case{M.get(), A.get(), 0, 1},
                 Case{M.get(), small_a.get(), 1, 3}, Case{M.get(), small_a.get(), 2, 1},
                 Case{small_m.get(), A.get(), 1, 3}}) {
    mat r = nullptr;
    std::string err = capture_stderr([&] { r = add_dwt_sb_smooth_flo(k.M, D.get(), k.A, k.L, k.t); });
    owned_mat R(r);
    EXPECT_NE(err.find("## ZX Warning"), std::string::npos) << "L=" << k.L << " t=" << k.t;
    EXPECT_TRUE(same_mat(R.get(), D.get())) << "L=" << k.L << " t=" << k.t;
  }
  // A band that reaches below a flat matrix: its rows come from the width.
  owned_mat flat = randn_mat(6, 16, 13, 0.5);
  mat r = nullptr;
  std::string err = capture_stderr([&] { r = add_dwt_sb_smooth_flo(M.get(), flat.get(), A.get(), 1, 4); });
  owned_mat R(r);
  EXPECT_NE(err.find("reach outside the coefficients of 6 x 16"), std::string::npos) << err;
  for (int i = 0; i < 6; i++)
    for (int j = 0; j < 16; j++) {
      const double c = flat.get()[i][j];
      ASSERT_EQ(R.get()[i][j], j < 8 ? c + A.get()[1][4] * M.get()[i][j] * std::fabs(c) : c);
    }
}

// ---- extraction -------------------------------------------------------------

class DetectBand : public ::testing::TestWithParam<std::tuple<int, int>> {};
TEST_P(DetectBand, CopiesTheBandWithRowsFromTheHeight)
{
  const int L = std::get<0>(GetParam()), t = std::get<1>(GetParam());  // captured below
  const int h = 48, w = 64;  // not square: rows from h, columns from w
  owned_mat D = index_mat(h, w);
  const Band b = band(L, t, h, w);
  const int bh = b.r1 - b.r0, bw = b.c1 - b.c0;
  mat r = nullptr;
  std::string err = capture_stderr([&] { r = detect_dwt_sb_smooth(D.get(), L, t, bw, bh); });
  owned_mat R(r);
  EXPECT_EQ(err, "");
  ASSERT_EQ(mat_height(R.get()), bh);
  ASSERT_EQ(mat_width(R.get()), bw);
  for (int i = 0; i < bh; i++)
    for (int j = 0; j < bw; j++) ASSERT_EQ(R.get()[i][j], 100.0 * (b.r0 + i) + (b.c0 + j));

  // A larger result holds the band in its corner and zeros elsewhere.
  owned_mat big(detect_dwt_sb_smooth(D.get(), L, t, bw + 3, bh + 2));
  for (int i = 0; i < bh + 2; i++)
    for (int j = 0; j < bw + 3; j++)
      ASSERT_EQ(big.get()[i][j], i < bh && j < bw ? 100.0 * (b.r0 + i) + (b.c0 + j) : 0.0);

  // A smaller one is cut, with a report.
  err = capture_stderr([&] { r = detect_dwt_sb_smooth(D.get(), L, t, bw - 1, bh / 2); });
  owned_mat cut(r);
  EXPECT_NE(err.find("does not fit"), std::string::npos) << err;
  for (int i = 0; i < bh / 2; i++)
    for (int j = 0; j < bw - 1; j++) ASSERT_EQ(cut.get()[i][j], 100.0 * (b.r0 + i) + (b.c0 + j));
}
INSTANTIATE_TEST_SUITE_P(LevelsAndTypes, DetectBand,
                         ::testing::Combine(::testing::Values(1, 2, 4), ::testing::Values(1, 2, 3, 4)));

TEST(DetectDwtSbSmooth, NoBandGivesZerosWithAReport)
{
  owned_mat D = index_mat(16, 16);
  for (auto lt : {std::pair{1, 0}, std::pair{1, 5}, std::pair{0, 2}, std::pair{-3, 1}}) {
    const int L = lt.first, t = lt.second;
    mat r = nullptr;
    std::string err = capture_stderr([&] { r = detect_dwt_sb_smooth(D.get(), L, t, 4, 3); });
    owned_mat R(r);
    EXPECT_NE(err.find("no band of level"), std::string::npos) << err;
    ASSERT_EQ(mat_height(R.get()), 3);
    ASSERT_EQ(mat_width(R.get()), 4);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 4; j++) EXPECT_EQ(R.get()[i][j], 0.0);
  }
}

TEST(GetVecInMat, BandRowByRowLikeDetectThenFlatten)
{
  owned_mat D = randn_mat(64, 64, 21);
  for (int L : {1, 2, 3, 6})
    for (int t = 1; t <= 4; t++) {
      owned_vec v(get_vec_in_mat(D.get(), L, t));
      const int s = 64 >> L;
      ASSERT_EQ(vec_length(v.get()), s * s) << "L=" << L << " t=" << t;
      const Band b = band(L, t, 64, 64);
      for (int k = 0; k < s * s; k++)
        ASSERT_EQ(v.get()[k], D.get()[b.r0 + k / s][b.c0 + k % s]) << "L=" << L << " t=" << t << " k=" << k;
      owned_mat m(detect_dwt_sb_smooth(D.get(), L, t, s, s));
      owned_vec flat(get_1d_sb(m.get()));
      EXPECT_EQ(as_std(flat.get()), as_std(v.get()));
    }
}

TEST(GetVecInMat, RoundsTheLimitsWhenTheSideIsNotDivisible)
{
  // W = 10, L = 2: s = lrint(2.5) = 2 (ties to even), s1 = 5; band 2 is 3 x 3.
  owned_mat D = index_mat(10, 10);
  owned_vec v(get_vec_in_mat(D.get(), 2, 2));
  EXPECT_EQ(as_std(v.get()), (std::vector<double>{202, 203, 204, 302, 303, 304, 402, 403, 404}));
  owned_vec v1(get_vec_in_mat(D.get(), 2, 1));
  EXPECT_EQ(as_std(v1.get()), (std::vector<double>{2, 3, 4, 102, 103, 104}));
}

TEST(GetVecInMat, RowsBelowAFlatMatrixReadAsZero)
{
  owned_mat D = index_mat(3, 8);  // band (1, 2) wants rows 4..7
  vec r = nullptr;
  std::string err = capture_stderr([&] { r = get_vec_in_mat(D.get(), 1, 3); });
  owned_vec v(r);
  EXPECT_NE(err.find("reach outside"), std::string::npos) << err;
  EXPECT_EQ(as_std(v.get()), std::vector<double>(16, 0.0));
  err = capture_stderr([&] { r = get_vec_in_mat(D.get(), 1, 4); });
  owned_vec a(r);
  EXPECT_NE(err.find("reach outside"), std::string::npos) << err;
  EXPECT_EQ(as_std(a.get()), (std::vector<double>{0, 1, 2, 3, 100, 101, 102, 103, 200, 201, 202, 203, 0, 0, 0, 0}));
  err = capture_stderr([&] { r = get_vec_in_mat(D.get(), 1, 9); });
  owned_vec none(r);
  EXPECT_NE(err.find("no band"), std::string::npos) << err;
  EXPECT_EQ(vec_length(none.get()), 0);
}

TEST(GetVecLFInMat, TopLeftBlockAndZerosBeyondASmallMatrix)
{
  owned_mat D = index_mat(40, 33);
  owned_vec v(get_vecLF_in_mat(D.get()));
  ASSERT_EQ(vec_length(v.get()), 1024);
  for (int i = 0; i < 32; i++)
    for (int j = 0; j < 32; j++) ASSERT_EQ(v.get()[32 * i + j], 100.0 * i + j);

  owned_mat small = index_mat(5, 20);
  vec r = nullptr;
  std::string err = capture_stderr([&] { r = get_vecLF_in_mat(small.get()); });
  owned_vec s(r);
  EXPECT_NE(err.find("reach outside the coefficients of 5 x 20"), std::string::npos) << err;
  ASSERT_EQ(vec_length(s.get()), 1024);
  for (int i = 0; i < 32; i++)
    for (int j = 0; j < 32; j++) ASSERT_EQ(s.get()[32 * i + j], i < 5 && j < 20 ? 100.0 * i + j : 0.0);
}

TEST(Get1dSb, RowByRow)
{
  owned_mat m(mat_new(2, 2));
  m.get()[0][0] = 1, m.get()[0][1] = 2, m.get()[1][0] = 3, m.get()[1][1] = 4;
  owned_vec v(get_1d_sb(m.get()));
  EXPECT_EQ(as_std(v.get()), (std::vector<double>{1, 2, 3, 4}));
  owned_mat r = index_mat(3, 2);
  owned_vec w(get_1d_sb(r.get()));
  EXPECT_EQ(as_std(w.get()), (std::vector<double>{0, 1, 100, 101, 200, 201}));
}

// ---- centring ---------------------------------------------------------------

TEST(ReshapeSb, CentresCropsAndPrints)
{
  struct Case {
    int h, w, N;
  };
  for (Case k : {Case{2, 2, 4}, Case{3, 3, 4}, Case{2, 4, 5}, Case{6, 6, 4}, Case{7, 3, 4}, Case{5, 9, 10},
                 Case{4, 4, 0}, Case{1, 1, 3}}) {
    owned_mat m = index_mat(k.h, k.w);
    mat r = nullptr;
    std::string out = capture_stdout([&] { r = reshape_sb(m.get(), k.N); });
    owned_mat R(r);
    char line[128];
    std::snprintf(line, sizeof line, "Expanding the images to size from %dx%d to %dx%d ...\n", k.h, k.w, k.N, k.N);
    EXPECT_EQ(out, line);
    ASSERT_EQ(mat_height(R.get()), k.N);
    if (k.N == 0) continue;
    ASSERT_EQ(mat_width(R.get()), k.N);
    const int c = k.N / 2, top = c - k.h / 2, left = c - k.w / 2;
    for (int i = 0; i < k.N; i++)
      for (int j = 0; j < k.N; j++) {
        const int si = i - top, sj = j - left;
        const bool in = si >= 0 && si < 2 * (k.h / 2) && sj >= 0 && sj < 2 * (k.w / 2);
        ASSERT_EQ(R.get()[i][j], in ? 100.0 * si + sj : 0.0) << k.h << "x" << k.w << " N=" << k.N;
      }
  }
  // The two cases with fixed places: 2 x 2 and 3 x 3 into 4 x 4 fill rows and
  // columns 1..2 with the first two rows and columns.
  owned_mat m = index_mat(3, 3);
  mat r = nullptr;
  capture_stdout([&] { r = reshape_sb(m.get(), 4); });
  owned_mat R(r);
  EXPECT_EQ(R.get()[1][1], 0.0);
  EXPECT_EQ(R.get()[1][2], 1.0);
  EXPECT_EQ(R.get()[2][1], 100.0);
  EXPECT_EQ(R.get()[2][2], 101.0);
  EXPECT_EQ(R.get()[3][3], 0.0);
}

// ---- correlation ------------------------------------------------------------

namespace {

// Direct sums in long double, straight from the definition.
long double ref_corr(vec x, vec y, int j)
{
  const int L = vec_length(x);
  long double mx = 0, my = 0, sx = 0, sy = 0, s = 0;
  for (int i = 0; i < L; i++) mx += x[i];
  for (int i = 0; i < vec_length(y); i++) my += y[i];
  mx /= L;
  my /= vec_length(y);
  for (int i = 0; i < L; i++) {
    sx += (x[i] - mx) * (x[i] - mx);
    sy += (y[i] - my) * (y[i] - my);
  }
  for (int k = 0; k < L; k++) s += (x[k] - mx) * (y[((k + j - L) % L + L) % L] - my);
  return s / std::sqrt(sx * sy);
}

owned_vec randn_vec(int n, unsigned seed, double offset = 0)
{
  zx_seed(static_cast<int>(seed));
  vec v = vec_new(n);
  for (int i = 0; i < n; i++) v[i] = offset + zx_randn();
  return owned_vec(v);
}

}  // namespace

// Both sides of the switch from direct sums to transforms at 128, powers of
// two and other lengths, and long marks at a sample of lags.
class XcorrLength : public ::testing::TestWithParam<int> {};
TEST_P(XcorrLength, MatchesDirectSums)
{
  const int L = GetParam();
  owned_vec x = randn_vec(L, L, 3.0), y = randn_vec(L, L + 1, -1.0);
  // y carries x shifted by 5 with noise, so one lag stands out.
  for (int k = 0; k < L; k++) y.get()[k] += 2 * x.get()[(k + L - 5 % L) % L];
  owned_vec r(xcorrvec(x.get(), y.get()));
  ASSERT_EQ(vec_length(r.get()), 2 * L);
  // Every lag up to 4097; beyond, a spread of lags and the peak.
  std::vector<int> lags;
  const int step = L > 4097 ? L / 97 : 1;
  for (int j = 0; j < 2 * L; j += step) lags.push_back(j);
  for (int j : {5 % L, L + 5 % L, L, 2 * L - 1}) lags.push_back(j);
  for (int j : lags)
    ASSERT_NEAR(r.get()[j], static_cast<double>(ref_corr(x.get(), y.get(), j)), 1e-12) << "L=" << L << " j=" << j;
  for (int j = 0; j < L; j++) ASSERT_EQ(r.get()[j + L], r.get()[j]);
  if (L > 16) {
    // The shift of y shows at lag 5 - L, i.e. r[5] and r[L + 5].
    int best = 0;
    for (int j = 0; j < L; j++)
      if (r.get()[j] > r.get()[best]) best = j;
    EXPECT_EQ(best, 5);
  }
}
INSTANTIATE_TEST_SUITE_P(Lengths, XcorrLength,
                         ::testing::Values(2, 3, 8, 9, 17, 127, 128, 129, 256, 1000, 1024, 4097, 65536));

TEST(Xcorrvec, SelfAndEdgeCases)
{
  owned_vec x = randn_vec(300, 4);
  owned_vec r(xcorrvec(x.get(), x.get()));
  EXPECT_NEAR(r.get()[0], 1.0, 1e-15);
  EXPECT_NEAR(r.get()[300], 1.0, 1e-15);
  owned_vec xl = randn_vec(3000, 4);
  owned_vec rl(xcorrvec(xl.get(), xl.get()));
  EXPECT_NEAR(rl.get()[0], 1.0, 1e-13);
  EXPECT_NEAR(rl.get()[3000], 1.0, 1e-13);

  owned_vec e0(vec_new(0)), e1(vec_new(0));
  owned_vec re(xcorrvec(e0.get(), e1.get()));
  EXPECT_EQ(vec_length(re.get()), 0);

  for (int n : {6, 700}) {  // constant y: every lag divides by zero
    owned_vec c(mat_to_vec(owned_mat(mat_new_set(2.5, 1, n)).get())), v = randn_vec(n, 5);
    owned_vec rc(xcorrvec(v.get(), c.get()));
    ASSERT_EQ(vec_length(rc.get()), 2 * n);
    for (int j = 0; j < 2 * n; j++) ASSERT_FALSE(std::isfinite(rc.get()[j])) << n << " " << j;
  }

  // A longer y: its mean is over all of it, the sums over its first L values.
  owned_vec y = randn_vec(40, 6), xs = randn_vec(25, 7);
  owned_vec ry(xcorrvec(xs.get(), y.get()));
  ASSERT_EQ(vec_length(ry.get()), 50);
  for (int j = 0; j < 50; j++)
    ASSERT_NEAR(ry.get()[j], static_cast<double>(ref_corr(xs.get(), y.get(), j)), 1e-13) << j;

  // A shorter y would be read past its end: reported, empty result.
  owned_vec shortv = randn_vec(10, 8);
  vec rr = nullptr;
  std::string err = capture_stderr([&] { rr = xcorrvec(xs.get(), shortv.get()); });
  owned_vec rs(rr);
  EXPECT_NE(err.find("fewer than the 25 of x"), std::string::npos) << err;
  EXPECT_EQ(vec_length(rs.get()), 0);
}

// ---- embed and detect -------------------------------------------------------

namespace {

// 512 x 512 grey image: slow waves over a grey ramp with a little noise.
owned_mat test_image()
{
  const int n = 512;
  zx_seed(2024);
  mat m = mat_new(n, n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      m[i][j] = 90 + 0.1 * i + 50 * std::sin(2 * M_PI * i / 97.0) * std::cos(2 * M_PI * j / 131.0) +
                0.6 * zx_randn();
  return owned_mat(m);
}

struct Peak {
  double zero, other;  // the zero lag and the largest |r| at any other lag
};
Peak peak(vec band, vec mark)
{
  owned_vec r(xcorrvec(band, mark));
  const int L = vec_length(band);
  Peak p{r.get()[L], 0};
  for (int j = 0; j < L; j++)
    if (j != 0 && std::fabs(r.get()[j]) > p.other) p.other = std::fabs(r.get()[j]);
  return p;
}

}  // namespace

TEST(MarkEndToEnd, EmbeddedBandIsFoundAndUnmarkedIsNot)
{
  owned_mat img = test_image();
  owned_mat D(zx_dwt2D(img.get(), zx_wavelet_lifting_97, 3));
  zx_seed(77);
  mat mk = nullptr;
  capture_stdout([&] { mk = create_noise_flo(512, 512); });
  owned_mat M(mk);
  owned_mat A(mat_new_set(0.5, 4, 5));

  struct Case {
    int L, t;
  };
  for (Case k : {Case{1, 1}, Case{2, 1}, Case{2, 2}, Case{2, 3}, Case{3, 4}}) {
    SCOPED_TRACE("L=" + std::to_string(k.L) + " t=" + std::to_string(k.t));
    owned_mat marked(add_dwt_sb_smooth_flo(M.get(), D.get(), A.get(), k.L, k.t));
    owned_vec mark(get_vec_in_mat(M.get(), k.L, k.t));
    owned_vec band(get_vec_in_mat(marked.get(), k.L, k.t));
    owned_vec plain(get_vec_in_mat(D.get(), k.L, k.t));
    const int s = 512 >> k.L, n = s * s;
    ASSERT_EQ(vec_length(band.get()), n);
    // The band extracted as a matrix and flattened is the same vector.
    owned_mat bm(detect_dwt_sb_smooth(marked.get(), k.L, k.t, s, s));
    owned_vec flat(get_1d_sb(bm.get()));
    EXPECT_EQ(as_std(flat.get()), as_std(band.get()));

    const double noise = 1 / std::sqrt(static_cast<double>(n));  // spread of r without a mark
    const Peak yes = peak(band.get(), mark.get()), no = peak(plain.get(), mark.get());
    EXPECT_GT(yes.zero, 10 * noise);
    EXPECT_GT(yes.zero, 3 * yes.other);
    EXPECT_LT(std::fabs(no.zero), 5 * noise);
    EXPECT_LT(no.other, 6 * noise);

    // Through the inverse transform and whole grey levels, and back.
    owned_mat pic(zx_idwt2D(marked.get(), zx_wavelet_lifting_97, 3));
    for (int i = 0; i < 512; i++)
      for (int j = 0; j < 512; j++) pic.get()[i][j] = std::nearbyint(pic.get()[i][j]);
    owned_mat again(zx_dwt2D(pic.get(), zx_wavelet_lifting_97, 3));
    owned_vec band2(get_vec_in_mat(again.get(), k.L, k.t));
    const Peak kept = peak(band2.get(), mark.get());
    EXPECT_GT(kept.zero, 10 * noise);
    EXPECT_GT(kept.zero, 3 * kept.other);
  }
}
