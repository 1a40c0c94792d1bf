// End-to-end runs of the Vantile program: command line, failures, results.
#include <algorithm>
#include <utility>

#include "vantile_test_support.hpp"

namespace {

const char kUsage[] = "\n./Vantile <X> <Y> <CorrMap2D> <size_H> <size_W>\n";

TEST(VantileCli, UsageAndArgumentChecks)
{
  TempDir dir;
  dir.write("x.txt", "1 2 3 4");
  struct Case {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"-h", 0, kUsage},
      {"-h a b c d e", 0, kUsage},
      {"", 1, kUsage},
      {"x.txt x.txt map.txt 2", 1, kUsage},
      {"-hx x.txt map.txt 2 2", 1, "Problem while opening file -hx\n"},
      {"x.txt x.txt map.txt 0 2", 1, "Sizes must be at least 1 (size_H = 0, size_W = 2)\n"},
      {"x.txt x.txt map.txt 2 -3", 1, "Sizes must be at least 1 (size_H = 2, size_W = -3)\n"},
      {"x.txt x.txt map.txt abc 2", 1, "Sizes must be at least 1 (size_H = 0, size_W = 2)\n"},
      {"x.txt x.txt map.txt 99999999999999 2", 1,
       "Images of 2147483647 x 2 pixels are too large (at most 268435456 pixels)\n"},
      {"absent.txt x.txt map.txt 2 2", 1, "Problem while opening file absent.txt\n"},
      {"x.txt absent.txt map.txt 2 2", 1, "Problem while opening file absent.txt\n"},
      {"x.txt x.txt map.txt 3 2", 1, "Problem reading x.txt\n"},
      {"x.txt x.txt map.txt 16000 16000", 1, "Problem reading x.txt\n"},
      // 2^28 pixels are accepted (and the short file fails), one row more is refused
      {"x.txt x.txt map.txt 16384 16384", 1, "Problem reading x.txt\n"},
      {"x.txt x.txt map.txt 16385 16384", 1, "Images of 16385 x 16384 pixels are too large (at most 268435456 pixels)\n"},
      {"x.txt x.txt map.txt " + std::string(99, '2') + " 2", 1,
       "Images of 2147483647 x 2 pixels are too large (at most 268435456 pixels)\n"},
      {"x.txt x.txt map.txt " + std::string(100, '2') + " 2", 1, "Argument <size_H> is longer than 99 characters\n"},
      {std::string(256, 'p') + " x.txt map.txt 2 2", 1, "Argument <X> is longer than 255 characters\n"},
      {"x.txt x.txt " + std::string(256, 'm') + " 2 2", 1, "Argument <CorrMap2D> is longer than 255 characters\n"},
  };
  for (const Case &c : cases) {
    RunResult r = run_vantile(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
  }
  // A path of exactly 255 characters fits its buffer.
  std::string name(255, 'q');
  dir.write(name, "1 2 3 4");
  RunResult r = run_vantile(dir, name + " x.txt map.txt 2 2");
  EXPECT_EQ(r.out.rfind("height(m) = 2\twidth(m) = 2\n", 0), 0u) << r.out;
}

}  // namespace

