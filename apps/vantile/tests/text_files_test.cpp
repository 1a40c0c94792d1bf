// Text matrix readers and writers.
#include <climits>
#include <sys/stat.h>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

#include "vantile_test_support.hpp"

namespace {

// Any white-space layout of the numbers reads the same; numbers beyond the
// ones needed are left alone.
class LoadTimLayout : public ::testing::TestWithParam<const char *> {};
TEST_P(LoadTimLayout, ReadsRowMajorWhateverTheLayout)
{
  TempDir dir;
  owned_mat m{load_TIM(dir.write("m.txt", GetParam()).c_str(), 2, 3)};
  expect_mat_eq(m.get(), {{1, -2.5, 3e2}, {4, 0.125, -6}});
}
INSTANTIATE_TEST_SUITE_P(Layouts, LoadTimLayout,
                         ::testing::Values("1\t-2.5\t3e2\t\n4\t0.125\t-6\t\n",
                                           "1 -2.5 3e2 4 0.125 -6",
                                           "  1\n-2.5\n3e2\n4\n0.125\n-6\n",
                                           "1 -2.5\n3e2 4\n\n0.125 -6 99 100\n"));

// A pipe has no position to go back to; its numbers read the same.
TEST(TextFiles, LoadTimReadsAPipe)
{
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::FILE *f = std::fopen(fifo.c_str(), "w");
    std::fputs("1\t-2.5\t3e2\n4 0x1p-3 inf\n", f);
    std::fclose(f);
  });
  owned_mat m{load_TIM(fifo.c_str(), 2, 3)};
  writer.join();
  expect_mat_eq(m.get(), {{1, -2.5, 3e2}, {4, 0.125, INFINITY}});
}

TEST(TextFiles, WriterFormatsAndRoundTrip)
{
  TempDir dir;
  owned_mat m = mat_of({{1, 2.5}, {-0.0000004, 1234.5678915}});
  dir.write_mat("m.txt", m.get());
  EXPECT_EQ(dir.read("m.txt"), "1.000000\t2.500000\t\n-0.000000\t1234.567892\t\n");
  owned_mat back{load_TIM(dir.file("m.txt").c_str(), 2, 2)};
  EXPECT_LE(max_abs_diff(back.get(), m.get()), 5e-7);

  std::string text = capture_stdout([] {
    owned_vec v{vec_new(2)};
    v.get()[0] = 1;
    v.get()[1] = -3.25;
    fvec2D_fwrite(stdout, v.get());
    owned_cvec c{cvec_new(2)};
    c.get()[0] = zx_cplx(0.5, 9);
    c.get()[1] = zx_cplx(-2, 1);
    fcvec2D_fwrite(stdout, c.get());
  });
  EXPECT_EQ(text, "1.000000\t-3.250000\t0.500000\n-2.000000\n");
}

// The messages go to standard output; the death-test child sends it to
// standard error so the pattern sees it.
#define EXPECT_READER_EXIT(stmt, pattern) \
  EXPECT_EXIT({ dup2(2, 1); stmt; }, ::testing::ExitedWithCode(1), pattern)

TEST(TextFilesDeathTest, FailuresEndWithStatus1)
{
  TempDir dir;
  std::string missing = dir.file("absent.txt");
  std::string shrt = dir.write("short.txt", "1 2 3");
  std::string word = dir.write("word.txt", "1 2 x 4");
  EXPECT_READER_EXIT(load_TIM(missing.c_str(), 2, 2), "Problem while opening file .*absent\\.txt");
  EXPECT_READER_EXIT(load_TIM(shrt.c_str(), 2, 2), "Problem reading .*short\\.txt");
  EXPECT_READER_EXIT(load_TIM(word.c_str(), 2, 2), "Problem reading .*word\\.txt");
  EXPECT_READER_EXIT(LoadAlpha(shrt.c_str(), 2, 2), "Opening .*short\\.txt \\.\\.\\.\nProblem reading .*short\\.txt");
  EXPECT_READER_EXIT(LoadAlpha(word.c_str(), 2, 2), "Problem reading .*word\\.txt");
  EXPECT_READER_EXIT(LoadFileNoise(missing.c_str(), 2, 2), "Problem while opening file .*absent\\.txt");
}

