// Matrix sums, extrema and statistics through the public names: the column by
// column search with its tie and NaN rules, sums in element order, the norms,
// variance and normalisations with worked values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "mat_checks.hpp"
#include "zx_test.hpp"

namespace {

using namespace mat_checks;

// ---- extrema ---------------------------------------------------------------

template <class T> struct Ext;
// Gives the typed tests one set of names for the double functions; the members are function
// pointers, so E::max(...) calls the public function itself. Ext has no general definition, so a
// type added to ExtTypes needs its own specialisation with every member the tests use.
template <> struct Ext<double> {
  static constexpr auto max_sub = mat_max_index_submatrix;
  static constexpr auto min_sub = mat_min_index_submatrix;
  static constexpr auto max_index = mat_max_index;
  static constexpr auto min_index = mat_min_index;
  static constexpr auto max = mat_max;
  static constexpr auto min = mat_min;
  static constexpr auto max_col = mat_max_col_index;
  static constexpr auto min_col = mat_min_col_index;
  static constexpr auto max_row = mat_max_row_index;
  static constexpr auto min_row = mat_min_row_index;
  // The results of a search that chooses nothing: a maximum starts from lo and a minimum from hi.
  static constexpr double lo = -INFINITY, hi = INFINITY;
};
template <> struct Ext<int> {
  static constexpr auto max_sub = imat_max_index_submatrix;
  static constexpr auto min_sub = imat_min_index_submatrix;
  static constexpr auto max_index = imat_max_index;
  static constexpr auto min_index = imat_min_index;
  static constexpr auto max = imat_max;
  static constexpr auto min = imat_min;
  static constexpr auto max_col = imat_max_col_index;
  static constexpr auto min_col = imat_min_col_index;
  static constexpr auto max_row = imat_max_row_index;
  static constexpr auto min_row = imat_min_row_index;
  // For int the start values are the ends of the range, so a real element can equal them.
  static constexpr int lo = INT_MIN, hi = INT_MAX;
};

template <class T> class MatExtrema : public ::testing::Test {};
using ExtTypes = ::testing::Types<double, int>;
// Each typed test runs for double and for int, so its literals must fit both; the NaN and signed
// zero cases are therefore plain tests on double.
TYPED_TEST_SUITE(MatExtrema, ExtTypes);

TYPED_TEST(MatExtrema, WholeMatrixSearchesColumnByColumnAndKeepsTheFirst)
{
  using T = TypeParam;
  using E = Ext<T>;
  // 5 at (0, 1) and (1, 0): column 0 is searched first, so (1, 0) wins.
  owned<T> m = make<T>({{1, 5}, {5, 2}});
  // -1 is no valid index, so an output that is not written fails the checks below.
  int r = -1, c = -1;
  EXPECT_EQ(E::max_index(m.get(), &r, &c), 5);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(E::max(m.get()), 5);
  // Minimum ties: 0 at (2, 0) and (0, 1) and (1, 1); the lowest column, then the lowest row.
  owned<T> n = make<T>({{3, 0}, {4, 0}, {0, 9}});
  // Column 0 gives 3, then 4 (not less), then 0 in row 2; the zeros of column 1 are only equal and
  // do not replace it.
  EXPECT_EQ(E::min_index(n.get(), &r, &c), 0);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(E::min(n.get()), 0);
  EXPECT_EQ(E::max_index(n.get(), &r, &c), 9);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(c, 1);
}

TYPED_TEST(MatExtrema, RectangleExcludesBothLimits)
{
  using T = TypeParam;
  using E = Ext<T>;
  owned<T> m = make<T>({{90, 1, 2, 80}, {3, 4, 5, 6}, {70, 7, 8, 60}});
  int r = -1, c = -1;
  // The bounds go r1, r2, c1, c2 with r2 and c2 excluded: rows 0 to 1 and columns 1 to 2 hold 1,
  // 2, 4 and 5. The large values in the corners would show up if a limit were included.
  EXPECT_EQ(E::max_sub(m.get(), 0, 2, 1, 3, &r, &c), 5);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 2);
  // The position is given in the whole matrix, not relative to the rectangle: 3 is in its first
  // row, yet r is 1.
  EXPECT_EQ(E::min_sub(m.get(), 1, 3, 0, 4, &r, &c), 3);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 0);
  // end stands for the last row (2) and column (3), still excluded as limits.
  EXPECT_EQ(E::max_sub(m.get(), 0, end, 0, end, &r, &c), 90);
  EXPECT_EQ(E::min_sub(m.get(), 0, end, 1, end, &r, &c), 1);
  // With end excluded only row 1, columns 1 and 2 remain, that is 4 and 5.
  EXPECT_EQ(E::max_sub(m.get(), 1, end, 1, end, &r, &c), 5);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 2);
  // An empty rectangle gives the start value and leaves the outputs alone.
  r = c = 42;
  EXPECT_EQ(E::max_sub(m.get(), 1, 1, 0, 4, &r, &c), E::lo);
  EXPECT_EQ(E::min_sub(m.get(), 0, 3, 2, 2, &r, &c), E::hi);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(c, 42);
}

