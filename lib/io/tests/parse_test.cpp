// Text readers: tokens and the positions they return, the complex notation,
// vectors and matrices in every bracket style, the messages of malformed text,
// and long inputs checked against the C library's own conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "zx_test.hpp"

namespace {

// Checks the text readers from three sides. The zx_read_* calls take a C string and the address of
// a result, and return where reading stopped, so their tests compare the value and the offset. The
// *_new_string constructors build whole vectors or matrices, which values and rows copy into
// standard containers that one EXPECT_EQ can compare and print. Recoverable problems are captured
// from stderr and matched against kWarning plus a message, while fatal ones end the process with
// status 1 and therefore need death tests. The last tests generate long text and compare it with
// the numbers it was printed from.
const std::string kWarning = "## ZX Warning : io.cpp:80 ##  ";

// These overloads copy the elements, so the result stays valid after the source is refilled or
// deleted. Bytes are widened to int to compare and print as numbers, not characters.
std::vector<double> values(vec v) { return std::vector<double>(v, v + vec_length(v)); }
std::vector<int> values(ivec v) { return std::vector<int>(v, v + ivec_length(v)); }
std::vector<int> values(bvec v) { return std::vector<int>(v, v + bvec_length(v)); }
std::vector<std::pair<double, double>> values(cvec v)
{
  std::vector<std::pair<double, double>> r;
  for (int i = 0; i < cvec_length(v); i++) r.emplace_back(v[i].re, v[i].im);
  return r;
}
// Works for each matrix type with a values overload for its rows. The row count comes from the
// header belonging to m, and each row is copied at its own length, so ragged and empty rows show
// up as they are.
template <class M> auto rows(M m)
{
  // decltype does not evaluate m[0], so a matrix without rows is fine here.
  std::vector<decltype(values(m[0]))> r;
  for (int i = 0; i < Vec_header_of(m)->length; i++) r.push_back(values(m[i]));
  return r;
}

struct NumberCase {
  const char *text;
  double value;   // expected result; the sentinel -77 when nothing converts
  int stop;       // offset of the returned position
};

// A token is consumed whole even when only its front converts: "2e+;" gives 2 but stops at offset
// 3, on the semicolon. Leading blanks are not skipped, so " 1" stops at 0 and leaves x alone.
TEST(ParseToken, DoubleValuesAndStopPositions)
{
  const NumberCase cases[] = {
      {"1.5 rest", 1.5, 3}, {"-2e3]", -2000, 4}, {"1e5,", 1e5, 3}, {"+.25;x", 0.25, 4},
      {"7", 7, 1},          {"3\t4", 3, 1},      {"9\n", 9, 1},    {"", -77, 0},
      {" 1", -77, 0},       {"]", -77, 0},       {"-0.5e-2 ", -0.005, 7},
      // Tokens of the class that are not numbers, as %lf reads them.
      {"1e ", 1, 2},        {"- ", -77, 1},      {"+.e", -77, 3},  {"2e+;", 2, 3},
  };
  for (const auto &c : cases) {
    // Set afresh for each case; a value left by the previous one could hide a read that stored
    // nothing.
    double x = -77;
    const char *p = zx_read_double(c.text, &x);
    EXPECT_EQ(x, c.value) << c.text;
    EXPECT_EQ(p - c.text, c.stop) << c.text;
  }
}

TEST(ParseToken, FloatAndIntValues)
{
  float f = 0;
  const char *t = "0.1 x";
  // EXPECT_EQ on two char pointers compares addresses, not text, which is what a position check
  // needs.
  EXPECT_EQ(zx_read_float(t, &f), t + 3);
  EXPECT_EQ(f, 0.1f);
  const struct { const char *text; int value, stop; } ints[] = {
      {"+12;", 12, 3}, {"-7", -7, 2}, {"2147483647]", 2147483647, 10}, {",5", -77, 0},
      {"-", -77, 1},  {"99999999999", 1215752191, 11}};  // the low 32 bits of a longer value
  for (const auto &c : ints) {
    // For the longest case, 99999999999 - 23 * 4294967296 = 1215752191, which still fits a
    // positive int.
    int x = -77;
    EXPECT_EQ(zx_read_int(c.text, &x) - c.text, c.stop) << c.text;
    EXPECT_EQ(x, c.value) << c.text;
  }
}

// A token holding a character outside its class ends the process; carriage
// return is not a separator and only a lower-case e marks an exponent.
TEST(ParseTokenDeathTest, ForeignCharactersEndTheProcess)
{
  double d;
  float f;
  int i;
  cplx z;
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
  // pattern is a regular expression searched for in the child's stderr, hence the escaped dots,
  // plus signs and brackets.
  EXPECT_EXIT(zx_read_double("1E5 2", &d), ::testing::ExitedWithCode(1),
              "## ZX Error : io\\.cpp:96 ##  Unable to read a double in string 1E5 2\n");
  EXPECT_EXIT(zx_read_double("3\r", &d), ::testing::ExitedWithCode(1), "Unable to read a double in string 3\r");
  EXPECT_EXIT(zx_read_float("1x", &f), ::testing::ExitedWithCode(1), "Unable to read a float in string 1x");
  EXPECT_EXIT(zx_read_int("1.5]", &i), ::testing::ExitedWithCode(1), "Bad integer numbers in string 1\\.5\\]");
  // The quoted text starts at the number itself: the two leading blanks are skipped before the
  // message is built.
  EXPECT_EXIT(zx_read_cplx("  1x+2i", &z), ::testing::ExitedWithCode(1),
              "Unable to read a complex number in string 1x\\+2i");
}

struct CplxCase {
  const char *text;
  double re, im;
  int stop;
};

// Leading blanks are skipped here, unlike in zx_read_double, but a blank after the first part ends
// the number: "2 + 3i" is 2+0i with stop 1. An i without digits counts as 1.
TEST(ParseCplx, NotationAndStopPositions)
{
  const CplxCase cases[] = {
      {"3", 3, 0, 1},       {"1-2i", 1, -2, 4},   {"+i", 0, 1, 2},        {"-i", 0, -1, 2},
      {"2-i", 2, -1, 3},    {"2i", 0, 2, 2},      {"-3.5i]", 0, -3.5, 5}, {"i", 0, 1, 1},
      {"1+i,", 1, 1, 3},    {"2 + 3i", 2, 0, 1},  {" \t4+5i;", 4, 5, 6},  {"-1.5e2-2.5i", -150, -2.5, 11},
      {"+7 8", 7, 0, 2},    {"0.5+1e1i", 0.5, 10, 8},
  };
  for (const auto &c : cases) {
    // Neither part may keep -77: a lone real must store an imaginary 0, and a lone imaginary a
    // real 0.
    cplx z = {-77, -77};
    const char *p = zx_read_cplx(c.text, &z);
    EXPECT_EQ(z.re, c.re) << c.text;
    EXPECT_EQ(z.im, c.im) << c.text;
    EXPECT_EQ(p - c.text, c.stop) << c.text;
  }
  // A signed exponent ends the first part, so this is not 0.001 + 2i.
  cplx z;
  zx_read_cplx("1e-3+2i", &z);
  EXPECT_FALSE(z.re == 0.001 && z.im == 2);
}

TEST(ParseCplx, WarningsKeepTheStatedFallbacks)
{
  cplx z = {-77, -77};
  const char *t = "ix";
  const char *p = nullptr;
  std::string err = capture_stderr([&] { p = zx_read_cplx(t, &z); });
  EXPECT_EQ(err, kWarning + "Something nasty occured while reading the complex ix\n\n");
  EXPECT_EQ(p, t + 1);
  EXPECT_TRUE(z.re == 0 && z.im == 1);

  t = "1+ei";
  // z still holds 0+1i from the first read, so im == 0 below shows that the failed imaginary part
  // is overwritten. The position is still past the whole text.
  err = capture_stderr([&] { p = zx_read_cplx(t, &z); });
  EXPECT_EQ(err, kWarning + "Something wrong happened while reading the complex. Unsafe result.\n\n");
  EXPECT_EQ(p, t + 4);
  EXPECT_TRUE(z.re == 1 && z.im == 0);
}

TEST(ParseVector, EveryNotationOfOneVector)
{
  // Other characters between the numbers are skipped like separators. The filler letters must not
  // include e, which forms a token of its own, as the lone case below shows.
  for (const char *t : {"[1 2 3]", "1,2,3", "  1 2 3  ", "[1, 2, 3]", "[ 1\t2 , 3 ]", "1 2 3;", "x 1 y 2 z 3"}) {
    owned_vec v{vec_new_string(t)};
    EXPECT_EQ(values(v.get()), (std::vector<double>{1, 2, 3})) << t;
  }
  for (const char *t : {"[]", "", "[ ]", "abc"}) {
    owned_vec v{vec_new_string(t)};
    EXPECT_EQ(vec_length(v.get()), 0) << t;
  }
  owned_vec e{vec_new_string("[1e5 -2.5e-1 .5]")};
  EXPECT_EQ(values(e.get()), (std::vector<double>{1e5, -0.25, 0.5}));
  // A token of the class that does not convert repeats the previous element
  // (0 before the first).
  owned_vec lone{vec_new_string("[e 5 + 6]")};
  // Traced: e gives 0 as nothing precedes it, 5 converts, the lone + repeats 5, and 6 converts.
  EXPECT_EQ(values(lone.get()), (std::vector<double>{0, 5, 5, 6}));
}

TEST(ParseVector, EachElementType)
{
  // The elements are stored as doubles but read as floats, so 0.1 comes back as 0.1f widened,
  // which differs from the double 0.1.
  owned_vec f{fvec_new_string("[0.1 2]")};
  EXPECT_EQ(values(f.get()), (std::vector<double>{static_cast<double>(0.1f), 2}));
  owned_ivec i{ivec_new_string("[1 -2 +3 2147483647]")};
  EXPECT_EQ(values(i.get()), (std::vector<int>{1, -2, 3, 2147483647}));
  owned_cvec c{cvec_new_string("[1+2i -i 3 2i]")};
  EXPECT_EQ(values(c.get()), (std::vector<std::pair<double, double>>{{1, 2}, {0, -1}, {3, 0}, {0, 2}}));

  bvec b = nullptr;
  // Out-of-range values keep their low 8 bits: 300 - 256 = 44, and -1 becomes 255. Each gives one
  // warning, in element order, while 1 and 255 pass silently.
  std::string err = capture_stderr([&] { b = bvec_new_string("[1 300 -1 255]"); });
  owned_bvec hold{b};
  EXPECT_EQ(values(b), (std::vector<int>{1, 44, 255, 255}));
  EXPECT_EQ(err, kWarning + "Invalid byte value : 300. Casting to 44...\n\n" + kWarning +
                     "Invalid byte value : -1. Casting to 255...\n\n");
}

TEST(ParseVector, ReturnedPositionsAndInPlaceRefill)
{
  owned_vec v{vec_new(0)};
  // The reader takes the address of the vector, so the owner gives it up here and the test deletes
  // it at the end.
  vec raw = v.release();
  const char *t = "1 2\n3 4";
  const char *p = zx_read_vec(t, &raw);
  EXPECT_EQ(p, t + 4);  // the 3
  EXPECT_EQ(values(raw), (std::vector<double>{1, 2}));
  p = zx_read_vec(p, &raw);  // reading again empties the vector first
  // The end of the text is stepped over like the newline before: the text has 7 characters, and
  // the position is offset 8. It is only compared here, not read through.
  EXPECT_EQ(p, t + std::strlen(t) + 1);
  EXPECT_EQ(values(raw), (std::vector<double>{3, 4}));

  t = "[5 6] tail";
  EXPECT_EQ(zx_read_vec(t, &raw), t + 5);
  EXPECT_EQ(values(raw), (std::vector<double>{5, 6}));
  // A bracket after a vector's end belongs to the next item.
  t = "7 8\n[9]";
  EXPECT_EQ(zx_read_vec(t, &raw), t + 4);
  EXPECT_EQ(values(raw), (std::vector<double>{7, 8}));

  // Matrix-shaped text: NULL and the vector untouched.
  for (const char *m : {"[1 2; 3 4]", "[1 2\n3 4]", "[1 2; 3"}) {
    // A row separator inside the brackets is enough for the refusal, even without a closing
    // bracket as in the last text. Outside brackets the same newline merely ends the vector.
    EXPECT_EQ(zx_read_vec(m, &raw), nullptr) << m;
    EXPECT_EQ(values(raw), (std::vector<double>{7, 8})) << m;
  }
  // No closing bracket: nothing read, the vector emptied, a non-null position.
  EXPECT_NE(zx_read_vec("[1 2", &raw), nullptr);
  EXPECT_EQ(vec_length(raw), 0);
  vec_delete(raw);
}

TEST(ParseVectorDeathTest, ConstructorsReportTheirType)
{
  EXPECT_EXIT(vec_new_string("[1 2; 3 4]"), ::testing::ExitedWithCode(1),
              "## ZX Error : io\\.cpp:96 ##  Unable to read a vector of double in string \\[1 2; 3 4\\]\n");
  EXPECT_EXIT(fvec_new_string("[1;2]"), ::testing::ExitedWithCode(1), "Unable to read a vector of float in string");
  EXPECT_EXIT(ivec_new_string("[1;2]"), ::testing::ExitedWithCode(1), "Unable to read a vector of integers in string");
  EXPECT_EXIT(bvec_new_string("[1;2]"), ::testing::ExitedWithCode(1), "Unable to read a vector of bytes in string");
  EXPECT_EXIT(cvec_new_string("[1;2]"), ::testing::ExitedWithCode(1), "Unable to read a vector of complexes in string");
  // A malformed element is reported by the token reader, quoting from that token on, instead of by
  // the vector constructor.
  EXPECT_EXIT(vec_new_string("[1E5]"), ::testing::ExitedWithCode(1), "Unable to read a double in string 1E5\\]");
  EXPECT_EXIT(ivec_new_string("[1 2.5]"), ::testing::ExitedWithCode(1), "Bad integer numbers in string 2\\.5\\]");
}

// Text before the opening bracket and after the closing one is ignored, and a separator just
// before the closing bracket adds no row.
TEST(ParseMatrix, EveryRowNotation)
{
  const std::vector<std::vector<double>> two_by_two = {{1, 2}, {3, 4}};
  for (const char *t : {"[1 2; 3 4]", "[1 2\n3 4]", "[[1 2][3 4]]", "[[1 2],[3 4]]", "[1 2;3 4;]", "[1 2\n3 4\n]",
                        "  [1, 2 ;3 ,4] tail"}) {
    owned_mat m{mat_new_string(t)};
    EXPECT_EQ(rows(m.get()), two_by_two) << t;
  }
  // Two separators in a row do produce a row, an empty one, unlike a single trailing separator.
  owned_mat gap{mat_new_string("[1 2;;3 4]")};
  EXPECT_EQ(rows(gap.get()), (std::vector<std::vector<double>>{{1, 2}, {}, {3, 4}}));
  owned_mat ragged{mat_new_string("[1 2 3; 4]")};
  EXPECT_EQ(rows(ragged.get()), (std::vector<std::vector<double>>{{1, 2, 3}, {4}}));
  owned_mat empty{mat_new_string("[]")};
  EXPECT_EQ(mat_height(empty.get()), 0);
  // A refused row ends the reading with the rows read so far.
  owned_mat cut{mat_new_string("[1 2; [3; 4]]")};
  // The second row, "[3; 4]", is itself matrix-shaped, the kind of text zx_read_vec answers with
  // NULL. The constructor still returns normally.
  EXPECT_EQ(rows(cut.get()), (std::vector<std::vector<double>>{{1, 2}}));
}

TEST(ParseMatrix, EachElementTypeAndThePositionReturned)
{
  owned_imat i{imat_new_string("[1 -2; 3 4]")};
  EXPECT_EQ(rows(i.get()), (std::vector<std::vector<int>>{{1, -2}, {3, 4}}));
  owned_bmat b{bmat_new_string("[[255 0][1 2]]")};
  EXPECT_EQ(rows(b.get()), (std::vector<std::vector<int>>{{255, 0}, {1, 2}}));
  owned_cmat c{cmat_new_string("[1+i -i; 2i 3]")};
  EXPECT_EQ(rows(c.get()), (std::vector<std::vector<std::pair<double, double>>>{{{1, 1}, {0, -1}}, {{0, 2}, {3, 0}}}));
  owned_mat f{fmat_new_string("[0.1]")};
  EXPECT_EQ(f.get()[0][0], 0.1);  // full double precision, unlike fvec

  // Starts larger than the text to be read, so a leftover row or column of nines would show.
  mat m = mat_new_string("[9 9 9; 9 9 9; 9 9 9]");
  const char *t = "x [[1 2][3 4]] [5]";
  // Offset 14 is just after the outer closing bracket at 13; the following "[5]" is left for the
  // next read.
  EXPECT_EQ(zx_read_mat(t, &m), t + 14);
  EXPECT_EQ(rows(m), (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
  mat_delete(m);
}

// Unlike a vector, a matrix must have its outer brackets, and they must be closed.
TEST(ParseMatrixDeathTest, MissingOrUnbalancedBrackets)
{
  EXPECT_EXIT(mat_new_string("1 2; 3 4"), ::testing::ExitedWithCode(1),
              "## ZX Error : io\\.cpp:96 ##  Unable to read a matrix of double in string 1 2; 3 4\n");
  EXPECT_EXIT(imat_new_string("1 2; 3 4"), ::testing::ExitedWithCode(1), "Unable to read a matrix of double in string");
  EXPECT_EXIT(fmat_new_string("1 2; 3 4"), ::testing::ExitedWithCode(1), "Unable to read a matrix of float in string");
  EXPECT_EXIT(cmat_new_string("[[1 2]"), ::testing::ExitedWithCode(1), "Unable to read a matrix of double in string \\[\\[1 2\\]");
  EXPECT_EXIT(bmat_new_string("[1 2; 3 4x]"), ::testing::ExitedWithCode(1), "Bad integer numbers in string 4x\\]");
}

// A million numbers on one line, and a 512 x 512 matrix, against the values
// printed: 17 significant digits read back exactly through a correctly
// rounded conversion.
TEST(ParseLarge, MillionNumbersOnOneLine)
{
  std::mt19937_64 gen(12);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  const int n = 1000000;
  std::vector<double> want(n);
  std::string text = "[";
  char buf[64];
  for (int i = 0; i < n; i++) {
    // The power of ten runs from -20 to 19, so the text mixes plain and exponent notation with
    // both exponent signs.
    want[i] = u(gen) * std::pow(10.0, static_cast<int>(gen() % 40) - 20);
    std::snprintf(buf, sizeof buf, i % 3 ? "%.17g " : "%.17g,", want[i]);
    text += buf;
  }
  text += "]";
  owned_vec v{vec_new_string(text.c_str())};
  // The length must be asserted first, since the loop below indexes the vector up to n.
  ASSERT_EQ(vec_length(v.get()), n);
  for (int i = 0; i < n; i++) ASSERT_EQ(v.get()[i], want[i]) << "i=" << i;
}

TEST(ParseLarge, MatrixAndComplexRowsAtRealSizes)
{
  std::mt19937 gen(5);
  const int h = 512, w = 512;
  std::vector<int> want(h * w);
  std::string text = "[";
  char buf[64];
  for (int i = 0; i < h; i++) {
    for (int j = 0; j < w; j++) {
      // Uses all 32 generated bits, so negative numbers and values near both int limits occur.
      want[i * w + j] = static_cast<int>(gen());
      std::snprintf(buf, sizeof buf, "%d ", want[i * w + j]);
      text += buf;
    }
    // Rows end alternately in a newline and a semicolon. Row 511 leaves a semicolon before the
    // closing bracket, which must not add a row to the 512.
    text += i % 2 ? ";" : "\n";
  }
  text += "]";
  owned_imat m{imat_new_string(text.c_str())};
  ASSERT_EQ(imat_height(m.get()), h);
  for (int i = 0; i < h; i++) {
    ASSERT_EQ(ivec_length(m.get()[i]), w) << i;
    for (int j = 0; j < w; j++) ASSERT_EQ(m.get()[i][j], want[i * w + j]) << i << "," << j;
  }

  // Multiples of 1/1024 print exactly with 10 decimals; the notation has no
  // room for signed exponents inside a complex number.
  std::uniform_int_distribution<int> k(-10000000, 10000000);
  const int nc = 100000;
  std::vector<std::pair<double, double>> zs(nc);
  text = "[";
  for (auto &z : zs) {
    z = {k(gen) / 1024.0, k(gen) / 1024.0};
    // The + flag always prints the sign of the imaginary part, which is what separates the two:
    // 1.5 and 2 become "1.5000000000+2.0000000000i".
    std::snprintf(buf, sizeof buf, "%.10f%+.10fi ", z.first, z.second);
    text += buf;
  }
  text += "]";
  owned_cvec c{cvec_new_string(text.c_str())};
  EXPECT_EQ(values(c.get()), zs);
}

// Tokens far longer than any fixed buffer are copied whole; short tokens
// live in a 64-byte buffer, so lengths around it are read too.
TEST(ParseLarge, LongTokens)
{
  for (size_t len : {62, 63, 64, 65, 66}) {
    // The only nonzero digit comes last, so a token cut short by one character would read as 0.
    // With its terminator, a 63-character token exactly fills 64 bytes.
    std::string digits = std::string(len - 1, '0') + "7";
    double d = 0;
    int i = 0;
    cplx z = {0, 0};
    EXPECT_EQ(zx_read_double(digits.c_str(), &d), digits.c_str() + len);
    EXPECT_EQ(d, 7) << len;
    zx_read_int(digits.c_str(), &i);
    EXPECT_EQ(i, 7) << len;
    std::string c = digits + "-" + digits + "i";
    EXPECT_EQ(zx_read_cplx(c.c_str(), &z), c.c_str() + c.size());
    EXPECT_TRUE(z.re == 7 && z.im == -7) << len;
  }
  std::string t = std::string(1 << 20, '0') + "1.5" + std::string(1 << 20, '0') + "e-0 2";
  double x = 0;
  // The value alone would not reveal a cut among the trailing zeros, so the position is checked as
  // well; the last two characters, " 2", stay unread.
  EXPECT_EQ(zx_read_double(t.c_str(), &x), t.c_str() + t.size() - 2);
  EXPECT_EQ(x, 1.5);
  std::string it = "[" + std::string(100000, '0') + "42 7]";
  owned_ivec iv{ivec_new_string(it.c_str())};
  EXPECT_EQ(values(iv.get()), (std::vector<int>{42, 7}));
  std::string ct = std::string(100000, '0') + "3-" + std::string(100000, '0') + "4i";
  cplx z;
  zx_read_cplx(ct.c_str(), &z);
  EXPECT_TRUE(z.re == 3 && z.im == -4);
}

TEST(ParseLargeDeathTest, LongMalformedTokenEndsCleanly)
{
  std::string t = std::string(200000, '1') + "x";
  double x;
  // ExitedWithCode(1) also fails if the child is killed by a signal, so a crash on the long token
  // does not pass.
  EXPECT_EXIT(zx_read_double(t.c_str(), &x), ::testing::ExitedWithCode(1), "Unable to read a double in string 1111");
}

}  // namespace
