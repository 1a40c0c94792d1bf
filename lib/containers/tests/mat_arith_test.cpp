// Matrix arithmetic and products through the public names of every type they
// exist for: worked values, the documented order of each division, int
// wrapping, and products checked bit for bit against textbook loops.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "mat_checks.hpp"
#include "zx_test.hpp"

namespace {

using namespace mat_checks;

// Builds a test value of any element type from doubles. The imaginary part reaches cplx alone; for
// double and int it is dropped, and an int conversion truncates towards zero.
template <class T> T elem(double re, double im = 0)
{
  // The branch has to be if constexpr: the branch not taken is discarded for each T, so a complex
  // return value need not convert to int or double, nor a double to cplx.
  if constexpr (std::is_same_v<T, cplx>) return zx_cplx(re, im);
  else return static_cast<T>(re);
}
// Converts a table written in doubles to T, so that one literal table serves all three typed runs.
// Row lengths are kept as given, and for cplx the imaginary parts are zero.
template <class T> Rows<T> of(const Rows<double> &r)
{
  Rows<T> out;
  for (const auto &row : r) {
    out.emplace_back();
    for (double x : row) out.back().push_back(elem<T>(x));
  }
  return out;
}

// Maps an element type to the public functions carrying its prefix. The primary template has no
// definition, so adding a type to ArithTypes without a specialization here fails to compile.
template <class T> struct Arith;
template <> struct Arith<double> {
  static constexpr auto incr = mat_incr;
  static constexpr auto decr = mat_decr;
  static constexpr auto mul_by = mat_mul_by;
  static constexpr auto div_by = mat_div_by;
  static constexpr auto elem_add = mat_elem_add;
  static constexpr auto elem_sub = mat_elem_sub;
  static constexpr auto elem_mul = mat_elem_mul;
  static constexpr auto elem_div = mat_elem_div;
  static constexpr auto add = mat_add;
  static constexpr auto sub = mat_sub;
  static constexpr auto new_add = mat_new_add;
  static constexpr auto new_sub = mat_new_sub;
  static constexpr auto new_mul = mat_new_mul;
};
template <> struct Arith<int> {
  static constexpr auto incr = imat_incr;
  static constexpr auto decr = imat_decr;
  static constexpr auto mul_by = imat_mul_by;
  static constexpr auto div_by = imat_div_by;
  static constexpr auto elem_add = imat_elem_add;
  static constexpr auto elem_sub = imat_elem_sub;
  static constexpr auto elem_mul = imat_elem_mul;
  static constexpr auto elem_div = imat_elem_div;
  static constexpr auto add = imat_add;
  static constexpr auto sub = imat_sub;
  static constexpr auto new_add = imat_new_add;
  static constexpr auto new_sub = imat_new_sub;
  static constexpr auto new_mul = imat_new_mul;
};
template <> struct Arith<cplx> {
  static constexpr auto incr = cmat_incr;
  static constexpr auto decr = cmat_decr;
  static constexpr auto mul_by = cmat_mul_by;
  static constexpr auto div_by = cmat_div_by;
  static constexpr auto elem_add = cmat_elem_add;
  static constexpr auto elem_sub = cmat_elem_sub;
  static constexpr auto elem_mul = cmat_elem_mul;
  static constexpr auto elem_div = cmat_elem_div;
  static constexpr auto add = cmat_add;
  static constexpr auto sub = cmat_sub;
  static constexpr auto new_add = cmat_new_add;
  static constexpr auto new_sub = cmat_new_sub;
  static constexpr auto new_mul = cmat_new_mul;
};

// The fixture holds no state: each typed test builds its own matrices and reaches the functions
// through Arith<TypeParam>.
template <class T> class MatArith : public ::testing::Test {};
using ArithTypes = ::testing::Types<double, int, cplx>;
TYPED_TEST_SUITE(MatArith, ArithTypes);

// A 2 x 2 matrix in a row list with a third, spare slot holding 77 that the
// operations must not touch.
template <class T> owned<T> with_spare(const Rows<double> &rows)
{
  // The request is for 2 x 2 elements with room for 3 rows. The height stays 2, so an operation
  // bounded by the height stops before m[2], while one bounded by the row capacity would alter it.
  T **m = static_cast<T **>(__Mat_new_alloc(static_cast<int>(sizeof(T)), 2, 2, 3, 2));
  // The bounds are fixed at 2, so the table passed in must have at least two rows of two values.
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) m[i][j] = elem<T>(rows[i][j]);
  m[2][0] = m[2][1] = elem<T>(77);
  return owned<T>(m);
}

