// Matrix sums, extrema and statistics: the public names over the templates of
// mat_stats_impl.hpp.
#include "containers/mat_stats.h"

#include <type_traits>

#include "containers/mat_arith.h"
#include "containers/mat_stats_impl.hpp"
#include "containers/vec_stats.h"

using namespace zx::detail;

namespace {

// width x height as a double, so that a large matrix does not overflow int.
double elem_count(const void *m)
{
  // A matrix is a vector of row pointers, so the list's length is the height and row 0's length
  // the width. The untyped view lets one function serve every element type, and row 0 must exist
  // even at height 0.
  const void *const *rows = static_cast<const void *const *>(m);
  // Each factor is converted before multiplying: 50000 x 50000 is 2500000000, beyond the range of
  // int.
  return static_cast<double>(length_of(rows)) * static_cast<double>(length_of(rows[0]));
}

// The total divided by the element count; a complex total part by part. The
// int total wraps as imat_sum does before it is converted.
template <class T> auto mean_of(T **m)
{
  const auto s = mat_total(m);
  const double n = elem_count(m);
  // The choice is made at compile time because a cplx total has no conversion to double, so the
  // other branch must not be instantiated for it.
  if constexpr (std::is_same_v<T, cplx>) return zx_cplx(s.re / n, s.im / n);
  else return static_cast<double>(s) / n;
}

}  // namespace

extern "C" {

double mat_sum(mat m) { return mat_total(m); }
int imat_sum(imat m) { return mat_total(m); }
cplx cmat_sum(cmat m) { return mat_total(m); }
double mat_row_sum(mat m, int i) { return vec_sum(row_of(m, i)); }
int imat_row_sum(imat m, int i) { return ivec_sum(row_of(m, i)); }
cplx cmat_row_sum(cmat m, int i) { return cvec_sum(row_of(m, i)); }
// The summing function is passed in, so each entry comes from the same routine as the single-row
// sum, including the warnings ivec_sum gives.
vec mat_rows_sum(mat m) { return mat_rows_total(m, vec_sum); }
ivec imat_rows_sum(imat m) { return mat_rows_total(m, ivec_sum); }
cvec cmat_rows_sum(cmat m) { return mat_rows_total(m, cvec_sum); }
double mat_col_sum(mat m, int j) { return mat_col_total(m, j); }
int imat_col_sum(imat m, int j) { return mat_col_total(m, j); }
cplx cmat_col_sum(cmat m, int j) { return mat_col_total(m, j); }
vec mat_cols_sum(mat m) { return mat_cols_total(m); }
ivec imat_cols_sum(imat m) { return mat_cols_total(m); }
cvec cmat_cols_sum(cmat m) { return mat_cols_total(m); }
// The sum's type is named explicitly because it may differ from the element type, as for bmat,
// whose diagonal is totalled as int.
double mat_diag_sum(mat m) { return mat_diag_total<double>(m); }
int imat_diag_sum(imat m) { return mat_diag_total<int>(m); }
int bmat_diag_sum(bmat m) { return mat_diag_total<int>(m); }
cplx cmat_diag_sum(cmat m) { return mat_diag_total<cplx>(m); }

double mat_mean(mat m) { return mean_of(m); }
double imat_mean(imat m) { return mean_of(m); }
cplx cmat_mean(cmat m) { return mean_of(m); }

// The flag selects the maximum (true) or minimum (false). Both row bounds come before the column
// bounds, and the upper ones are exclusive: r1 = 1, r2 = 3 covers rows 1 and 2. Because columns
// are searched first, the maximum of {1 9; 9 0} is reported at row 1, column 0, not at row 0,
// column 1.
double mat_max_index_submatrix(mat m, int r1, int r2, int c1, int c2, int *row, int *col) { return mat_extreme_between<true>(m, r1, r2, c1, c2, row, col); }
double mat_min_index_submatrix(mat m, int r1, int r2, int c1, int c2, int *row, int *col) { return mat_extreme_between<false>(m, r1, r2, c1, c2, row, col); }
int imat_max_index_submatrix(imat m, int r1, int r2, int c1, int c2, int *row, int *col) { return mat_extreme_between<true>(m, r1, r2, c1, c2, row, col); }
int imat_min_index_submatrix(imat m, int r1, int r2, int c1, int c2, int *row, int *col) { return mat_extreme_between<false>(m, r1, r2, c1, c2, row, col); }
double mat_max_index(mat m, int *row, int *col) { return mat_extreme_all<true>(m, row, col); }
double mat_min_index(mat m, int *row, int *col) { return mat_extreme_all<false>(m, row, col); }
int imat_max_index(imat m, int *row, int *col) { return mat_extreme_all<true>(m, row, col); }
int imat_min_index(imat m, int *row, int *col) { return mat_extreme_all<false>(m, row, col); }
// Null stands for a position nobody wants, so the search templates must keep accepting it for both
// pointers.
double mat_max(mat m) { return mat_extreme_all<true>(m, nullptr, nullptr); }
double mat_min(mat m) { return mat_extreme_all<false>(m, nullptr, nullptr); }
int imat_max(imat m) { return mat_extreme_all<true>(m, nullptr, nullptr); }
int imat_min(imat m) { return mat_extreme_all<false>(m, nullptr, nullptr); }
double mat_max_col_index(mat m, int j, int *row) { return mat_extreme_in_col<true>(m, j, row); }
double mat_min_col_index(mat m, int j, int *row) { return mat_extreme_in_col<false>(m, j, row); }
int imat_max_col_index(imat m, int j, int *row) { return mat_extreme_in_col<true>(m, j, row); }
int imat_min_col_index(imat m, int j, int *row) { return mat_extreme_in_col<false>(m, j, row); }
double mat_max_row_index(mat m, int i, int *col) { return mat_extreme_in_row<true>(m, i, col); }
double mat_min_row_index(mat m, int i, int *col) { return mat_extreme_in_row<false>(m, i, col); }
int imat_max_row_index(imat m, int i, int *col) { return mat_extreme_in_row<true>(m, i, col); }
int imat_min_row_index(imat m, int i, int *col) { return mat_extreme_in_row<false>(m, i, col); }

// This one takes rows and mat_norm_inf takes columns: {1 -2; 3 4} gives 7 here, from row 1, and 6
// there, from column 1.
double mat_norm_1(mat m) { return mat_row_abs_norm(m); }
double mat_norm_inf(mat m) { return mat_col_abs_norm(m); }
double mat_variance(mat m) { return mat_variance_of(m); }
// The sum is complete before the first element changes, so all elements share one divisor: {1 3}
// becomes {0.25 0.75}.
void mat_normalize(mat m) { mat_div_by(m, mat_sum(m)); }
void mat_cols_normalize(mat m, double p) { mat_cols_normalize_by_norm(m, p); }
// Each r is the stored row, so vec_normalize changes the matrix itself. Rows and columns differ at
// p = 1 when signs are mixed: a row {3 -1} is divided by its sum 2 and becomes {1.5 -0.5}, while a
// column with those values is divided by its norm 4 and becomes {0.75 -0.25}.
void mat_rows_normalize(mat m, double p) { each_row(m, [p](vec r) { vec_normalize(r, p); }); }
// Rows are the variables and columns the observations, so a 3 x 100 matrix gives a 3 x 3 result
// that the caller deletes.
mat mat_cov(mat m) { return mat_cov_of(m); }

}  // extern "C"