TYPED_TEST(MatExtrema, StartValuesAreNeverChosen)
{
  using T = TypeParam;
  using E = Ext<T>;
  owned<T> lo = make<T>({{E::lo, E::lo}}), hi = make<T>({{E::hi}});
  int r = 7, c = 7;
  // An element equal to the start value is not strictly better, so r and c stay 7 although the
  // returned value does occur in the matrix. The value alone does not tell whether anything was
  // chosen.
  EXPECT_EQ(E::max_index(lo.get(), &r, &c), E::lo);
  EXPECT_EQ(E::min_index(hi.get(), &r, &c), E::hi);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(c, 7);
  owned<T> empty = make<T>({}, 0);
  EXPECT_EQ(E::max(empty.get()), E::lo);
  EXPECT_EQ(E::min(empty.get()), E::hi);
}

TYPED_TEST(MatExtrema, OneColumnOrOneRow)
{
  using T = TypeParam;
  using E = Ext<T>;
  owned<T> m = make<T>({{1, 5}, {3, 2}});
  int r = -1, c = -1;
  // The column searches take a column and write a row; the row searches take a row and write a
  // column. Column 1 holds 5 and 2, so the maximum is in row 0.
  EXPECT_EQ(E::max_col(m.get(), 1, &r), 5);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(E::min_row(m.get(), 1, &c), 2);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(E::min_col(m.get(), end, &r), 2);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(E::max_row(m.get(), end, &c), 3);
  EXPECT_EQ(c, 0);
  owned<T> ties = make<T>({{4, 4}, {4, 4}});
  EXPECT_EQ(E::max_row(ties.get(), 1, &c), 4);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(E::min_col(ties.get(), 1, &r), 4);
  EXPECT_EQ(r, 0);
}

TEST(MatExtremaNaN, NaNIsNeverChosen)
{
  owned<double> m = make<double>({{NAN, -1}, {NAN, NAN}});
  int r = -1, c = -1;
  // Comparisons with NaN are false, so NaN neither replaces the best value nor blocks a later one:
  // -1 still beats the -INFINITY start.
  EXPECT_EQ(mat_max_index(m.get(), &r, &c), -1);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(mat_min(m.get()), -1);
  owned<double> all = make<double>({{NAN}});
  // With nothing but NaN the start value comes back, not NaN.
  EXPECT_EQ(mat_max(all.get()), -INFINITY);
  EXPECT_EQ(mat_min(all.get()), INFINITY);
}

TEST(MatExtremaSignedZero, EqualZerosKeepTheFirstInColumnOrder)
{
  // -0.0 at (1, 0) is found before 0.0 at (0, 1), which does not beat it.
  owned<double> m = make<double>({{-1, 0.0}, {-0.0, -1}});
  int r = -1, c = -1;
  const double x = mat_max_index(m.get(), &r, &c);
  // EXPECT_EQ treats -0.0 and 0.0 as equal, so only the sign bit shows which one was kept.
  EXPECT_TRUE(std::signbit(x));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 0);
  owned<double> n = make<double>({{1, -0.0}, {0.0, 1}});
  EXPECT_FALSE(std::signbit(mat_min_index(n.get(), &r, &c)));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 0);
}