// Runs each scalar operation on a fresh copy of the same base. The expected tables are in doubles
// and go through of<T>, so just the division needs a separate int table.
TYPED_TEST(MatArith, ScalarOperationsOnTheWholeMatrix)
{
  using T = TypeParam;
  using A = Arith<T>;
  const Rows<double> base{{1, 2}, {3, -4}};
  // Int division truncates: 1 / 2 gives 0 and 3 / 2 gives 1, where double and cplx give 0.5 and
  // 1.5.
  const bool is_int = std::is_same_v<T, int>;
  struct Case {
    const char *name;
    // The scalar argument has type T, so each call is wrapped in a lambda that supplies it, which
    // gives the table one signature for all operations.
    std::function<void(T **)> op;
    Rows<double> want;
  } cases[] = {
      {"incr", [](T **m) { A::incr(m, elem<T>(2)); }, {{3, 4}, {5, -2}}},
      {"decr", [](T **m) { A::decr(m, elem<T>(2)); }, {{-1, 0}, {1, -6}}},
      {"mul_by", [](T **m) { A::mul_by(m, elem<T>(2)); }, {{2, 4}, {6, -8}}},
      {"div_by", [](T **m) { A::div_by(m, elem<T>(2)); },
       is_int ? Rows<double>{{0, 1}, {1, -2}} : Rows<double>{{0.5, 1}, {1.5, -2}}},
  };
  for (const Case &c : cases) {
    // A new matrix for each case, because the operations work in place and would otherwise build
    // on the previous result.
    owned<T> m = with_spare<T>(base);
    c.op(m.get());
    EXPECT_TRUE(mat_is<T>(m.get(), of<T>(c.want))) << c.name;
    EXPECT_TRUE(same_bits(m.get()[2][0], elem<T>(77))) << c.name << ": spare row changed";
  }
}

// Each operation writes its result into the first matrix and must leave the second as it was. The
// elem_ names and the short names add and sub are held to the same results.
TYPED_TEST(MatArith, ElementByElementWithASecondMatrix)
{
  using T = TypeParam;
  using A = Arith<T>;
  // The signs are mixed so that int division shows its rounding direction: -7 / 2 gives -3,
  // towards zero, where rounding down would give -4.
  const Rows<double> a{{6, -7}, {-8, 9}}, b{{2, 2}, {4, 3}};
  const bool is_int = std::is_same_v<T, int>;
  struct Case {
    const char *name;
    void (*op)(T **, T **);
    Rows<double> want;
  } cases[] = {
      {"elem_add", A::elem_add, {{8, -5}, {-4, 12}}},
      {"add", A::add, {{8, -5}, {-4, 12}}},
      {"elem_sub", A::elem_sub, {{4, -9}, {-12, 6}}},
      {"sub", A::sub, {{4, -9}, {-12, 6}}},
      {"elem_mul", A::elem_mul, {{12, -14}, {-32, 27}}},
      {"elem_div", A::elem_div, is_int ? Rows<double>{{3, -3}, {-2, 3}} : Rows<double>{{3, -3.5}, {-2, 3}}},
  };
  for (const Case &c : cases) {
    // Only x has the spare row. y is built without one, so the two differ in row capacity although
    // their heights agree.
    owned<T> x = with_spare<T>(a), y = make<T>(of<T>(b));
    c.op(x.get(), y.get());
    EXPECT_TRUE(mat_is<T>(x.get(), of<T>(c.want))) << c.name;
    EXPECT_TRUE(mat_is<T>(y.get(), of<T>(b))) << c.name << ": b changed";
    EXPECT_TRUE(same_bits(x.get()[2][1], elem<T>(77))) << c.name << ": spare row changed";
  }
}

// The difference is taken before the sum from the same operands. Had new_sub written into a, the
// sum would start from {4, 3} instead of {5, 5} and the later checks would fail too.
TYPED_TEST(MatArith, NewSumsLeaveBothArgumentsUnchanged)
{
  using T = TypeParam;
  owned<T> a = make<T>(of<T>({{5, 5}})), b = make<T>(of<T>({{1, 2}}));
  owned<T> d = adopt(Arith<T>::new_sub(a.get(), b.get()));
  owned<T> s = adopt(Arith<T>::new_add(a.get(), b.get()));
  EXPECT_TRUE(mat_is<T>(d.get(), of<T>({{4, 3}})));
  EXPECT_TRUE(mat_is<T>(s.get(), of<T>({{6, 7}})));
  EXPECT_TRUE(mat_is<T>(a.get(), of<T>({{5, 5}})));
  EXPECT_TRUE(mat_is<T>(b.get(), of<T>({{1, 2}})));
}

