// The printer and the diagnostics: every conversion of the three markers, the
// complex and polynomial notations, element-size checks, the default formats,
// and the lines and exit statuses of warnings, errors and assertions.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "zx_test.hpp"

namespace {

// What zx_vfprintf writes for fmt, through a memory stream.
std::string print(const char *fmt, ...)
{
  // open_memstream allocates this buffer and enlarges it as text arrives; freeing it is left to
  // the caller of open_memstream.
  char *buf = nullptr;
  size_t len = 0;
  std::FILE *f = open_memstream(&buf, &len);
  va_list ap;
  va_start(ap, fmt);
  zx_vfprintf(f, fmt, ap);
  va_end(ap);
  // Closing comes before the use of buf and len, because only a flush or a close brings the two up
  // to date.
  std::fclose(f);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

// The location is that of the library's own warning routine and not of its caller: a warning
// raised directly from a test carries the same prefix. A change that moves that line in the
// library has to change this text too.
const std::string kWarning = "## ZX Warning : io.cpp:80 ##  ";

// The caller owns the result. Each push may move the vector, so its return value replaces v; an
// empty list gives a vector of length 0.
vec vec_of(std::initializer_list<double> xs)
{
  vec v = vec_new(0);
  for (double x : xs) v = _vec_push(v, x);
  return v;
}
ivec ivec_of(std::initializer_list<int> xs)
{
  ivec v = ivec_new(0);
  for (int x : xs) v = _ivec_push(v, x);
  return v;
}

// A vector of polynomial handles; the coefficient vectors stay with the caller.
struct PolyVec {
  // Owns the coefficient vectors. handles only points to them, so they must live as long as it is
  // printed from.
  std::vector<owned_vec> polys;
  vec *handles = nullptr;
  explicit PolyVec(std::vector<std::initializer_list<double>> cs)
  {
    // Each element is itself a vec, a pointer, so the element size recorded for the polynomial
    // check is that of a pointer.
    handles = static_cast<vec *>(__Vec_new(static_cast<int>(sizeof(vec)), static_cast<int>(cs.size())));
    for (size_t i = 0; i < cs.size(); i++) {
      polys.emplace_back(vec_of(cs[i]));
      // The handle is the address of the coefficients and not of their owner, so it stays valid
      // when polys grows and moves its owners.
      handles[i] = polys.back().get();
    }
  }
  // Frees only the array of handles, through the start of its allocation kept in the header. The
  // polynomials go with polys.
  ~PolyVec() { std::free(Vec_header_of(handles)->block); }
};

TEST(Printer, PlainTextAndDoubledMarkers)
{
  EXPECT_EQ(print("plain text\n"), "plain text\n");
  EXPECT_EQ(print("%%"), "%");
  EXPECT_EQ(print("$$"), "$");
  EXPECT_EQ(print("##"), "#");
  // A doubled marker prints one character and takes no argument, so the 7 is still there for %d.
  EXPECT_EQ(print("100%% of $$5 is ##1, %d%%", 7), "100% of $5 is #1, 7%");
  EXPECT_EQ(print(""), "");
}

TEST(Printer, ScalarConversions)
{
  EXPECT_EQ(print("[%s|%-4s|%.2s]", "abc", "x", "wxyz"), "[abc|x   |wx]");
  EXPECT_EQ(print("%d %5d %-3d| %+d %05d", 42, -7, 1, 3, -12), "42    -7 1  | +3 -0012");
  // 256 + '!' is 289, and its low eight bits are 33, which is '!' again.
  EXPECT_EQ(print("%c%c%c", 'o', 'k', 256 + '!'), "ok!");  // converted to char
  // The prefix 0x is written outside the field: with width 4 the value 10 gives 0x followed by
  // three spaces and a.
  EXPECT_EQ(print("%x %4x", 255, 10), "0xff 0x   a");
  // -2.125 is exact in binary and lies midway between two results; the stream formatter rounds
  // such a tie to the even digit, hence -2.12.
  EXPECT_EQ(print("%f %.2f %lf %8.3lf", 1.5, -2.125, 0.1, 3.14159), "1.500000 -2.12 0.100000    3.142");
  EXPECT_EQ(print("%g %g %.3g", 0.0001, 1e20, 2.0 / 3), "0.0001 1e+20 0.667");
  int x = 0;
  char want[64];
  // The notation of an address is left to the C library, so the expected text is made with that
  // library's own formatter.
  std::snprintf(want, sizeof want, "%p", static_cast<void *>(&x));
  EXPECT_EQ(print("%p", static_cast<void *>(&x)), want);
  // Length modifiers pass through to the stream formatter.
  EXPECT_EQ(print("%hd|%hhd", 65537, 258), "1|2");
  // Letters outside the set do not end a conversion: "%5u d" is one
  // conversion ending in d, handed over whole with the one int.
  EXPECT_EQ(print("%5u d|", 3), "    3 d|");
}

TEST(Printer, ComplexNotation)
{
  EXPECT_EQ(print("%z", cplx{0, 0}), "0");
  // Negative zero equals zero, so it takes the short form and shows no sign.
  EXPECT_EQ(print("%z", cplx{-0.0, 0}), "0");
  EXPECT_EQ(print("%z", cplx{3, 0}), "3.000000");
  // A zero real part is left out, but the imaginary part keeps its explicit plus sign.
  EXPECT_EQ(print("%z", cplx{0, 2}), "+2.000000i");
  EXPECT_EQ(print("%z", cplx{1, -2}), "1.000000-2.000000i");
  EXPECT_EQ(print("%z", cplx{0, -0.5}), "-0.500000i");
  // Width and precision apply to each part separately, and the sign between them stands before the
  // padding of the second: 2 and 1 with %6.2lz fill two fields of six.
  EXPECT_EQ(print("%.1z|%6.2lz", cplx{-1.5, 0.25}, cplx{2, 1}), "-1.5+0.2i|  2.00+  1.00i");
  EXPECT_EQ(print("a %z b %d", cplx{1, 1}, 5), "a 1.000000+1.000000i b 5");
}

TEST(Printer, PolynomialNotation)
{
  owned_vec p{vec_of({1, 2, 3})}, q{vec_of({0.5, -1})}, e{vec_new(0)};
  EXPECT_EQ(print("%P", p.get()), "(1.000000 + 2.000000*X^1 + 3.000000*X^2)");
  // The terms are joined by a fixed plus, so a negative coefficient follows it with its own sign.
  EXPECT_EQ(print("%.1P", q.get()), "(0.5 + -1.0*X^1)");
  EXPECT_EQ(print("%P", e.get()), "(0)");
  EXPECT_EQ(print("%P", vec_null), "(0)");
}

TEST(Printer, VectorConversions)
{
  owned_vec v{vec_of({1, 2.5})}, e{vec_new(0)};
  owned_ivec iv{ivec_of({10, 255})};
  owned_bvec b{bvec_new(3)};
  b.get()[0] = 1;
  b.get()[1] = 2;
  // 200 does not fit a signed byte, so it shows that elements are printed as unsigned.
  b.get()[2] = 200;
  owned_cvec c{cvec_new(3)};
  c.get()[0] = cplx{0, 0};
  c.get()[1] = cplx{0, 2};
  c.get()[2] = cplx{1, -2};

  EXPECT_EQ(print("$f", v.get()), "[1.000000 2.500000]");
  EXPECT_EQ(print("$5.1lf", v.get()), "[  1.0   2.5]");
  EXPECT_EQ(print("$g", v.get()), "[1 2.5]");
  EXPECT_EQ(print("$v", v.get()), "[1.000 2.500]");
  EXPECT_EQ(print("$-12.7v", v.get()), "[1.000 2.500]");  // flags and width ignored
  EXPECT_EQ(print("$f", e.get()), "[]");
  // A null vector prints like an empty one, whichever letter is used.
  EXPECT_EQ(print("$f $d $b $z", vec_null, ivec_null, bvec_null, cvec_null), "[] [] [] []");
  EXPECT_EQ(print("$d", iv.get()), "[10 255]");
  EXPECT_EQ(print("$x", iv.get()), "[0xa 0xff]");
  EXPECT_EQ(print("$4i", iv.get()), "[  10  255]");
  EXPECT_EQ(print("$b", b.get()), "[1 2 200]");
  EXPECT_EQ(print("$3b", b.get()), "[  1   2 200]");
  // Each element follows the rules of %z by itself, so the short forms for zero parts appear
  // inside the brackets as well.
  EXPECT_EQ(print("$z", c.get()), "[0 +2.000000i 1.000000-2.000000i]");
  EXPECT_EQ(print("$.1z", c.get()), "[0 +2.0i 1.0-2.0i]");

  PolyVec polys({{1, 2}, {}, {-3}});
  EXPECT_EQ(print("$.1P", polys.handles), "[(1.0 + 2.0*X^1) (0) (-3.0)]");
  EXPECT_EQ(print("<$d> and <$f>", iv.get(), v.get()), "<[10 255]> and <[1.000000 2.500000]>");
}

// element_size is the size the test gives its vector, chosen to differ from what the letter in fmt
// expects; type is the word that the warning then uses.
struct Mismatch {
  const char *fmt;
  int element_size;
  const char *type;
};
// GoogleTest finds this overload by argument lookup and uses it in its messages; otherwise it
// would show the raw bytes of the struct.
void PrintTo(const Mismatch &m, std::ostream *os) { *os << m.fmt << " on element size " << m.element_size; }
class PrinterMismatch : public ::testing::TestWithParam<Mismatch> {};

// The warning line, then nothing more of the format; the process goes on.
TEST_P(PrinterMismatch, WarnsAndStopsTheFormat)
{
  const Mismatch &c = GetParam();
  // The element type is known here only by its size, hence the untyped vector and, at the end, the
  // release of its block directly.
  void *v = __Vec_new(c.element_size, 2);
  std::memset(v, 0, 2 * static_cast<size_t>(c.element_size));
  std::string out;
  // The 5 is meant for the %d behind the vector. It is not printed, since the mismatch ends the
  // format after the text already written.
  std::string err = capture_stderr([&] { out = print(c.fmt, v, 5); });
  EXPECT_EQ(out, "before ");
  EXPECT_EQ(err, kWarning + "Incompatible formatting type in zx_fprintf. " + c.type + " base type was expected\n\n");
  std::free(Vec_header_of(v)->block);
  // A new call prints normally, so the stop holds only for the format that caused it.
  EXPECT_EQ(print("%d", 3), "3");
}
INSTANTIATE_TEST_SUITE_P(
    AllLetters, PrinterMismatch,
    ::testing::Values(Mismatch{"before $f after %d", 4, "Double"}, Mismatch{"before $g after %d", 16, "Double"},
                      Mismatch{"before $v after %d", 1, "Double"}, Mismatch{"before $d after %d", 8, "Integer"},
                      Mismatch{"before $x after %d", 1, "Integer"}, Mismatch{"before $i after %d", 16, "Integer"},
                      Mismatch{"before $b after %d", 4, "Byte"}, Mismatch{"before $z after %d", 8, "Complex"},
                      Mismatch{"before $P after %d", 4, "Polynomial"}),
    [](const ::testing::TestParamInfo<Mismatch> &info) {
      // Each format starts with the 8 characters "before $", so index 8 is the conversion letter,
      // as in f_on_size_4. Such names must be unique and made of letters, digits and underscores.
      return std::string(1, info.param.fmt[8]) + "_on_size_" + std::to_string(info.param.element_size);
    });

TEST(Printer, MatrixConversions)
{
  owned_mat m{mat_new(2, 2)};
  m.get()[0][0] = 1;
  m.get()[0][1] = 2;
  m.get()[1][0] = 3;
  m.get()[1][1] = 4;
  // Without a format of its own, #m prints each row with the default $9.3lf, so each number is
  // nine wide. Rows after the first are indented by one space to stand under it.
  EXPECT_EQ(print("#m", m.get()), "[[    1.000     2.000]\n [    3.000     4.000]]");
  EXPECT_EQ(print("#.1f", m.get()), "[[1.0 2.0]\n [3.0 4.0]]");
  EXPECT_EQ(print("#g", m.get()), "[[1 2]\n [3 4]]");
  owned_mat empty{mat_new(0, 3)};
  EXPECT_EQ(print("#f", empty.get()), "[]");

  owned_imat im{imat_new(2, 1)};
  im.get()[0][0] = 16;
  im.get()[1][0] = -1;
  EXPECT_EQ(print("#d", im.get()), "[[16]\n [-1]]");
  EXPECT_EQ(print("#3i", im.get()), "[[ 16]\n [ -1]]");
  // The elements are taken as 32-bit unsigned values, so -1 shows eight digits f.
  EXPECT_EQ(print("#x", im.get()), "[[0x10]\n [0xffffffff]]");
  owned_bmat bm{bmat_new_set(7, 1, 2)};
  EXPECT_EQ(print("#b", bm.get()), "[[7 7]]");
  owned_cmat cm{cmat_new_set(cplx{1, -1}, 2, 1)};
  EXPECT_EQ(print("#.0z", cm.get()), "[[1-1i]\n [1-1i]]");

  // A vector of rows, each a vector of polynomial handles.
  PolyVec r0({{1}, {0, 1}}), r1({{2, 3}});
  // The outer vector holds pointers to the two handle arrays, so the rows may differ in length:
  // two polynomials in the first and one in the second.
  vec **rows = static_cast<vec **>(__Vec_new(static_cast<int>(sizeof(void *)), 2));
  rows[0] = r0.handles;
  rows[1] = r1.handles;
  // A zero coefficient is printed like the others: 0 and 1 give (0 + 1*X^1).
  EXPECT_EQ(print("#.0P", rows), "[[(1) (0 + 1*X^1)]\n [(2 + 3*X^1)]]");
  // Only the outer vector is freed here; the rows belong to r0 and r1.
  std::free(Vec_header_of(rows)->block);
}

TEST(Printer, MatrixRowOfTheWrongTypeWarnsAndTheRestPrints)
{
  owned_mat m{mat_new_ones(3, 1)};
  m.get()[2][0] = 3;
  // Rows 1, 1, 3 become 1, 3, and the int row then goes between them. Both row functions return
  // the matrix they leave, so ownership is released to the call and taken back from its result.
  m.reset(__mat_del_row(m.release(), 1));
  // Adopt an int row in the middle: only its check fails.
  m.reset(__mat_ins_row(m.release(), 1, reinterpret_cast<vec>(ivec_of({5}))));
  std::string out;
  std::string err = capture_stderr([&] { out = print("#.1f|%d", m.get(), 9); });
  // The failing row leaves only its separator, a line end and a space, and the conversion after
  // the matrix still gets its 9. A mismatched plain vector, by contrast, ends the whole format.
  EXPECT_EQ(out, "[[1.0]\n \n [3.0]]|9");
  EXPECT_EQ(err, kWarning + "Incompatible formatting type in zx_fprintf. Double base type was expected\n\n");
}

// The two default formats are process-wide: each test leaves them as it found them.
class DefaultFormats : public ::testing::Test {
 protected:
  // Puts back the two formats the library starts with. It runs after a failed assertion too, so
  // one failure does not spread to later tests.
  void TearDown() override
  {
    zx_set_vec_default_fmt("%.3lf");
    zx_set_mat_default_fmt("$9.3lf");
  }
  owned_vec v{vec_of({1, 2.5})};
  // Declared after v because members are built in that order and this one is made from v: one row
  // of two columns.
  owned_mat m{vec_to_mat(v.get(), 2)};
};

TEST_F(DefaultFormats, SettersChangeOnlyTheirOwnConversion)
{
  zx_set_mat_default_fmt("$5.1lf");
  EXPECT_EQ(print("#m", m.get()), "[[  1.0   2.5]]");
  EXPECT_EQ(print("$v", v.get()), "[1.000 2.500]");
  zx_set_vec_default_fmt("%.1lf");
  EXPECT_EQ(print("$v", v.get()), "[1.0 2.5]");
  EXPECT_EQ(print("#m", m.get()), "[[  1.0   2.5]]");
  // The setter copies: the caller's buffer may change afterwards.
  char buf[] = "%.2lf";
  zx_set_vec_default_fmt(buf);
  buf[2] = '4';
  EXPECT_EQ(print("$v", v.get()), "[1.00 2.50]");
  // A row format may use the vector default itself.
  zx_set_mat_default_fmt("$v");
  // The row format is looked up when printing, so it follows the element default of two decimals
  // set just before.
  EXPECT_EQ(print("#m", m.get()), "[[1.00 2.50]]");
}

TEST_F(DefaultFormats, TwentyCharactersFitAndLongerIsRefused)
{
  // Precision 3 written with leading zeros: 20 characters.
  const std::string exact = "%12.000000000000003f";
  ASSERT_EQ(exact.size(), 20u);
  EXPECT_EQ(capture_stderr([&] { zx_set_vec_default_fmt(exact.c_str()); }), "");
  EXPECT_EQ(print("$v", v.get()), "[       1.000        2.500]");

  zx_set_vec_default_fmt("%.1lf");
  // One more zero makes 21 characters with the same meaning, so only the length can be the reason
  // for the refusal.
  const std::string too_long = "%12.0000000000000003f";
  std::string err = capture_stderr([&] { zx_set_vec_default_fmt(too_long.c_str()); });
  // The warning names the format in force at that moment, the one set just above, not the one the
  // library starts with.
  EXPECT_EQ(err, kWarning + "zx_set_vec_default_fmt: a default format holds at most 20 characters; keeping \"%.1lf\"\n\n");
  EXPECT_EQ(print("$v", v.get()), "[1.0 2.5]");

  err = capture_stderr([] { zx_set_mat_default_fmt("$123456789012345678.1f"); });
  EXPECT_EQ(err, kWarning + "zx_set_mat_default_fmt: a default format holds at most 20 characters; keeping \"$9.3lf\"\n\n");
  EXPECT_EQ(print("#m", m.get()), "[[    1.000     2.500]]");
}

TEST_F(DefaultFormats, AFormatOfTheWrongMarkerIsRefused)
{
  // Correct as an element format, but a row is a whole vector and needs the vector marker $.
  std::string err = capture_stderr([] { zx_set_mat_default_fmt("%5.1lf"); });
  EXPECT_EQ(err, kWarning + "zx_set_mat_default_fmt: a default format begins with $; keeping \"$9.3lf\"\n\n");
  EXPECT_EQ(print("#m", m.get()), "[[    1.000     2.500]]");
  err = capture_stderr([] { zx_set_vec_default_fmt("$.1f"); });
  EXPECT_EQ(err, kWarning + "zx_set_vec_default_fmt: a default format begins with %; keeping \"%.3lf\"\n\n");
  EXPECT_EQ(print("$v", v.get()), "[1.000 2.500]");
}

// Element formats that are one floating conversion print each element as the
// stdio formatter does with that format.
TEST_F(DefaultFormats, EveryFloatingElementConversionIsAccepted)
{
  for (const char *fmt : {"%f", "%g", "%lf", "%.0f", "%8.3g", "%-+ #012.4lf", "%010.f", "%+lg"}) {
    EXPECT_EQ(capture_stderr([&] { zx_set_vec_default_fmt(fmt); }), "") << fmt;
    char a[64], b[64];
    // The expected text comes from the C library with the same format, so the test holds no
    // formatting rules of its own.
    std::snprintf(a, sizeof a, fmt, 1.0);
    std::snprintf(b, sizeof b, fmt, 2.5);
    EXPECT_EQ(print("$v", v.get()), std::string("[") + a + " " + b + "]") << fmt;
  }
}

// Row formats that are one conversion of a vector of doubles.
TEST_F(DefaultFormats, EveryDoubleRowConversionIsAccepted)
{
  // Set to something other than the initial format, so that the $v rows below show whether they
  // follow the current element default.
  zx_set_vec_default_fmt("%.1f");
  const struct {
    const char *row, *elem;  // the element format the row conversion prints with
  } cases[] = {{"$f", "%f"}, {"$g", "%g"}, {"$-10.4lf", "%-10.4lf"}, {"$+08.2g", "%+08.2g"}, {"$v", "%.1f"}, {"$5v", "%.1f"}};
  for (const auto &c : cases) {
    EXPECT_EQ(capture_stderr([&] { zx_set_mat_default_fmt(c.row); }), "") << c.row;
    char a[64], b[64];
    std::snprintf(a, sizeof a, c.elem, 1.0);
    std::snprintf(b, sizeof b, c.elem, 2.5);
    // $v ignores flags and width, so $5v is expected to print like $v, with the %.1f set above.
    EXPECT_EQ(print("#m", m.get()), std::string("[[") + a + " " + b + "]]") << c.row;
  }
}

// Anything but one conversion of the kind: other letters, a second
// conversion, an unterminated one, a width or precision taken from the
// arguments, other length modifiers, text around the conversion. Each is
// refused with its warning and the old default keeps printing.
TEST_F(DefaultFormats, AnythingButOneConversionOfItsKindIsRefused)
{
  // Both defaults differ from the initial ones, so a refusal that fell back to those instead of
  // keeping the current ones would show.
  zx_set_vec_default_fmt("%.1f");
  zx_set_mat_default_fmt("$6.2f");
  for (const char *fmt : {"%s", "%d", "%x", "%c", "%p", "%z", "%P", "%3", "%", "%.3l", "%f%f", "%%", "%*f", "%.*f",
                          "%Lf", "%llf", "%hf", "%5.1.2f", "%.3lf;", "%f ", "%1$f", "%e"}) {
    const std::string err = capture_stderr([&] { zx_set_vec_default_fmt(fmt); });
    EXPECT_EQ(err, kWarning + "zx_set_vec_default_fmt: \"" + fmt +
                       "\" is not one floating conversion such as %.3lf; keeping \"%.1f\"\n\n")
        << fmt;
    // Printing after each refusal checks the stored format itself and not only the warning; a
    // partly copied format would show here.
    EXPECT_EQ(print("$v", v.get()), "[1.0 2.5]") << fmt;
  }
  for (const char *fmt : {"$P", "$v$v", "$d", "$x", "$i", "$b", "$z", "$3", "$", "$$", "$f%d", "$*f", "$Lf", "$9.3lf "}) {
    const std::string err = capture_stderr([&] { zx_set_mat_default_fmt(fmt); });
    EXPECT_EQ(err, kWarning + "zx_set_mat_default_fmt: \"" + fmt +
                       "\" is not one vector-of-doubles conversion such as $9.3lf; keeping \"$6.2f\"\n\n")
        << fmt;
    EXPECT_EQ(print("#m", m.get()), "[[  1.00   2.50]]") << fmt;
  }
  // The empty string has no marker.
  EXPECT_EQ(capture_stderr([] { zx_set_vec_default_fmt(""); }),
            kWarning + "zx_set_vec_default_fmt: a default format begins with %; keeping \"%.1f\"\n\n");
}

TEST(Printer, StreamsOfThePrinterFamily)
{
  owned_ivec iv{ivec_of({1, 2})};
  EXPECT_EQ(capture_stdout([&] { zx_printf("out $d %s\n", iv.get(), "x"); }), "out [1 2] x\n");
  std::string err = capture_stderr([&] { zx_fprintf(stderr, "err %d", 4); });
  EXPECT_EQ(err, "err 4");
}

TEST(Diagnostics, WarningLineEmbedsVectorsAndReturns)
{
  owned_vec v{vec_of({1, 2})};
  // The message has no line end of its own, so the single one expected is the one that zx_warning
  // adds.
  std::string err = capture_stderr([&] { zx_warning("value %d $v", 3, v.get()); });
  EXPECT_EQ(err, kWarning + "value 3 [1.000 2.000]\n");
  // Texts from outside go through %s, so their markers print as they are.
  err = capture_stderr([] { zx_warning("cannot open %s", "a$b#c%d.txt"); });
  EXPECT_EQ(err, kWarning + "cannot open a$b#c%d.txt\n");
}

TEST(Diagnostics, AssertWithATrueConditionPrintsNothing)
{
  EXPECT_EQ(capture_stderr([] { __zx_assert(1, "f.c", 12, "x > 0"); }), "");
}

TEST(DiagnosticsDeathTest, ErrorExitsWithStatus1)
{
  // The null vector passes through the error printer as []. The anchors at both ends also rule out
  // output before or after the line.
  EXPECT_EXIT(zx_error("boom %d $d", 7, ivec_null), ::testing::ExitedWithCode(1),
              "^## ZX Error : io\\.cpp:96 ##  boom 7 \\[\\]\n$");
}

// The exit is a normal one: buffered stdio output still reaches its file.
void write_then_fail(const char *path)
{
  // Left open on purpose when the error strikes: the text is then still in the stdio buffer and
  // reaches the file only through the flush of a normal exit.
  std::FILE *f = std::fopen(path, "w");
  std::fputs("pending", f);
  zx_error("stop");
}
TEST(DiagnosticsDeathTest, ErrorFlushesOpenStreams)
{
  std::string path = ::testing::TempDir() + "zx_error_flush.txt";
  // Removes what an earlier run may have left, so the text found below must come from the child.
  std::remove(path.c_str());
  EXPECT_EXIT(write_then_fail(path.c_str()), ::testing::ExitedWithCode(1), "## ZX Error : io\\.cpp:96 ##  stop");
  std::FILE *f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[16] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_STREQ(buf, "pending");
}

TEST(DiagnosticsDeathTest, FailedAssertAborts)
{
  // Unlike zx_error, a failed assertion dies by signal, so there is no exit status to compare.
  EXPECT_EXIT(__zx_assert(0, "f.c", 12, "x > 0"), ::testing::KilledBySignal(SIGABRT),
              "^## ZX Assert : f\\.c:12 ##  x > 0\n$");
}

class PrinterDeathTest : public ::testing::TestWithParam<const char *> {};
// Unterminated conversions, and one over 99 characters, end the process
// with the fixed message and no newline.
TEST_P(PrinterDeathTest, UnrecognizedTypeExitsWithStatus1)
{
  std::string fmt = GetParam();
  // The text before the bad conversion goes to print's memory stream, so the message stands alone
  // on stderr and both anchors hold.
  EXPECT_EXIT(print(fmt.c_str(), 1), ::testing::ExitedWithCode(1), "^## zx_vfprintf : unrecognized type ## $");
}
// In each of these the search for a closing letter runs to the end of the string. The letters
// depend on the marker: i and v close a conversion after $, but %i and #v do not count, and
// neither e nor u does after %.
INSTANTIATE_TEST_SUITE_P(Formats, PrinterDeathTest,
                         ::testing::Values("abc%", "$", "#", "%e", "value %5.2e", "$c", "#v", "%u or %i"));

TEST(PrinterLimitDeathTest, NinetyNineCharactersFitAndAHundredDoNot)
{
  std::string conv = "%" + std::string(96, '0') + "5d";
  ASSERT_EQ(conv.size(), 99u);
  // One marker, 96 zeros, a 5 and the d. The zeros are repeated padding flags, so the result is a
  // plain zero-filled field of five.
  EXPECT_EQ(print(conv.c_str(), 42), "00042");
  std::string longer = "%" + std::string(97, '0') + "5d";
  ASSERT_EQ(longer.size(), 100u);
  EXPECT_EXIT(print(longer.c_str(), 42), ::testing::ExitedWithCode(1), "^## zx_vfprintf : unrecognized type ## $");
}

}  // namespace
