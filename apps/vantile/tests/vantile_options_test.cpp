// End-to-end runs of Vantile's options: --help, --version, unknown options,
// --peak, --zero-mean and the greymap written for a map name ending in ".pgm".
#include <cmath>
#include <cstdlib>
#include <utility>
#include <string>

#include "vantile_test_support.hpp"

namespace {

const char kUsage[] = "\n./Vantile <X> <Y> <CorrMap2D> <size_H> <size_W>\n";

TEST(VantileOptions, HelpVersionAndUnknownOptions)
{
  TempDir dir;
  dir.write("x.txt", "1 2 3 4");
  const std::string version = std::string("Vantile ") + zx_version_string() + "\n";
  struct Case {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"--help", 0, kUsage},
      {"--help x.txt x.txt map.txt 2 2", 0, kUsage},
      {"--peak --help", 0, kUsage},
      {"--peak -h", 0, kUsage},
      {"--version", 0, version},
      {"--zero-mean --version a b", 0, version},
      {"--x", 1, kUsage},
      {"--pea x.txt x.txt map.txt 2 2", 1, kUsage},
      {"--peak --verbose x.txt x.txt map.txt 2 2", 1, kUsage},
      {"--peak", 1, kUsage},
      {"--peak x.txt x.txt map.txt 2", 1, kUsage},
      {"--", 1, kUsage},
      // "--" ends the options: what follows is a file name even when it looks like one
      {"-- --peak x.txt map.txt 2 2", 1, "Problem while opening file --peak\n"},
      {"--peak absent.txt x.txt map.txt 2 2", 1, "Problem while opening file absent.txt\n"},
      {"--zero-mean x.txt x.txt map.txt 0 2", 1, "Sizes must be at least 1 (size_H = 0, size_W = 2)\n"},
  };
  for (const Case &c : cases) {
    RunResult r = run_vantile(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
  }
  EXPECT_EQ(version, "Vantile 1.0.0\n");
}

std::string size_args(int H, int W) { return " " + std::to_string(H) + " " + std::to_string(W); }

std::string peak_line(int row, int col, int dr, int dc)
{
  return "Peak at row " + std::to_string(row) + ", column " + std::to_string(col) + ": Y is X moved by " +
         std::to_string(dr) + " rows and " + std::to_string(dc) + " columns\n";
}

// Y is X's scene moved by (dr, dc): Y[m+dr][n+dc] = X[m][n]. --peak must
// print that displacement, at cell (H-1+dr, W-1+dc), and add nothing else to
// the output of the plain run.
TEST(VantileOptions, PeakGivesTheShiftOfYAgainstX)
{
  struct Case {
    int H, W, dr, dc;
  } cases[] = {
      {16, 16, 2, 3}, {16, 16, -2, -3}, {24, 40, 5, -7}, {40, 24, -6, 4}, {32, 32, 0, 0}, {33, 17, 0, -4},
  };
  TempDir dir;
  for (const Case &c : cases) {
    auto [X, Y] = shifted_pair(c.H, c.W, -c.dr, -c.dc, 0, 7u + c.H);
    dir.write_mat("x.txt", X.get());
    dir.write_mat("y.txt", Y.get());
    const std::string files = "x.txt y.txt map.txt" + size_args(c.H, c.W);
    RunResult plain = run_vantile(dir, files);
    ASSERT_EQ(plain.status, 0);
    RunResult r = run_vantile(dir, "--peak " + files);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, plain.out + peak_line(c.H - 1 + c.dr, c.W - 1 + c.dc, c.dr, c.dc))
        << c.H << "x" << c.W << " moved by " << c.dr << ", " << c.dc;
  }
}

// Where several cells hold the maximum, the peak is the one the maximum was
// taken from: the last in row order. A flat pair gives a map of zeros, so the
// last cell of the map.
TEST(VantileOptions, PeakOfAFlatPairIsTheLastCell)
{
  TempDir dir;
  dir.write("x.txt", "5 5 5\n5 5 5\n");
  RunResult r = run_vantile(dir, "--peak x.txt x.txt map.txt 2 3");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "height(m) = 2\twidth(m) = 3\n\nMax Correlation : 0.000000\n" + peak_line(2, 4, 1, 2));
}