// A 2 x 3 by 3 x 2 product, so a mix-up of result size and inner dimension shows. Element (0, 0)
// is 1*7 + 2*9 + 3*11 = 58 and element (1, 1) is 4*8 + 5*10 + 6*12 = 154.
TYPED_TEST(MatArith, NewMulOfWorkedValues)
{
  using T = TypeParam;
  owned<T> a = make<T>(of<T>({{1, 2, 3}, {4, 5, 6}})), b = make<T>(of<T>({{7, 8}, {9, 10}, {11, 12}}));
  owned<T> c = adopt(Arith<T>::new_mul(a.get(), b.get()));
  EXPECT_TRUE(mat_is<T>(c.get(), of<T>({{58, 64}, {139, 154}})));
}

TEST(MatDivision, MatDividesWhileTheVectorFormMultipliesByTheReciprocal)
{
  // 5 / 3 and 5 * (1 / 3) differ in the last bit.
  ASSERT_NE(5.0 / 3.0, 5.0 * (1.0 / 3.0));
  // The fives are what tell the two methods apart. 1 / 3 is the reciprocal itself, and 3 * (1.0 /
  // 3.0) rounds to exactly 1, so those elements come out the same either way.
  owned<double> m = make<double>({{1, 5}, {5, 3}});
  mat_div_by(m.get(), 3);
  EXPECT_TRUE(mat_is<double>(m.get(), {{1.0 / 3.0, 5.0 / 3.0}, {5.0 / 3.0, 1.0}}));
  owned<double> c = make<double>({{5, 5}, {5, 5}});
  // The column form divides each element directly as well, unlike the row form, which
  // RowDivisionMultipliesByTheReciprocalComputedOnce pins down. Column 0 must keep its fives.
  mat_col_div_by(c.get(), 1, 3);
  EXPECT_TRUE(mat_is<double>(c.get(), {{5, 5.0 / 3.0}, {5, 5.0 / 3.0}}));
  // Division by zero follows IEEE arithmetic.
  owned<double> z = make<double>({{1, -1}});
  mat_div_by(z.get(), 0);
  EXPECT_EQ(z.get()[0][0], INFINITY);
  EXPECT_EQ(z.get()[0][1], -INFINITY);
}

// With width 2, end stands for column 1, whose elements are both 7; column 0 holds 1 and 2 and
// must survive. One expected number per type is therefore enough for each case.
TEST(MatColumnOps, ActOnOneColumnOnlyAndAcceptEnd)
{
  struct Case {
    const char *name;
    std::function<void(mat)> dop;
    std::function<void(imat)> iop;
    double d;
    int i;
  } cases[] = {
      {"col_set", [](mat m) { mat_col_set(m, end, 9); }, [](imat m) { imat_col_set(m, end, 9); }, 9, 9},
      {"col_incr", [](mat m) { mat_col_incr(m, end, 2); }, [](imat m) { imat_col_incr(m, end, 2); }, 9, 9},
      {"col_decr", [](mat m) { mat_col_decr(m, end, 2); }, [](imat m) { imat_col_decr(m, end, 2); }, 5, 5},
      {"col_mul_by", [](mat m) { mat_col_mul_by(m, end, 2); }, [](imat m) { imat_col_mul_by(m, end, 2); }, 14, 14},
      {"col_div_by", [](mat m) { mat_col_div_by(m, end, 2); }, [](imat m) { imat_col_div_by(m, end, 2); }, 3.5, 3},
  };
  for (const Case &c : cases) {
    // Both types start from the same numbers, and their results part only at the division: 7 / 2
    // is 3.5 in double and 3 in int.
    owned<double> m = make<double>({{1, 7}, {2, 7}});
    owned<int> im = make<int>({{1, 7}, {2, 7}});
    c.dop(m.get());
    c.iop(im.get());
    EXPECT_TRUE(mat_is<double>(m.get(), {{1, c.d}, {2, c.d}})) << c.name;
    EXPECT_TRUE(mat_is<int>(im.get(), {{1, c.i}, {2, c.i}})) << c.name;
  }
  // A plain index takes the same path without end: adding 10 to column 0 gives 11 and 12 and
  // leaves the sevens alone.
  owned<int> first = make<int>({{1, 7}, {2, 7}});
  imat_col_incr(first.get(), 0, 10);
  EXPECT_TRUE(mat_is<int>(first.get(), {{11, 7}, {12, 7}}));
}

