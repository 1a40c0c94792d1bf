// Vantile end to end at real sizes, past the 4096-pixel line: the printed
// maximum and the written map against direct sums over every shift.
#include <cfloat>
#include <cstring>
#include <ostream>

#include "pipeline.hpp"
#include "vantile_test_support.hpp"

namespace {

RunResult run_exact(const TempDir &dir, mat X, mat Y)
{
  write_exact(dir, "x.txt", X);
  write_exact(dir, "y.txt", Y);
  return run_vantile(dir, "x.txt y.txt map.txt " + std::to_string(mat_height(X)) + " " +
                              std::to_string(mat_width(X)));
}

std::string size_line(int H, int W)
{
  return "height(m) = " + std::to_string(H) + "\twidth(m) = " + std::to_string(W) + "\n";
}

struct PairCase {
  int H, W, dr, dc;
  bool peak;  // two crops of one scene; otherwise two independent noise images
};
void PrintTo(const PairCase &c, std::ostream *os)
{
  *os << c.H << "x" << c.W << (c.peak ? " shifted by " + std::to_string(c.dr) + ", " + std::to_string(c.dc) : " noise");
}

class VantileSizes : public ::testing::TestWithParam<PairCase> {};

// Every cell of the map and the printed maximum.
TEST_P(VantileSizes, EveryCellMatchesDirectSum)
{
  const PairCase p = GetParam();
  auto [X, Y] = shifted_pair(p.H, p.W, p.dr, p.dc, 0.5, 7u * p.H + p.W);
  if (!p.peak) Y = pattern_mat(p.H, p.W, 99);
  TempDir dir;
  RunResult r = run_exact(dir, X.get(), Y.get());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind(size_line(p.H, p.W), 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");

  const int P = 2 * p.H - 1, Q = 2 * p.W - 1;
  owned_mat N{load_TIM(dir.file("map.txt").c_str(), P, Q)};
  const DirectCoefficient direct(X.get(), Y.get());
  double best = 0, worst = 0;
  int bi = -1, bj = -1;
  for (int i = 0; i < P; i++)
    for (int j = 0; j < Q; j++) {
      const double ref = direct(i, j);
      if (best <= ref) best = ref, bi = i, bj = j;
      worst = std::fmax(worst, std::fabs(N.get()[i][j] - ref));
    }
  EXPECT_LE(worst, 5e-7 + 1e-12);  // the map is written with six decimals
  EXPECT_NEAR(printed_max(r.out), best, 5e-7 + 1e-12);
  if (p.peak) {
    EXPECT_EQ(bi, p.H - 1 - p.dr);
    EXPECT_EQ(bj, p.W - 1 - p.dc);
    EXPECT_GT(best, 0.99);
  }
}

INSTANTIATE_TEST_SUITE_P(PastTheFirstBlock, VantileSizes,
                         ::testing::Values(PairCase{65, 65, 3, -5, true}, PairCase{70, 61, -4, 2, true},
                                           PairCase{61, 70, 6, 7, true},
                                           PairCase{65, 65, 0, 0, false}));

// 512 x 512: the printed maximum is the peak's direct sum, which beats every
// sampled cell; a few hundred cells of the map (the peak and its
// neighbours, the corners and edges, the rest spread by a fixed congruence).
TEST(VantileSizes512, PeakAndSampledCellsMatchDirectSum)
{
  const int H = 512, W = 512, dr = 9, dc = -14, P = 2 * H - 1, Q = 2 * W - 1;
  auto [X, Y] = shifted_pair(H, W, dr, dc, 0.5, 512);
  TempDir dir;
  RunResult r = run_exact(dir, X.get(), Y.get());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind(size_line(H, W), 0), 0u) << r.out;

  const int pi = H - 1 - dr, pj = W - 1 - dc;
  std::vector<std::pair<int, int>> cells;
  for (int a = -2; a <= 2; a++)
    for (int b = -2; b <= 2; b++) cells.push_back({pi + a, pj + b});
  for (int i : {0, 1, P / 2, P - 2, P - 1})
    for (int j : {0, 1, Q / 2, Q - 2, Q - 1}) cells.push_back({i, j});
  unsigned s = 12345;
  while (cells.size() < 300) {
    s = s * 1664525u + 1013904223u;
    const int i = static_cast<int>((s >> 8) % P);
    s = s * 1664525u + 1013904223u;
    cells.push_back({i, static_cast<int>((s >> 8) % Q)});
  }
  owned_mat N{load_TIM(dir.file("map.txt").c_str(), P, Q)};
  const DirectCoefficient direct(X.get(), Y.get());
  const double peak = direct(pi, pj);
  double worst = 0;
  for (auto [i, j] : cells) {
    const double ref = direct(i, j);
    worst = std::fmax(worst, std::fabs(N.get()[i][j] - ref));
    if (i != pi || j != pj) {
      EXPECT_LT(ref, peak) << i << ", " << j;
    }
  }
  EXPECT_LE(worst, 5e-7 + 1e-12);
  EXPECT_GT(peak, 0.99);
  EXPECT_NEAR(printed_max(r.out), peak, 5e-7 + 1e-12);
  // The printed maximum is the largest cell of the written map.
  double map_max = 0;
  for (int i = 0; i < P; i++)
    for (int j = 0; j < Q; j++) map_max = std::fmax(map_max, N.get()[i][j]);
  EXPECT_EQ(fmt_lf(map_max), fmt_lf(printed_max(r.out)));
}

}  // namespace