// A NaN pixel makes every coefficient NaN: no cell is a peak, and the
// greymap is black.
TEST(VantileOptions, MapOfNaNHasNoPeakAndIsBlack)
{
  TempDir dir;
  dir.write("x.txt", "nan 1 2 3");
  dir.write("y.txt", "1 2 3 4");
  RunResult r = run_vantile(dir, "--peak x.txt y.txt map.pgm 2 2");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "height(m) = 2\twidth(m) = 2\n\nMax Correlation : 0.000000\nPeak: no coefficient reaches 0\n");
  EXPECT_EQ(dir.read("map.pgm"), "P5\n3 3\n255\n" + std::string(9, '\0'));
}

owned_mat minus_mean(mat m)
{
  const int h = mat_height(m), w = mat_width(m);
  long double s = 0;
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) s += m[i][j];
  mat r = mat_new(h, w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) r[i][j] = static_cast<double>(m[i][j] - s / (1.0L * h * w));
  return owned_mat(r);
}

owned_mat plus(mat m, double k)
{
  mat r = mat_new(mat_height(m), mat_width(m));
  for (int i = 0; i < mat_height(m); i++)
    for (int j = 0; j < mat_width(m); j++) r[i][j] = m[i][j] + k;
  return owned_mat(r);
}

// Two grey crops (the scene plus 128, as photographs are): with --zero-mean
// the map is the coefficient map of the images less their means, computed
// here by direct sums, and the peak gives the true shift.
TEST(VantileOptions, ZeroMeanCorrelatesTheImagesLessTheirMeans)
{
  const int H = 20, W = 24, dr = 3, dc = -5;
  auto [X0, Y0] = shifted_pair(H, W, -dr, -dc, 2.0, 11u);
  owned_mat X = plus(X0.get(), 128), Y = plus(Y0.get(), 128);
  TempDir dir;
  write_exact(dir, "x.txt", X.get());
  write_exact(dir, "y.txt", Y.get());
  RunResult r = run_vantile(dir, "--zero-mean --peak x.txt y.txt map.txt" + size_args(H, W));
  ASSERT_EQ(r.status, 0) << r.out;
  owned_mat Xc = minus_mean(X.get()), Yc = minus_mean(Y.get());
  owned_mat ref = direct_norm_map(Xc.get(), Yc.get());
  owned_mat got(load_TIM(dir.file("map.txt").c_str(), 2 * H - 1, 2 * W - 1));
  double worst = 0;
  for (int i = 0; i < 2 * H - 1; i++)
    for (int j = 0; j < 2 * W - 1; j++) worst = std::fmax(worst, std::fabs(got.get()[i][j] - ref.get()[i][j]));
  EXPECT_LE(worst, 1e-6);  // the text map has six decimals
  EXPECT_EQ(printed_max(r.out), std::stod(fmt_lf(driver_max(ref.get()))));
  EXPECT_NE(r.out.find(peak_line(H - 1 + dr, W - 1 + dc, dr, dc)), std::string::npos) << r.out;
}

// Two crops of a grey scene filling the whole frame, as photographs are:
// noise of 0..255 blurred over 7 x 7 (mean about 128), Y[m+dr][n+dc] = X[m][n].
std::pair<owned_mat, owned_mat> grey_pair(int H, int W, int dr, int dc, unsigned seed)
{
  const int ar = std::abs(dr), ac = std::abs(dc);
  owned_mat raw = pattern_mat(H + 2 * ar + 6, W + 2 * ac + 6, seed);
  auto scene = [&](int r, int c) {  // r in -ar .. H + ar in X's frame
    double s = 0;
    for (int a = 0; a < 7; a++)
      for (int b = 0; b < 7; b++) s += raw.get()[r + ar + a][c + ac + b];
    return s * (25.5 / 49);
  };
  mat X = mat_new(H, W), Y = mat_new(H, W);
  for (int a = 0; a < H; a++)
    for (int b = 0; b < W; b++) {
      X[a][b] = scene(a, b);
      Y[a][b] = scene(a - dr, b - dc);
    }
  return {owned_mat(X), owned_mat(Y)};
}