// Here end stands for row 1, {1, 7}, and row 0 must keep its fours. The divisor 2 has an exact
// reciprocal, so the double case cannot show which way the division is done.
TEST(MatRowOps, ActOnOneRowThroughTheVectorOperations)
{
  struct Case {
    const char *name;
    std::function<void(mat)> dop;
    std::function<void(imat)> iop;
    std::vector<double> d;
    std::vector<int> i;
  } cases[] = {
      {"row_incr", [](mat m) { mat_row_incr(m, end, 2); }, [](imat m) { imat_row_incr(m, end, 2); }, {3, 9}, {3, 9}},
      {"row_decr", [](mat m) { mat_row_decr(m, end, 2); }, [](imat m) { imat_row_decr(m, end, 2); }, {-1, 5}, {-1, 5}},
      {"row_mul_by", [](mat m) { mat_row_mul_by(m, end, 2); }, [](imat m) { imat_row_mul_by(m, end, 2); }, {2, 14}, {2, 14}},
      {"row_div_by", [](mat m) { mat_row_div_by(m, end, 2); }, [](imat m) { imat_row_div_by(m, end, 2); }, {0.5, 3.5}, {0, 3}},
  };
  for (const Case &c : cases) {
    owned<double> m = make<double>({{4, 4}, {1, 7}});
    owned<int> im = make<int>({{4, 4}, {1, 7}});
    c.dop(m.get());
    c.iop(im.get());
    EXPECT_TRUE(mat_is<double>(m.get(), {{4, 4}, c.d})) << c.name;
    EXPECT_TRUE(mat_is<int>(im.get(), {{4, 4}, c.i})) << c.name;
  }
}

TEST(MatRowOps, RowDivisionMultipliesByTheReciprocalComputedOnce)
{
  // 5 * (1.0 / 3.0) falls one last bit short of 5.0 / 3.0, which makes the 5 the telling element.
  // The 3 gives exactly 1 by both methods, and row 1 stays untouched.
  owned<double> m = make<double>({{5, 3}, {5, 3}});
  mat_row_div_by(m.get(), 0, 3);
  EXPECT_TRUE(mat_is<double>(m.get(), {{5 * (1.0 / 3.0), 3 * (1.0 / 3.0)}, {5, 3}}));
  EXPECT_NE(m.get()[0][0], 5.0 / 3.0);
  EXPECT_EQ(m.get()[0][1], 1.0);
}

// Callbacks for the apply functions. The untyped second argument carries the caller's parameter,
// so its real type must match the cast: a double here, an int in twice_plus.
double affine(double x, void *a) { return x * *static_cast<double *>(a) + 1; }
int twice_plus(int x, void *a) { return 2 * x + *static_cast<int *>(a); }

TEST(MatApplyFunction, AppliesToEveryElementInPlaceOrOnAClone)
{
  double k = 3;
  owned<double> m = with_spare<double>({{1, 2}, {-1, 0.5}});
  // The copying form runs first and m is compared afterwards, since the in-place call below
  // overwrites m. With k = 3, the element 2 becomes 2 * 3 + 1 = 7.
  owned<double> c = adopt(mat_new_apply_function(m.get(), affine, &k));
  EXPECT_TRUE(mat_is<double>(c.get(), {{4, 7}, {-2, 2.5}}));
  EXPECT_TRUE(mat_is<double>(m.get(), {{1, 2}, {-1, 0.5}}));
  mat_apply_function(m.get(), affine, &k);
  EXPECT_TRUE(mat_is<double>(m.get(), {{4, 7}, {-2, 2.5}}));
  // The in-place form stops at the height too; applied to the spare row, the function would have
  // turned 77 into 232.
  EXPECT_EQ(m.get()[2][0], 77);

  // With add = -1 the results are 2x - 1, so {1, 2, 3, 4} becomes {1, 3, 5, 7}.
  int add = -1;
  owned<int> im = make<int>({{1, 2}, {3, 4}});
  owned<int> ic = adopt(imat_new_apply_function(im.get(), twice_plus, &add));
  EXPECT_TRUE(mat_is<int>(ic.get(), {{1, 3}, {5, 7}}));
  EXPECT_TRUE(mat_is<int>(im.get(), {{1, 2}, {3, 4}}));
  imat_apply_function(im.get(), twice_plus, &add);
  EXPECT_TRUE(mat_is<int>(im.get(), {{1, 3}, {5, 7}}));
}

TEST(MatIntArith, WrapsAndTruncates)
{
  // Doubling wraps modulo 2^32: INT_MAX gives -2 and INT_MIN gives 0, while 65536 still fits as
  // 131072.
  owned<int> m = make<int>({{INT_MAX, INT_MIN}, {-7, 65536}});
  imat_mul_by(m.get(), 2);
  EXPECT_TRUE(mat_is<int>(m.get(), {{-2, 0}, {-14, 131072}}));
  // Quotients are cut towards zero, so -7 / 2 is -3; an arithmetic shift would give -4.
  owned<int> d = make<int>({{7, -7}, {INT_MIN, 1}});
  imat_div_by(d.get(), 2);
  EXPECT_TRUE(mat_is<int>(d.get(), {{3, -3}, {INT_MIN / 2, 0}}));
  // INT_MIN / -1 overflows; it wraps to INT_MIN instead of trapping.
  owned<int> n = make<int>({{INT_MIN, 5}});
  imat_div_by(n.get(), -1);
  EXPECT_TRUE(mat_is<int>(n.get(), {{INT_MIN, -5}}));
  // 65536 squared is 2^32, whose low 32 bits are zero.
  owned<int> s = make<int>({{65536, -3}});
  imat_elem_sqr(s.get());
  EXPECT_TRUE(mat_is<int>(s.get(), {{0, 9}}));
  owned<int> a = make<int>({{INT_MAX}}), b = make<int>({{1}});
  imat_elem_add(a.get(), b.get());
  EXPECT_EQ(a.get()[0][0], INT_MIN);
}