// The documented search, literally: columns outside, rows inside, strictly better only.
template <bool Max> double column_search(const Rows<double> &m, int r1, int r2, int c1, int c2, int &row, int &col)
{
  // The strict comparison below carries all the rules at once: ties keep the first, NaN loses, and
  // row and col are written only on an improvement, so the caller's values survive an empty
  // rectangle.
  double best = Max ? -INFINITY : INFINITY;
  for (int j = c1; j < c2; j++)
    for (int i = r1; i < r2; i++)
      if (Max ? m[i][j] > best : m[i][j] < best) best = m[i][j], row = i, col = j;
  return best;
}

TEST(MatExtremaTies, RectanglesAgreeWithTheColumnByColumnSearch)
{
  // Few distinct values, so that ties, signed zeros, NaN and infinities abound.
  const double pool[] = {-1, -0.0, 0.0, 1, NAN, INFINITY, -INFINITY, 1, -1, 0.0};
  // A fixed seed makes every run build the same matrices, so a reported trial number can be
  // reproduced.
  unsigned state = 12345;
  // Unsigned arithmetic wraps by definition. Dividing by 65536 drops the low bits, which repeat
  // quickly in such a generator; the result lies in 0 to n - 1.
  auto next = [&](unsigned n) { return (state = state * 1103515245u + 12345u) / 65536u % n; };
  for (int trial = 0; trial < 300; trial++) {
    const int h = 1 + next(6), w = 1 + next(6);
    Rows<double> rows(h, std::vector<double>(w));
    for (auto &r : rows)
      for (double &e : r) e = pool[next(10)];
    owned<double> m = make<double>(rows);
    // r2 ranges from r1 to h inclusive: for h = 3 and r1 = 1, next(3) adds 0 to 2. Equal bounds,
    // hence empty rectangles, are part of the trials.
    const int r1 = next(h), r2 = r1 + next(h - r1 + 1), c1 = next(w), c2 = c1 + next(w - c1 + 1);
    // Both searches start from the same impossible index, so when nothing is chosen the function
    // must leave its outputs untouched to agree.
    int wr = -7, wc = -7, gr = -7, gc = -7;
    double want = column_search<true>(rows, r1, r2, c1, c2, wr, wc);
    double got = mat_max_index_submatrix(m.get(), r1, r2, c1, c2, &gr, &gc);
    EXPECT_TRUE(same_bits(got, want) && gr == wr && gc == wc) << "max, trial " << trial;
    // Reset, or positions left by the maximum search would hide a minimum search that writes
    // nothing.
    wr = wc = gr = gc = -7;
    want = column_search<false>(rows, r1, r2, c1, c2, wr, wc);
    got = mat_min_index_submatrix(m.get(), r1, r2, c1, c2, &gr, &gc);
    EXPECT_TRUE(same_bits(got, want) && gr == wr && gc == wc) << "min, trial " << trial;
  }
}

TEST(MatExtremaEmpty, ZeroByZeroGivesTheStartValues)
{
  owned<double> m = adopt(mat_new_void());
  owned<int> im = adopt(imat_new_void());
  EXPECT_EQ(mat_max(m.get()), -INFINITY);
  EXPECT_EQ(imat_min(im.get()), 2147483647);
}

// ---- sums and means --------------------------------------------------------