// On grey images the plain run peaks far from the true shift (the zeros
// outside Y read as black), the run with --zero-mean at the shift.
TEST(VantileOptions, ZeroMeanFindsTheShiftOfGreyImages)
{
  const int H = 64, W = 64, dr = 6, dc = 9;
  auto [X, Y] = grey_pair(H, W, dr, dc, 5u);
  TempDir dir;
  write_exact(dir, "x.txt", X.get());
  write_exact(dir, "y.txt", Y.get());
  const std::string files = " x.txt y.txt map.txt" + size_args(H, W);
  RunResult plain = run_vantile(dir, "--peak" + files), centred = run_vantile(dir, "--peak --zero-mean" + files);
  const std::string truth = peak_line(H - 1 + dr, W - 1 + dc, dr, dc);
  EXPECT_EQ(plain.out.find(truth), std::string::npos) << plain.out;
  EXPECT_NE(centred.out.find(truth), std::string::npos) << centred.out;
  EXPECT_LT(printed_max(plain.out), 0.5);
  EXPECT_GT(printed_max(centred.out), 0.8);
}

// Round half up of (c + 1) * 127.5 in 0 .. 255: the grey level of coefficient c.
int grey(long double c)
{
  const long double g = std::floor((c + 1) * 127.5L + 0.5L);
  return g < 0 ? 0 : g > 255 ? 255 : static_cast<int>(g);
}

// The ".pgm" map: a P5 image of (2H-1) x (2W-1) pixels, maxval 255, whose
// pixels are the grey levels of the coefficients computed by direct sums
// (cells within 1e-9 of a rounding boundary are skipped), at 64 x 48 and on
// pairs with coefficients of exactly -1, 0 and +1.
TEST(VantileOptions, PgmMapHoldsTheCoefficientsAsGreyLevels)
{
  TempDir dir;
  owned_mat P = pattern_mat(64, 48, 3u), Q = pattern_mat(64, 48, 4u);
  owned_mat small = mat_of({{1, 2}, {3, 4}}), negated = mat_of({{-1, -2}, {-3, -4}});
  struct Case {
    mat X, Y;
  } cases[] = {{P.get(), Q.get()}, {small.get(), small.get()}, {small.get(), negated.get()}};
  for (const Case &c : cases) {
    const int H = mat_height(c.X), W = mat_width(c.X);
    write_exact(dir, "x.txt", c.X);
    write_exact(dir, "y.txt", c.Y);
    RunResult r = run_vantile(dir, "x.txt y.txt map.pgm" + size_args(H, W));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, run_vantile(dir, "x.txt y.txt map.txt" + size_args(H, W)).out);
    char type = 0;
    int w = 0, h = 0, maxval = 0;
    ASSERT_EQ(pnm_info(dir.file("map.pgm").c_str(), &type, &w, &h, &maxval, nullptr, 0), 1);
    EXPECT_EQ(type, '5');
    EXPECT_EQ(maxval, 255);
    owned_mat img(mat_pgm_read(dir.file("map.pgm").c_str()));
    ASSERT_EQ(mat_height(img.get()), 2 * H - 1);
    ASSERT_EQ(mat_width(img.get()), 2 * W - 1);
    DirectCoefficient coef(c.X, c.Y);
    int checked = 0;
    for (int i = 0; i < 2 * H - 1; i++)
      for (int j = 0; j < 2 * W - 1; j++) {
        const long double v = coef(i, j), f = (v + 1) * 127.5L;
        if (std::fabs(f - std::floor(f) - 0.5L) < 1e-9L) continue;
        ASSERT_EQ(img.get()[i][j], grey(v)) << H << "x" << W << " cell " << i << ", " << j;
        checked++;
      }
    EXPECT_GT(checked, (2 * H - 1) * (2 * W - 1) / 2);
  }
  // The 2 x 2 pair with itself: +1 at the zero shift; with its negation, -1.
  write_exact(dir, "x.txt", small.get());
  write_exact(dir, "y.txt", small.get());
  ASSERT_EQ(run_vantile(dir, "x.txt y.txt same.pgm 2 2").status, 0);
  write_exact(dir, "y.txt", negated.get());
  ASSERT_EQ(run_vantile(dir, "x.txt y.txt neg.pgm 2 2").status, 0);
  owned_mat same(mat_pgm_read(dir.file("same.pgm").c_str())), neg(mat_pgm_read(dir.file("neg.pgm").c_str()));
  EXPECT_EQ(same.get()[1][1], 255);
  EXPECT_EQ(neg.get()[1][1], 0);
}

TEST(VantileOptions, UnwritablePgmMapFails)
{
  TempDir dir;
  dir.write("x.txt", "1 2 3 4");
  RunResult r = run_vantile(dir, "x.txt x.txt absent/map.pgm 2 2");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "height(m) = 2\twidth(m) = 2\n\nMax Correlation : 1.000000\nProblem while creating file absent/map.pgm\n");
}

}  // namespace