TEST(MatCplxArith, UsesComplexProductsAndQuotients)
{
  // (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i, and i(3 - i) = 1 + 3i. Multiplying part by part
  // would give 3 - 2i for the first.
  owned<cplx> m = make<cplx>({{zx_cplx(1, 2), zx_cplx(0, 1)}});
  cmat_mul_by(m.get(), zx_cplx(3, -1));
  EXPECT_TRUE(mat_is<cplx>(m.get(), {{zx_cplx(5, 5), zx_cplx(1, 3)}}));
  cmat_div_by(m.get(), zx_cplx(3, -1));
  // The exact comparison ties the operation to cdiv, whatever its rounding. The two EXPECT_NEAR
  // checks then confirm independently that the quotient returns to 1 + 2i.
  EXPECT_TRUE(mat_is<cplx>(m.get(), {{cdiv(zx_cplx(5, 5), zx_cplx(3, -1)), cdiv(zx_cplx(1, 3), zx_cplx(3, -1))}}));
  EXPECT_NEAR(m.get()[0][0].re, 1, 1e-15);
  EXPECT_NEAR(m.get()[0][0].im, 2, 1e-15);
  owned<cplx> a = make<cplx>({{zx_cplx(1, 1)}}), b = make<cplx>({{zx_cplx(1, -1)}});
  cmat_elem_mul(a.get(), b.get());
  EXPECT_TRUE(mat_is<cplx>(a.get(), {{zx_cplx(2, 0)}}));
  // a holds 2 from the product just made, so this divides it by 1 - i again and has to restore 1 +
  // i.
  cmat_elem_div(a.get(), b.get());
  EXPECT_TRUE(mat_is<cplx>(a.get(), {{zx_cplx(1, 1)}}));
  owned<cplx> c = make<cplx>({{zx_cplx(1, 1), zx_cplx(2, 0)}});
  cmat_incr(c.get(), zx_cplx(0.5, -1));
  EXPECT_TRUE(mat_is<cplx>(c.get(), {{zx_cplx(1.5, 0), zx_cplx(2.5, -1)}}));
}

TEST(MatElemFunctions, ActOnEveryElement)
{
  owned<double> m = make<double>({{-0.0, -2.5}, {3, -INFINITY}});
  mat_elem_abs(m.get());
  EXPECT_TRUE(mat_is<double>(m.get(), {{0.0, 2.5}, {3, INFINITY}}));
  // The sign needs its own check because -0.0 == 0.0 holds in an ordinary comparison.
  EXPECT_FALSE(std::signbit(m.get()[0][0]));

  owned<double> s = make<double>({{-4, 9}, {0.25, 2}});
  mat_elem_sqrt(s.get());
  // A NaN is unequal to itself, so the elements are tested one at a time instead of against a
  // table.
  EXPECT_TRUE(std::isnan(s.get()[0][0]));
  EXPECT_EQ(s.get()[0][1], 3);
  EXPECT_EQ(s.get()[1][0], 0.5);
  EXPECT_EQ(s.get()[1][1], std::sqrt(2.0));

  owned<double> q = make<double>({{-3, 0.5}});
  mat_elem_sqr(q.get());
  EXPECT_TRUE(mat_is<double>(q.get(), {{9, 0.25}}));
  owned<double> e = make<double>({{0, 1}});
  mat_elem_exp(e.get());
  EXPECT_TRUE(mat_is<double>(e.get(), {{1, std::exp(1.0)}}));
  owned<double> p = make<double>({{4, 2}, {-8, 0}});
  // The exponent is not an integer, so the negative base gives NaN, while 4 gives 8 and 0 stays 0.
  mat_elem_pow(p.get(), 1.5);
  EXPECT_EQ(p.get()[0][0], 8);
  EXPECT_EQ(p.get()[0][1], std::pow(2.0, 1.5));
  EXPECT_TRUE(std::isnan(p.get()[1][0]));
  EXPECT_EQ(p.get()[1][1], 0);
}