// 40000 x 40000 doubles would be 12.8 GB: the reader must find that the file is
// short before it reserves anything of that size. The address space of the
// child is capped where the sanitizers do not need it, and its CPU time
// everywhere.
void cap_resources(rlim_t seconds = 1)
{
  struct rlimit lim;
#if !defined(__SANITIZE_ADDRESS__)
  lim.rlim_cur = lim.rlim_max = 1L << 30;
  setrlimit(RLIMIT_AS, &lim);
#endif
  lim.rlim_cur = lim.rlim_max = seconds;
  setrlimit(RLIMIT_CPU, &lim);
}

TEST(TextFilesDeathTest, HugeSizeFailsBeforeAllocating)
{
  TempDir dir;
  std::string shrt = dir.write("short.txt", "1 2 3 4");
  EXPECT_READER_EXIT({ cap_resources(); load_TIM(shrt.c_str(), 40000, 40000); }, "Problem reading .*short\\.txt");
  EXPECT_READER_EXIT({ cap_resources(); LoadAlpha(shrt.c_str(), 40000, 40000); }, "Problem reading .*short\\.txt");
  EXPECT_READER_EXIT({ cap_resources(); load_TIM(shrt.c_str(), INT_MAX, INT_MAX); }, "Problem reading .*short\\.txt");
}

// LoadFileNoise returns the whole h x w matrix whatever the file holds, so its
// memory is that of the result; the reading itself stops where the text does,
// after the last number or at a token that no conversion gets past, instead of
// trying once per remaining element (64 million here, about four seconds).
TEST(TextFiles, LoadFileNoiseStopsWhereTheTextStops)
{
  TempDir dir;
  for (const char *text : {"1 2.5", "1 2.5 x 7", "1\n2.5\n\n;"}) {
    std::string path = dir.write("small.txt", text);
    EXPECT_EXIT(
        {
          cap_resources(2);
          mat m = LoadFileNoise(path.c_str(), 8000, 8000);
          bool rest_zero = true;
          for (int i = 0; i < 8000; i++)
            for (int j = i ? 0 : 2; j < 8000; j++) rest_zero = rest_zero && m[i][j] == 0.0;
          std::exit(m[0][0] == 1 && m[0][1] == 2.5 && rest_zero ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "")
        << text;
  }
}

TEST(TextFiles, LoadFileNoiseLeavesUnreadElementsZero)
{
  TempDir dir;
  std::string shrt = dir.write("short.txt", "1 2\n3");
  owned_mat m;
  std::string out = capture_stdout([&] { m.reset(LoadFileNoise(shrt.c_str(), 2, 2)); });
  EXPECT_EQ(out, "Opening " + shrt + " ...\n");
  expect_mat_eq(m.get(), {{1, 2}, {3, 0}});
  std::string word = dir.write("word.txt", "5 x");
  capture_stdout([&] { m.reset(LoadFileNoise(word.c_str(), 1, 3)); });
  expect_mat_eq(m.get(), {{5, 0, 0}});
}

// Number c of group r goes to row c, column r; row 0 and column 0 are zero.
// With len != count the result is (count+1) x (len+1), so the transposed
// placement stays inside it.
TEST(TextFiles, LoadAlphaPlacesGroupsAsColumns)
{
  TempDir dir;
  std::string sq = dir.write("sq.txt", "1\t\t2\t\t\n3\t\t4\t\t\n");
  owned_mat m;
  std::string out = capture_stdout([&] { m.reset(LoadAlpha(sq.c_str(), 2, 2)); });
  EXPECT_EQ(out, "Opening " + sq + " ...\n");
  expect_mat_eq(m.get(), {{0, 0, 0}, {0, 1, 3}, {0, 2, 4}});
  std::string rect = dir.write("rect.txt", "1 2 3\n4 5 6\n");
  capture_stdout([&] { m.reset(LoadAlpha(rect.c_str(), 2, 3)); });
  expect_mat_eq(m.get(), {{0, 0, 0}, {0, 1, 4}, {0, 2, 5}, {0, 3, 6}});
}

}  // namespace
