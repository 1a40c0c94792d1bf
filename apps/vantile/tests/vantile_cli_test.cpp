// End-to-end runs of the Vantile program: command line, failures, results.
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