// ---- products --------------------------------------------------------------

// Values with long binary expansions of both signs, so that any change in the
// order of a sum shows in the last bits.
Rows<double> wobbly(int h, int w, int seed)
{
  Rows<double> r(h, std::vector<double>(w));
  // The sine gives the digits and sign, and the power of ten cycles through 0.01 to 100 with i + j
  // + seed. Neighbouring terms thus differ in size and round differently when regrouped. The seed
  // must not be negative, or the remainder could be too.
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) r[i][j] = std::sin(1.0 + seed + 7.3 * i + 1.9 * j) * std::pow(10.0, (i + j + seed) % 5 - 2);
  return r;
}

// Textbook products: each element from zero, its terms in increasing k.
enum class Trans { none, left, right, both };
// Reference result of size n x m with inner dimension kn. A transposed operand is passed in its
// stored shape, kn x n for a or m x kn for b, and is read with its indices swapped instead of
// being copied.
Rows<double> naive_product(const Rows<double> &a, const Rows<double> &b, Trans t, int n, int kn, int m)
{
  const bool ta = t == Trans::left || t == Trans::both, tb = t == Trans::right || t == Trans::both;
  Rows<double> c(n, std::vector<double>(m));
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++) {
      // Starting from positive zero is part of the expected bits: a sum whose terms are all -0.0
      // ends as 0.0. With kn = 0 the element is this zero.
      double s = 0;
      for (int k = 0; k < kn; k++) s = s + (ta ? a[k][i] : a[i][k]) * (tb ? b[j][k] : b[k][j]);
      c[i][j] = s;
    }
  return c;
}

struct ProductShape {
  int n, kn, m;  // result n x m, inner dimension kn
};

class MatProduct : public ::testing::TestWithParam<ProductShape> {};

// Runs all four transpose forms for one shape. naive_product does the same additions in the same
// order, so a product that regroups its terms fails even when it is numerically close.
TEST_P(MatProduct, EveryFormMatchesTheTextbookLoopBitForBit)
{
  const auto [n, kn, m] = GetParam();
  struct Form {
    Trans t;
    void (*mul)(mat, mat, mat);
    const char *name;
  } forms[] = {
      {Trans::none, mat_mul, "mat_mul"},
      {Trans::left, mat_mul_transpose_left, "transpose_left"},
      {Trans::right, mat_mul_transpose_right, "transpose_right"},
      {Trans::both, mat_mul_transpose_leftright, "transpose_leftright"},
  };
  for (const Form &f : forms) {
    const bool ta = f.t == Trans::left || f.t == Trans::both, tb = f.t == Trans::right || f.t == Trans::both;
    // Each operand is made in its stored shape, so the result is n x m for all four forms.
    const Rows<double> a = ta ? wobbly(kn, n, 1) : wobbly(n, kn, 1);
    const Rows<double> b = tb ? wobbly(m, kn, 2) : wobbly(kn, m, 2);
    // The width is passed explicitly because a table without rows cannot supply it. For shape {3,
    // 0, 2} with a transposed left operand, a has 0 rows yet must be 3 wide.
    owned<double> am = make<double>(a, ta ? n : kn), bm = make<double>(b, tb ? kn : m);
    // The destination starts with other values; it is cleared first.
    owned<double> c = make<double>(Rows<double>(n, std::vector<double>(m, NAN)), m);
    // The old contents are NaN, which survives any addition, so an element that was added to
    // without being cleared would stay NaN.
    f.mul(c.get(), am.get(), bm.get());
    EXPECT_TRUE(mat_is<double>(c.get(), naive_product(a, b, f.t, n, kn, m))) << f.name << " " << n << "x" << kn << "x" << m;
    // mat_new_mul takes its operands untransposed, so it is compared in this form alone, and there
    // is no destination to prepare.
    if (f.t == Trans::none) {
      owned<double> fresh = adopt(mat_new_mul(am.get(), bm.get()));
      EXPECT_TRUE(mat_is<double>(fresh.get(), naive_product(a, b, f.t, n, kn, m))) << "mat_new_mul";
    }
  }
}

// Unequal sizes expose swapped dimensions, and single rows and columns cover the thin cases. With
// {3, 0, 2} there are no terms at all, so the NaN destination must become all zeros.
INSTANTIATE_TEST_SUITE_P(Shapes, MatProduct,
    ::testing::Values(ProductShape{1, 1, 1}, ProductShape{2, 4, 3}, ProductShape{3, 2, 4}, ProductShape{5, 7, 1},
                      ProductShape{1, 9, 6}, ProductShape{17, 13, 19}, ProductShape{3, 0, 2}));

