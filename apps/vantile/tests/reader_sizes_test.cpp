// The text readers at real sizes: every number of the file comes back in its
// place, on both sides of the reader's first block of 4096 numbers and well
// past it, whatever the white-space layout.
#include <ostream>
#include <string>
#include <tuple>

#include "vantile_test_support.hpp"

namespace {

// Number k of a file: distinct, signed and exact in two decimals.
double number(long k) { return (k % 2 ? -1.0 : 1.0) * (static_cast<double>(k) + 0.25); }

enum class Layout { Rows, OnePerLine, MixedBlanks };
const char *const kLayoutNames[] = {"Rows", "OnePerLine", "MixedBlanks"};
void PrintTo(Layout l, std::ostream *os) { *os << kLayoutNames[static_cast<int>(l)]; }

// h groups of w numbers; Rows puts one group on a line, as the writer does.
std::string write_numbers(const TempDir &dir, int h, int w, Layout layout)
{
  static const char *const kBlanks[] = {" ", "\t", "\n", "  \n\n ", "\t \t", "\n\t  "};
  std::string path = dir.file("numbers.txt");
  std::FILE *f = std::fopen(path.c_str(), "w");
  EXPECT_NE(f, nullptr);
  if (layout == Layout::MixedBlanks) std::fputs(" \n", f);
  const long n = static_cast<long>(h) * w;
  for (long k = 0; k < n; k++) {
    std::fprintf(f, "%.2f", number(k));
    switch (layout) {
      case Layout::Rows: std::fputs((k + 1) % w == 0 ? "\t\n" : "\t", f); break;
      case Layout::OnePerLine: std::fputc('\n', f); break;
      case Layout::MixedBlanks: std::fputs(kBlanks[(k * 7 + k / 5) % 6], f); break;
    }
  }
  std::fclose(f);
  return path;
}

// First cell (as "(i, j)") whose value differs from want(i, j), or "".
template <class Want>
std::string first_mismatch(mat m, int h, int w, int i0, int j0, Want want)
{
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++)
      if (m[i0 + i][j0 + j] != want(i, j))
        return "(" + std::to_string(i0 + i) + ", " + std::to_string(j0 + j) + ") = " +
               std::to_string(m[i0 + i][j0 + j]) + ", want " + std::to_string(want(i, j));
  return "";
}

using Case = std::tuple<std::pair<int, int>, Layout>;
class ReaderSizes : public ::testing::TestWithParam<Case> {};

// load_TIM and LoadFileNoise read h rows of w; LoadAlpha reads h groups of w
// and places number c of group r at row c, column r (both from 1).
TEST_P(ReaderSizes, EveryReaderKeepsEveryNumber)
{
  const auto [shape, layout] = GetParam();
  const int h = shape.first, w = shape.second;  // plain names, so lambdas capture them
  TempDir dir;
  const std::string path = write_numbers(dir, h, w, layout);
  auto row_major = [w = w](int i, int j) { return number(static_cast<long>(i) * w + j); };

  owned_mat m{load_TIM(path.c_str(), h, w)};
  ASSERT_EQ(mat_height(m.get()), h);
  ASSERT_EQ(mat_width(m.get()), w);
  EXPECT_EQ(first_mismatch(m.get(), h, w, 0, 0, row_major), "") << "load_TIM";

  capture_stdout([&] { m.reset(LoadFileNoise(path.c_str(), h, w)); });
  ASSERT_EQ(mat_height(m.get()), h);
  ASSERT_EQ(mat_width(m.get()), w);
  EXPECT_EQ(first_mismatch(m.get(), h, w, 0, 0, row_major), "") << "LoadFileNoise";

  capture_stdout([&] { m.reset(LoadAlpha(path.c_str(), h, w)); });
  ASSERT_EQ(mat_height(m.get()), w + 1);
  ASSERT_EQ(mat_width(m.get()), h + 1);
  EXPECT_EQ(first_mismatch(m.get(), w, h, 1, 1, [w = w](int c, int r) { return number(static_cast<long>(r) * w + c); }),
            "")
      << "LoadAlpha";
}

std::string case_name(const ::testing::TestParamInfo<Case> &info)
{
  const std::pair<int, int> shape = std::get<0>(info.param);
  return std::to_string(shape.first) + "x" + std::to_string(shape.second) + "_" +
         kLayoutNames[static_cast<int>(std::get<1>(info.param))];
}

// Counts 1, 4095, 4096, 4097, 4225, 10^5 and 10^6; LoadAlpha's len equals its
// count for 1x1, 64x64, 65x65 and 1000x1000 and differs for the others.
INSTANTIATE_TEST_SUITE_P(
    Counts, ReaderSizes,
    ::testing::Combine(::testing::Values(std::pair{1, 1}, std::pair{63, 65}, std::pair{4095, 1}, std::pair{64, 64},
                                         std::pair{17, 241}, std::pair{1, 4097}, std::pair{65, 65},
                                         std::pair{250, 400}, std::pair{1000, 1000}),
                       ::testing::Values(Layout::Rows, Layout::OnePerLine, Layout::MixedBlanks)),
    case_name);

// A file one number short of a count past the first block still fails.
TEST(ReaderSizesDeathTest, OneNumberShortPastTheFirstBlock)
{
  TempDir dir;
  const std::string path = write_numbers(dir, 1, 4096, Layout::OnePerLine);
  EXPECT_EXIT(
      {
        dup2(2, 1);
        load_TIM(path.c_str(), 1, 4097);
      },
      ::testing::ExitedWithCode(1), "Problem reading .*numbers\\.txt");
}

}  // namespace