TEST(MatSums, TotalsColumnsAndDiagonals)
{
  owned<double> m = make<double>({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(mat_sum(m.get()), 21);
  EXPECT_EQ(mat_col_sum(m.get(), 1), 7);
  EXPECT_EQ(mat_col_sum(m.get(), end), 9);
  // The temporary owner lives until the end of the full expression, so the pointer stays valid
  // while vec_is reads it.
  EXPECT_TRUE(vec_is<double>(owned_vec{mat_cols_sum(m.get())}.get(), {5, 7, 9}));
  // The diagonal ends at the shorter side: 1 + 5, without anything from column 2.
  EXPECT_EQ(mat_diag_sum(m.get()), 6);
  EXPECT_EQ(mat_mean(m.get()), 3.5);

  owned<int> im = make<int>({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(imat_sum(im.get()), 21);
  EXPECT_EQ(imat_col_sum(im.get(), 0), 5);
  EXPECT_TRUE(vec_is<int>(owned_ivec{imat_cols_sum(im.get())}.get(), {5, 7, 9}));
  EXPECT_EQ(imat_diag_sum(im.get()), 6);
  // 21 / 6 must not be cut to 3 by integer division.
  EXPECT_EQ(imat_mean(im.get()), 3.5);

  owned<byte> bm = make<byte>({{200, 1}, {0, 200}});
  // 200 + 200 does not fit in a byte, so the sum has to be formed in a wider type.
  EXPECT_EQ(bmat_diag_sum(bm.get()), 400);

  owned<cplx> cm = make<cplx>({{zx_cplx(1, 1), zx_cplx(0, 0)}, {zx_cplx(0, 0), zx_cplx(2, 0)}});
  EXPECT_TRUE(same_bits(cmat_diag_sum(cm.get()), zx_cplx(3, 1)));
  EXPECT_TRUE(same_bits(cmat_sum(cm.get()), zx_cplx(3, 1)));
  EXPECT_TRUE(same_bits(cmat_col_sum(cm.get(), 1), zx_cplx(2, 0)));
  EXPECT_TRUE(vec_is<cplx>(owned_cvec{cmat_cols_sum(cm.get())}.get(), {zx_cplx(1, 1), zx_cplx(2, 0)}));
  EXPECT_TRUE(same_bits(cmat_mean(cm.get()), zx_cplx(0.75, 0.25)));
}

TEST(MatSums, RowSumsThroughTheVectorSums)
{
  owned<double> m = make<double>({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(mat_row_sum(m.get(), 0), 6);
  EXPECT_EQ(mat_row_sum(m.get(), end), 15);
  EXPECT_TRUE(vec_is<double>(owned_vec{mat_rows_sum(m.get())}.get(), {6, 15}));
  owned<cplx> cm = make<cplx>({{zx_cplx(1, 1), zx_cplx(2, -3)}});
  EXPECT_TRUE(same_bits(cmat_row_sum(cm.get(), 0), zx_cplx(3, -2)));
  EXPECT_TRUE(vec_is<cplx>(owned_cvec{cmat_rows_sum(cm.get())}.get(), {zx_cplx(3, -2)}));
}

TEST(MatSums, IntRowSumsWarnOnOverflowAndGoOn)
{
  owned<int> im = make<int>({{INT_MAX, 1}, {1, 2}});
  const std::string w = "## ZX Warning : io.cpp:80 ##  overflow in ivec_sum\n";
  // INT_MAX + 1 wraps to INT_MIN, and the wrapped value is still returned after the warning.
  std::string err = capture_stderr([&] { EXPECT_EQ(imat_row_sum(im.get(), 0), INT_MIN); });
  EXPECT_EQ(err, w);
  // Only row 0 overflows, so there is exactly one warning, and row 1 is still summed to 3.
  err = capture_stderr([&] { EXPECT_TRUE(vec_is<int>(owned_ivec{imat_rows_sum(im.get())}.get(), {INT_MIN, 3})); });
  EXPECT_EQ(err, w);
  err = capture_stderr([&] { EXPECT_EQ(imat_row_sum(im.get(), 1), 3); });
  EXPECT_EQ(err, "");
}

TEST(MatSums, IntSumsWrapWithoutWarnings)
{
  owned<int> im = make<int>({{INT_MAX, 1}, {INT_MAX, 1}});
  std::string err = capture_stderr([&] {
    // Modulo 2^32 the total 2 * (INT_MAX + 1) is 0 and column 0, 2 * INT_MAX, is -2. Unlike the
    // row sums, these print nothing.
    EXPECT_EQ(imat_sum(im.get()), 0);
    EXPECT_EQ(imat_col_sum(im.get(), 0), -2);
    EXPECT_TRUE(vec_is<int>(owned_ivec{imat_cols_sum(im.get())}.get(), {-2, 2}));
  });
  EXPECT_EQ(err, "");
}

TEST(MatSums, RowMajorOrderWithoutReassociation)
{
  // Row by row: ((1e16 + 1) + 1) + -1e16 is 0; any other order differs.
  owned<double> m = make<double>({{1e16, 1}, {1, -1e16}});
  // Doubles near 1e16 are 2 apart, so each added 1 is rounded away; adding the two ones together
  // first would give 2.
  EXPECT_EQ(mat_sum(m.get()), 0);
  // Columns accumulate down the rows: 1e16 + 1 then + 1 again in column 1.
  owned<double> c = make<double>({{1e16, 1e16}, {1, 1}, {1, 1}});
  EXPECT_TRUE(vec_is<double>(owned_vec{mat_cols_sum(c.get())}.get(), {1e16, 1e16}));
  EXPECT_EQ(mat_col_sum(c.get(), 0), 1e16);
}

TEST(MatSums, EmptyMatricesGiveZeroSumsAndIEEEMeans)
{
  owned<double> m = adopt(mat_new(0, 3));
  EXPECT_EQ(mat_sum(m.get()), 0);
  EXPECT_TRUE(std::isnan(mat_mean(m.get())));
  // A matrix without rows keeps its width, so there are still three column sums; the mean above is
  // 0 / 0.
  EXPECT_TRUE(vec_is<double>(owned_vec{mat_cols_sum(m.get())}.get(), {0, 0, 0}));
  EXPECT_EQ(mat_diag_sum(m.get()), 0);
}

// ---- norms, variance, normalisation ----------------------------------------

TEST(MatNorms, RowSumsForNorm1AndColumnSumsForNormInf)
{
  owned<double> m = make<double>({{1, -2}, {3, 4}});
  // Largest sum of absolute values over the rows: 3 and 7. The next line takes the columns: 4 and
  // 6.
  EXPECT_EQ(mat_norm_1(m.get()), 7);
  EXPECT_EQ(mat_norm_inf(m.get()), 6);
  owned<double> tall = make<double>({{-5}, {1}});
  EXPECT_EQ(mat_norm_1(tall.get()), 5);
  EXPECT_EQ(mat_norm_inf(tall.get()), 6);
  owned<double> no_rows = adopt(mat_new(0, 2)), no_cols = adopt(mat_new(2, 0));
  // -1 marks a maximum over no sums at all. The 0 x 2 matrix has no rows but two empty columns, so
  // its mat_norm_inf is 0 instead; the 2 x 0 matrix is the mirror case.
  EXPECT_EQ(mat_norm_1(no_rows.get()), -1);
  EXPECT_EQ(mat_norm_inf(no_cols.get()), -1);
  EXPECT_EQ(mat_norm_inf(no_rows.get()), 0);
  EXPECT_EQ(mat_norm_1(no_cols.get()), 0);
}

TEST(MatVariance, OnePassFormulaOverAllElements)
{
  owned<double> m = make<double>({{1, 2}, {3, 4}});
  // The squares add up to 30 and the elements to 10, giving (30 - 25) / 3; the divisor is n - 1.
  EXPECT_EQ(mat_variance(m.get()), (30.0 - 10.0 * 10.0 / 4) / 3);
  // With a large offset the one-pass formula differs from the two-pass value 5/3.
  const double x[4] = {1e9, 1e9 + 1, 1e9 + 2, 1e9 + 3};
  owned<double> big = make<double>({{x[0], x[1]}, {x[2], x[3]}});
  double s = 0, q = 0;
  for (double e : x) s += e, q += e * e;
  const double one_pass = (q - s * s / 4) / 3;
  // Guards the data: if rounding made both formulas agree, the next check could not tell them
  // apart.
  ASSERT_NE(one_pass, 5.0 / 3.0);
  EXPECT_EQ(mat_variance(big.get()), one_pass);
  owned<double> one = make<double>({{5}});
  // One element gives (25 - 25) / 0, which is NaN.
  EXPECT_TRUE(std::isnan(mat_variance(one.get())));
}

TEST(MatNormalize, DividesByTheSumEvenWhenItIsZero)
{
  owned<double> m = make<double>({{1, 3}, {2, 4}});
  mat_normalize(m.get());
  // The comparison is bit for bit, so the elements must be divided by 10: multiplying 3 by 0.1
  // gives a double other than 0.3.
  EXPECT_TRUE(mat_is<double>(m.get(), {{0.1, 0.3}, {0.2, 0.4}}));
  owned<double> z = make<double>({{1, -1}});
  mat_normalize(z.get());
  EXPECT_EQ(z.get()[0][0], INFINITY);
  EXPECT_EQ(z.get()[0][1], -INFINITY);
}

TEST(MatColsNormalize, EachColumnByItsPNorm)
{
  owned<double> m = make<double>({{1, 2}, {3, -2}});
  mat_cols_normalize(m.get(), 1);
  // Absolute values are summed, so both columns have norm 4; the signed sum of column 1 would be
  // 0.
  EXPECT_TRUE(mat_is<double>(m.get(), {{0.25, 0.5}, {0.75, -0.5}}));
  owned<double> e = make<double>({{3, 0}, {-4, 0}});
  mat_cols_normalize(e.get(), 2);
  EXPECT_EQ(e.get()[0][0], 3.0 / std::pow(25.0, 0.5));
  EXPECT_EQ(e.get()[1][0], -4.0 / std::pow(25.0, 0.5));
  // A zero norm is not treated specially: 0 / 0.
  EXPECT_TRUE(std::isnan(e.get()[0][1]));
}

TEST(MatRowsNormalize, EachRowThroughVecNormalize)
{
  owned<double> m = make<double>({{1, 3}, {1, -1}, {3, -4}});
  // Row 2 sums to -1, so dividing by it flips the signs to -3 and 4.
  mat_rows_normalize(m.get(), 1);
  // p = 1 divides by the signed sum; a zero sum leaves the row unchanged.
  EXPECT_TRUE(mat_is<double>(m.get(), {{0.25, 0.75}, {1, -1}, {-3, 4}}));
  owned<double> e = make<double>({{3, -4}, {0, 0}});
  mat_rows_normalize(e.get(), 2);
  // The norm of row 0 is 5. The zero row stays as it is, whereas mat_cols_normalize turns a zero
  // column into NaN.
  EXPECT_TRUE(mat_is<double>(e.get(), {{0.6, -0.8}, {0, 0}}));
}

TEST(MatCov, CovariancesOfEveryPairOfRows)
{
  owned<double> m = make<double>({{1, 2, 3}, {2, 4, 6}});
  owned<double> c = adopt(mat_cov(m.get()));
  // The deviations are -1, 0, 1 and -2, 0, 2, so the products sum to 2, 4 and 8. The divisor is n
  // = 3, not n - 1 as in mat_variance.
  EXPECT_TRUE(mat_is<double>(c.get(), {{2.0 / 3, 4.0 / 3}, {4.0 / 3, 8.0 / 3}}));
  // The sum is scaled by the reciprocal of n, which differs from a division
  // in the last bit here (5 / 3).
  owned<double> r = make<double>({{-1, 0, 1}, {-2.5, 0, 2.5}, {7, 7, 7}});
  owned<double> k = adopt(mat_cov(r.get()));
  ASSERT_NE(5.0 * (1.0 / 3), 5.0 / 3);
  EXPECT_EQ(height(k.get()), 3);
  EXPECT_EQ(width(k.get()), 3);
  // 5 is (-1)(-2.5) + 0 + (1)(2.5). The constant row 2 has zero deviations, so its entries checked
  // below are 0.
  EXPECT_EQ(k.get()[0][1], 5.0 * (1.0 / 3));
  EXPECT_EQ(k.get()[1][0], 5.0 * (1.0 / 3));
  EXPECT_EQ(k.get()[2][2], 0);
  EXPECT_EQ(k.get()[0][2], 0);
}

}  // namespace