TEST(MatProductTransposeLeft, ThreeByTwoWithThreeByFourFillsTwoByFour)
{
  owned<double> a = make<double>({{1, 2}, {3, 4}, {5, 6}});
  // The first three columns of b form the identity, so the first three result columns are the
  // transpose of a. The last column is all ones and gives the column sums of a: 1 + 3 + 5 = 9 and
  // 2 + 4 + 6 = 12.
  owned<double> b = make<double>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
  owned<double> c = adopt(mat_new_zeros(2, 4));
  mat_mul_transpose_left(c.get(), a.get(), b.get());
  EXPECT_TRUE(mat_is<double>(c.get(), {{1, 3, 5, 9}, {2, 4, 6, 12}}));
}

TEST(MatProductSpecialValues, InfinitiesAndSignedZerosAsTheTextbookLoop)
{
  // The zero in b meets the infinity in a, so element (0, 0) is 0 + inf * 0 = NaN. A product that
  // skipped zero factors as a shortcut would give 0 there.
  const Rows<double> a{{-0.0, INFINITY}, {1e308, 1e308}}, b{{-0.0, 1}, {0.0, -1e-300}};
  owned<double> am = make<double>(a), bm = make<double>(b);
  owned<double> c = adopt(mat_new_mul(am.get(), bm.get()));
  const Rows<double> want = naive_product(a, b, Trans::none, 2, 2, 2);
  // One element is NaN in both tables, so this check relies on mat_is accepting NaN against NaN.
  EXPECT_TRUE(mat_is<double>(c.get(), want));
  EXPECT_TRUE(std::isnan(want[0][0]));  // inf * 0 in the sum
}

TEST(MatIntProduct, WrapsInThirtyTwoBits)
{
  // 65536 * 65536 wraps to 0, which leaves 1 * 5 = 5.
  owned<int> a = make<int>({{65536, 1}}), b = make<int>({{65536}, {5}});
  owned<int> c = adopt(imat_new_mul(a.get(), b.get()));
  EXPECT_TRUE(mat_is<int>(c.get(), {{5}}));
  // The destination starts at 9, so a product that added to it without clearing would give 14.
  owned<int> d = make<int>({{9}});
  imat_mul(d.get(), a.get(), b.get());
  EXPECT_TRUE(mat_is<int>(d.get(), {{5}}));
}

TEST(MatCplxProduct, MultipliesWithCmulAndSumsWithCadd)
{
  // (1 + i)(1 - i) = 2 and 2i * 3 = 6i, which add up to 2 + 6i.
  owned<cplx> a = make<cplx>({{zx_cplx(1, 1), zx_cplx(0, 2)}});
  owned<cplx> b = make<cplx>({{zx_cplx(1, -1)}, {zx_cplx(3, 0)}});
  owned<cplx> c = adopt(cmat_new_mul(a.get(), b.get()));
  EXPECT_TRUE(mat_is<cplx>(c.get(), {{zx_cplx(2, 6)}}));
}

TEST(MatProductEmpty, NoResultColumnsReadsNoTermOfTheOperands)
{
  // c has no columns, so no term of b is needed: b's missing rows must not be read.
  owned<double> a = make<double>(Rows<double>(2, std::vector<double>(40, 1.0)));
  // a has 40 columns, so a loop over the inner dimension that did not look at the result width
  // first would ask b for 40 rows.
  owned<double> b = adopt(mat_new_void()), c = adopt(mat_new(2, 0));
  mat_mul(c.get(), a.get(), b.get());
  // The new matrix takes its height from a and its width from b, so it is 2 x 0 and not 0 x 0.
  owned<double> p = adopt(mat_new_mul(a.get(), b.get()));
  EXPECT_EQ(height(p.get()), 2);
  EXPECT_EQ(width(p.get()), 0);
  // In the transposed form the height of the right operand sets the result width, so a 0 x 40
  // operand again gives no columns.
  owned<double> bt = adopt(mat_new(0, 40));
  mat_mul_transpose_right(c.get(), a.get(), bt.get());
  EXPECT_EQ(width(c.get()), 0);
  // Likewise a row vector times a matrix without columns reads no element of v.
  owned<double> tall = adopt(mat_new(40, 0));
  // v is empty although tall has 40 rows: the lengths disagree, which is harmless only while the
  // result has no elements.
  owned_vec v{vec_new(0)};
  EXPECT_TRUE(vec_is<double>(owned_vec{vec_mat_mul(v.get(), tall.get())}.get(), {}));
}

// ---- matrix-vector products ------------------------------------------------

