// The block reader and the "%lf" formatter of the text matrix files, against
// the C library itself: every call of the reader must give what
// fscanf(f, "%lf") gives on the same file (result, bits of the value, text
// position), and every number must print as snprintf("%lf") prints it.
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "pipeline.hpp"
#include "text_numbers.hpp"
#include "vantile_test_support.hpp"

namespace {

using vantile::TextNumbers;

uint64_t bits(double x)
{
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::string shown(const std::string &s, size_t at)
{
  std::string r;
  for (size_t i = at; i < s.size() && i < at + 40; i++) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    r += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
  }
  return r;
}

// Reads the file both ways, call by call: next() against fscanf "%lf", then,
// after a number, skip_space() against the directive " ". A position where
// both fail twice holds a character no conversion takes; both then step past
// it. Returns the first difference ("" when none) and counts the numbers read.
std::string compare_with_fscanf(const std::string &path, long *numbers)
{
  const std::string text = ScratchDir::read_path(path);
  std::FILE *a = std::fopen(path.c_str(), "r"), *b = std::fopen(path.c_str(), "r");
  auto reader = std::make_unique<TextNumbers>(a);
  std::string diff;
  long stuck = -2, step = 0;
  *numbers = 0;
  for (;; step++) {
    double xa = -1234.5, xb = -1234.5;
    const long from = std::ftell(b);
    const int ra = reader->next(&xa), rb = std::fscanf(b, "%lf", &xb);
    const long pa = reader->position(), pb = std::ftell(b);
    if (ra != rb || pa != pb || (ra == 1 && bits(xa) != bits(xb))) {
      char msg[200];
      std::snprintf(msg, sizeof msg, "call %ld at %ld: reader %d, %a, at %ld; fscanf %d, %a, at %ld; text ", step,
                    from, ra, xa, pa, rb, xb, pb);
      diff = msg + shown(text, static_cast<size_t>(from));
      break;
    }
    if (ra == EOF) break;
    if (ra == 1) {
      ++*numbers;
      reader->skip_space();
      int rc = std::fscanf(b, " ");
      (void)rc;
      if (reader->position() != std::ftell(b)) {
        diff = "white space after call " + std::to_string(step) + " at " + std::to_string(pb);
        break;
      }
    } else if (pa == stuck) {
      reader.reset();
      std::fseek(a, pa + 1, SEEK_SET);
      std::fseek(b, pb + 1, SEEK_SET);
      reader = std::make_unique<TextNumbers>(a);
      stuck = -2;
    } else {
      stuck = pa;
    }
  }
  reader.reset();
  std::fclose(a);
  std::fclose(b);
  return diff;
}

// Plain decimals, signs, exponents, hex numbers, inf and nan spellings, the
// ends of the double range, more than 19 significant digits, halfway cases,
// partial numbers and junk. Each stands alone at the end of a file, before a
// blank and another number, and glued to a letter.
TEST(TextNumbers, EveryTokenAsFscanfReadsIt)
{
  const std::string tokens[] = {
      "0", "-0", "+0", "1", "-1", "+1", "123.4567", "-98.25", ".5", "-.5", "+.5", "5.", "-5.", "007.50",
      "0.000", "1e5", "1E5", "1e+5", "1e-5", "-1.5E-3", "1e05", "1e0000000000000000000000005", "12e-22", "1e22",
      "1e23", "9007199254740992", "9007199254740993", "9007199254740994", "9007199254740995", "18014398509481985",
      "123456789012345678", "1234567890123456789", "12345678901234567890", "0.1", "0.30000000000000004",
      "3.14159265358979323846264338327950288", "2.2250738585072011e-308", "2.2250738585072014e-308",
      "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-320", "4e-320",
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e308", "1e309", "-1e400",
      "1e-400", "1e99999999999", "1e-99999999999", "0e99999999999", "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126", "0.500000000000000166533453693773481063544750213623046875",
      "0x1p3", "0X1P-3", "0x1.8", "-0x1p3", "0x", "0x.", "0xg", "0x1p", "0x1p+", "inf", "-inf", "+inf", "INF",
      "Inf", "infinity", "-Infinity", "INFINITY", "infin", "infx", "in", "i", "nan", "-nan", "NaN", "nan(123)",
      "nan()", "nan(", "nan(abc", "nan(a_b9)", "nanx", "n", "-", "+", ".", "-.", "+-1", "-+1", "--1", "1e", "1e+",
      "1e-", "1E", "1ex", "1e+x", ".e5", "e5", "1.5.3", "1e5.3", "1e5e5", "1..2", "x", "-x", "1,5", "1;2", "12abc",
      "1-2", "1+2", "\x01", "\x7f", "\xff", std::string("1\0" "5", 3), std::string("\0", 1),
      "0x1." + std::string(100, '8') + "p-3", "nan(" + std::string(100, 'a') + ")", "-" + std::string(70, '1') + "x",
      std::string(TextNumbers::kAhead - 1, '7'), std::string(TextNumbers::kAhead, '7'),
      std::string(TextNumbers::kAhead + 1, '7'), "0." + std::string(5000, '0') + "1e5010",
      "1" + std::string(1 << 20, '0') + "e-1048576", std::string(1 << 20, '9'), std::string(3 * TextNumbers::kAhead, '-')};
  TempDir dir;
  long total = 0;
  for (const std::string &t : tokens)
    for (const std::string &text : {t, t + " 7\n", " \t\n\r\v\f" + t + "\t-2.5", t + "x 3"}) {
      long n;
      const std::string path = dir.write("t.txt", text);
      EXPECT_EQ(compare_with_fscanf(path, &n), "") << "token " << shown(t, 0);
      total += n;
    }
  EXPECT_GT(total, 300);  // the comparison read numbers, not only failures
}

// Long files of mixed tokens and separators, so that plain numbers, tokens for
// the library's conversion and white space all fall on every side of the
// reader's block edges and of its look-ahead margin.
TEST(TextNumbers, MixedFilesAcrossBlockEdges)
{
  const char *const kinds[] = {"%.4f", "%.17g", "%.0f", "%.3e", "%a", "%.25f", "+%.2f"};
  const char *const odd[] = {"inf", "-nan", "1e+", "-", "x", "0x1p-2", "nan(7)", "1e400", "12abc", "1,5"};
  const char *const gaps[] = {" ", "\t", "\n", "\t\n", "  \r\n", "\v", "\f", ""};
  TempDir dir;
  std::mt19937_64 rng(42);
  const size_t B = TextNumbers::kBlock, A = TextNumbers::kAhead;
  // The first block edge, and where the first refill happens, shifted byte by
  // byte over a number; then a run of blanks longer than a block.
  for (size_t start : {B - A - 12, B - 12, 3 * B})
    for (size_t shift = 0; shift < 24; shift += start == 3 * B ? 24 : 1) {
      std::string text(start + shift, ' ');
      for (size_t i = 0; i < text.size(); i += 9) text.replace(i, 4, "1.25");
      text.resize(start + shift);
      if (start == 3 * B) text = "5 " + std::string(B + 100, ' ') + "6.5\n" + text;
      char buf[400];
      while (text.size() < start + shift + 3 * B / 2) {
        const uint64_t r = rng();
        if (r % 13 == 0) {
          text += odd[(r >> 8) % 10];
        } else {
          const double v = (r >> 20) % 3 ? static_cast<double>((r >> 24) % 2560000) / 100.0
                                         : std::ldexp(static_cast<double>(r >> 11), -52 + static_cast<int>((r >> 5) % 64));
          std::snprintf(buf, sizeof buf, kinds[(r >> 16) % 7], r & 1 ? -v : v);
          text += buf;
        }
        text += gaps[(r >> 40) % (r % 17 == 0 ? 8 : 7)];
      }
      long n;
      EXPECT_EQ(compare_with_fscanf(dir.write("mixed.txt", text), &n), "") << "start " << start << " + " << shift;
      EXPECT_GT(n, 10000);
    }
}

std::string printf_lf(double x)
{
  char buf[400];
  std::snprintf(buf, sizeof buf, "%lf", x);
  return buf;
}

std::string put_lf(double x)
{
  char buf[vantile::kLfMax];
  return std::string(buf, vantile::put_lf(buf, x));
}

TEST(TextNumbers, FormatsAsPrintfDoes)
{
  const double table[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.0000005, -0.0000005, 0.0000015, 0.0000025, 2.5e-7, 1e-7,
                          -0.0000004, -0.0000006, 4.9999999999999e-7, 5.0000000000001e-7, 1.0 / 128, 3.0 / 128,
                          5.0 / 128, 0.1, 0.3, 2.0 / 3, 123.4567895, 1234567.0000005, 9999999.9999995,
                          0.9999995, 0.99999949999999, 1e6, 1e7, 12345678.5, 4503599627370495.5,
                          9007199254740993.0, 8999999999999.9995, 9e12, -9e12, std::nextafter(9e12, 0.0),
                          std::nextafter(9e12, 1e13), 1e15, 1e16, 1e22, 1e23, 1e300, -1e300, DBL_MAX, -DBL_MAX,
                          DBL_MIN, 5e-324, -5e-324, DBL_EPSILON, 255.0, 65536.0, 4294967296.0,
                          std::ldexp(1.0, -20), std::ldexp(1.0, -21), std::ldexp(3.0, -22), std::ldexp(1.0, 52) + 0.5,
                          INFINITY, -INFINITY, NAN, -NAN};
  for (double x : table) EXPECT_EQ(put_lf(x), printf_lf(x)) << "%a = " << x;

  // A million more: every magnitude from random bits (NaNs of every payload,
  // infinities and subnormals among them), values of six decimals and the
  // halfway points between them, and coefficients in [-1, 1].
  std::mt19937_64 rng(7);
  long bad = 0;
  std::string first;
  for (int i = 0; i < 1000000; i++) {
    const uint64_t r = rng();
    double x;
    switch (i % 4) {
      case 0: std::memcpy(&x, &r, sizeof x); break;
      case 1: x = std::ldexp(static_cast<double>(r >> 11), -53 - static_cast<int>(r % 40)) * (r & 1 ? -1 : 1); break;
      case 2: x = (static_cast<double>(static_cast<int64_t>(r >> 24) - (int64_t{1} << 39)) + (r & 1 ? 0.5 : 0)) / 1e6; break;
      default: x = std::ldexp(static_cast<double>(r >> 11), -53) * 2 - 1; break;
    }
    if (put_lf(x) != printf_lf(x) && bad++ == 0) first = printf_lf(x);
  }
  EXPECT_EQ(bad, 0) << "first: " << first;
}

// The writers produce the bytes of one fprintf per number, on a real map and
// on lengths that fill their blocks several times over.
TEST(TextNumbers, WritersMatchFprintfByteForByte)
{
  TempDir dir;
  auto [X, Y] = shifted_pair(512, 512, 7, -11, 3.0, 5);
  owned_mat N{vantile::normalized_map(X.get(), Y.get())};
  N.get()[0][0] = NAN;
  N.get()[1][1] = -INFINITY;
  N.get()[2][2] = 1e300;
  N.get()[3][3] = -0.0;
  const std::string path = dir.file("ours.txt");
  std::FILE *f = std::fopen(path.c_str(), "w");
  fmat2D_fwrite(f, N.get());
  std::fclose(f);
  std::string want;
  for (int i = 0; i < mat_height(N.get()); i++) {
    for (int j = 0; j < mat_width(N.get()); j++) want += printf_lf(N.get()[i][j]) + "\t";
    want += "\n";
  }
  ASSERT_EQ(mat_height(N.get()), 1023);
  EXPECT_TRUE(dir.read("ours.txt") == want) << "the 1023 x 1023 map differs";

  const int n = 100003;
  owned_vec v{vec_new(n)};
  owned_cvec c{cvec_new(n)};
  std::string want_v, want_c;
  for (int i = 0; i < n; i++) {
    v.get()[i] = std::ldexp(std::sin(i * 0.37), (i * 7) % 120 - 60);
    c.get()[i] = zx_cplx(i % 997 == 0 ? DBL_MAX : -v.get()[i], 1);
    want_v += printf_lf(v.get()[i]) + "\t";
    want_c += printf_lf(c.get()[i].re) + "\n";
  }
  std::string got = capture_stdout([&] {
    fvec2D_fwrite(stdout, v.get());
    fcvec2D_fwrite(stdout, c.get());
  });
  EXPECT_TRUE(got == want_v + want_c) << "vector writers differ";
}

// A stream that refuses the bytes keeps the error on its indicator.
TEST(TextNumbers, WriteErrorsReachTheStream)
{
  std::FILE *f = std::fopen("/dev/full", "w");
  if (!f) GTEST_SKIP() << "no /dev/full";
  owned_mat m = pattern_mat(300, 300, 3);
  fmat2D_fwrite(f, m.get());
  EXPECT_NE(std::ferror(f), 0);
  std::fclose(f);
}

}  // namespace