namespace {

// Runs X, Y through the program and returns its result; expects a clean run.
RunResult run_pair(const TempDir &dir, mat X, mat Y, const std::string &map = "map.txt")
{
  dir.write_mat("x.txt", X);
  dir.write_mat("y.txt", Y);
  return run_vantile(dir, "x.txt y.txt " + map + " " + std::to_string(mat_height(X)) + " " +
                              std::to_string(mat_width(X)));
}

std::string expected_out(int H, int W, double max)
{
  return "height(m) = " + std::to_string(H) + "\twidth(m) = " + std::to_string(W) + "\n\nMax Correlation : " +
         fmt_lf(max) + "\n";
}

TEST(VantileRun, WorkedExampleAndItsMap)
{
  TempDir dir;
  owned_mat X = mat_of({{1, 2}, {3, 4}}), Y = mat_of({{4, 3}, {2, 1}});
  RunResult r = run_pair(dir, X.get(), Y.get());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "height(m) = 2\twidth(m) = 2\n\nMax Correlation : 0.814092\n");
  EXPECT_EQ(r.err, "");
  // The map file reads back as the normalized map, one line per row.
  owned_mat N{load_TIM(dir.file("map.txt").c_str(), 3, 3)}, ref = direct_norm_map(X.get(), Y.get());
  EXPECT_LE(max_abs_diff(N.get(), ref.get()), 5e-7);
  std::string text = dir.read("map.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST(VantileRun, IdenticalFlatAndOnePixelImages)
{
  TempDir dir;
  owned_mat X = pattern_mat(6, 6, 99);
  EXPECT_EQ(run_pair(dir, X.get(), X.get()).out, expected_out(6, 6, 1.0));
  owned_mat flat{mat_new_set(3, 4, 4)};
  EXPECT_EQ(run_pair(dir, flat.get(), X.get()).out, "height(m) = 4\twidth(m) = 4\n\nMax Correlation : 0.000000\n");
  owned_mat p = mat_of({{2}}), q = mat_of({{7}});
  RunResult r = run_pair(dir, p.get(), q.get());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "height(m) = 1\twidth(m) = 1\n\nMax Correlation : 0.000000\n");
}

// Rectangular images: the printed maximum and the written map are those of
// the direct sums over every shift.
TEST(VantileRun, RectangularPairMatchesDirectSum)
{
  TempDir dir;
  for (auto [H, W] : {std::pair{3, 8}, {9, 4}}) {
    owned_mat X = pattern_mat(H, W, 17u * H), Y = pattern_mat(H, W, 23u * W);
    RunResult r = run_pair(dir, X.get(), Y.get());
    owned_mat ref = direct_norm_map(X.get(), Y.get());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected_out(H, W, driver_max(ref.get()))) << H << "x" << W;
    owned_mat N{load_TIM(dir.file("map.txt").c_str(), 2 * H - 1, 2 * W - 1)};
    EXPECT_LE(max_abs_diff(N.get(), ref.get()), 5e-7) << H << "x" << W;
  }
}

// An object on a zero background and its copy moved by (dr, dc): the cell
// where X's bottom-right pixel lies on Y's pixel (H-1+dr, W-1+dc) holds 1.
TEST(VantileRun, KnownShift)
{
  TempDir dir;
  const int H = 8, W = 10, dr = 2, dc = -3;
  owned_mat obj = pattern_mat(3, 4, 5), X{mat_new_zeros(H, W)}, Y{mat_new_zeros(H, W)};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++) {
      X.get()[1 + i][4 + j] = obj.get()[i][j] + 1;
      Y.get()[1 + dr + i][4 + dc + j] = obj.get()[i][j] + 1;
    }
  RunResult r = run_pair(dir, X.get(), Y.get());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected_out(H, W, 1.0));
  owned_mat N{load_TIM(dir.file("map.txt").c_str(), 2 * H - 1, 2 * W - 1)};
  EXPECT_EQ(fmt_lf(N.get()[H - 1 + dr][W - 1 + dc]), "1.000000");
  owned_mat ref = direct_norm_map(X.get(), Y.get());
  EXPECT_LE(max_abs_diff(N.get(), ref.get()), 5e-7);
}

TEST(VantileRun, MapThatCannotBeCreated)
{
  TempDir dir;
  owned_mat X = mat_of({{1, 2}, {3, 4}});
  RunResult r = run_pair(dir, X.get(), X.get(), "no/such/dir/map.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "height(m) = 2\twidth(m) = 2\n\nMax Correlation : 1.000000\n"
                   "Problem while creating file no/such/dir/map.txt\n");
}

// A map that opens but cannot be written (a device that is always full):
// the blocks that did not go out are reported, not lost in silence.
TEST(VantileRun, MapThatCannotBeWritten)
{
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  auto [X, Y] = shifted_pair(64, 64, 2, 3, 1.0, 9);
  RunResult r = run_pair(dir, X.get(), Y.get(), "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Problem while writing file /dev/full\n"), std::string::npos) << r.out;
}

}  // namespace