TEST(MatVecProduct, EveryMixOfTypes)
{
  owned<double> m = make<double>({{1, 2}, {3, 4}});
  owned<int> im = make<int>({{1, 2}, {3, 4}});
  owned<cplx> cm = make<cplx>({{zx_cplx(1, 1), zx_cplx(2, 0)}, {zx_cplx(0, -1), zx_cplx(1, 2)}});
  owned_vec v{vec_new(2)};
  owned_ivec iv{ivec_new(2)};
  owned_bvec bv{bvec_new(2)};
  owned_cvec cv{cvec_new(2)};
  v.get()[0] = 1.5, v.get()[1] = -1;
  iv.get()[0] = 2, iv.get()[1] = -1;
  // 200 does not fit a signed byte. The expected 200 + 2*3 = 206 requires the elements to be
  // widened as unsigned; read as -56, the first sum would be -50.
  bv.get()[0] = 200, bv.get()[1] = 3;
  cv.get()[0] = zx_cplx(0, 1), cv.get()[1] = zx_cplx(2, 0);

  // The owner is a temporary that lives to the end of the full expression, so the pointer from
  // get() stays valid during the comparison and the result is freed afterwards.
  EXPECT_TRUE(vec_is<double>(owned_vec{mat_vec_mul(m.get(), v.get())}.get(), {-0.5, 0.5}));
  EXPECT_TRUE(vec_is<double>(owned_vec{mat_ivec_mul(m.get(), iv.get())}.get(), {0, 2}));
  EXPECT_TRUE(vec_is<double>(owned_vec{imat_vec_mul(im.get(), v.get())}.get(), {-0.5, 0.5}));
  EXPECT_TRUE(vec_is<int>(owned_ivec{imat_ivec_mul(im.get(), iv.get())}.get(), {0, 2}));
  EXPECT_TRUE(vec_is<int>(owned_ivec{imat_bvec_mul(im.get(), bv.get())}.get(), {206, 612}));
  EXPECT_TRUE(vec_is<cplx>(owned_cvec{cmat_vec_mul(cm.get(), v.get())}.get(), {zx_cplx(-0.5, 1.5), zx_cplx(-1, -3.5)}));
  EXPECT_TRUE(vec_is<cplx>(owned_cvec{cmat_cvec_mul(cm.get(), cv.get())}.get(), {zx_cplx(3, 1), zx_cplx(3, 4)}));
  // With the vector on the left, the sums run down the columns: 1.5*1 - 1*3 = -1.5 and 1.5*2 - 1*4
  // = -1.
  EXPECT_TRUE(vec_is<double>(owned_vec{vec_mat_mul(v.get(), m.get())}.get(), {-1.5, -1}));
  EXPECT_TRUE(vec_is<int>(owned_ivec{ivec_imat_mul(iv.get(), im.get())}.get(), {-1, 0}));
}

TEST(MatVecProduct, RowTimesMatrixAndMatrixTimesColumn)
{
  owned<double> m = make<double>({{1, 2}, {3, 4}});
  owned_vec ones{vec_new(2)};
  // A vector of ones turns the products into plain sums: column sums {4, 6} from the left and row
  // sums {3, 7} from the right, so exchanged directions cannot pass.
  ones.get()[0] = ones.get()[1] = 1;
  EXPECT_TRUE(vec_is<double>(owned_vec{vec_mat_mul(ones.get(), m.get())}.get(), {4, 6}));
  EXPECT_TRUE(vec_is<double>(owned_vec{mat_vec_mul(m.get(), ones.get())}.get(), {3, 7}));
}

TEST(MatVecProduct, SumsInIncreasingIndexOrder)
{
  // (1e16 + 1) + 1 loses both ones; 1 + 1 first would keep them.
  owned<double> m = make<double>({{1e16, 1, 1}});
  owned_vec v{vec_new(3)};
  v.get()[0] = v.get()[1] = v.get()[2] = 1;
  // Doubles near 1e16 are 2 apart, so adding 1 lands halfway and rounds back to 1e16. Adding the
  // ones first would give 1e16 + 2.
  EXPECT_EQ(owned_vec{mat_vec_mul(m.get(), v.get())}.get()[0], 1e16);
  // The same terms stacked in a column check that the vector-matrix form adds its rows from the
  // top down.
  owned<double> c = make<double>({{1e16}, {1}, {1}});
  EXPECT_EQ(owned_vec{vec_mat_mul(v.get(), c.get())}.get()[0], 1e16);
}

TEST(MatVecProduct, IntProductsWrap)
{
  owned<int> im = make<int>({{65536, 65536}});
  owned_ivec iv{ivec_new(2)};
  // The first term, 65536 * 65536, wraps to 0, so the second term, 65536 * 1, is the whole sum.
  iv.get()[0] = 65536, iv.get()[1] = 1;
  EXPECT_TRUE(vec_is<int>(owned_ivec{imat_ivec_mul(im.get(), iv.get())}.get(), {65536}));
}

}  // namespace
