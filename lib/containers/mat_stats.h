/* Matrix sums, extrema and statistics.

   Every reduction uses the height and the width of row 0 and walks rows, then
   columns, in increasing order; only the normalisations change the matrix.
   Row and column arguments accept end. */
#ifndef ZX_CONTAINERS_MAT_STATS_H
#define ZX_CONTAINERS_MAT_STATS_H

#include "mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sum of all elements (imat wraps without a warning; cmat by cadd). */
double mat_sum(mat m);
int imat_sum(imat m);
cplx cmat_sum(cmat m);
/* Sum of row i by vec_sum, ivec_sum (with its overflow warnings) or cvec_sum. */
double mat_row_sum(mat m, int i);
int imat_row_sum(imat m, int i);
cplx cmat_row_sum(cmat m, int i);
/* New vector of length height holding every row sum, as the row_sum above. */
vec mat_rows_sum(mat m);
ivec imat_rows_sum(imat m);
cvec cmat_rows_sum(cmat m);
/* Sum of column j over the height (imat wraps without a warning). */
double mat_col_sum(mat m, int j);
int imat_col_sum(imat m, int j);
cplx cmat_col_sum(cmat m, int j);
/* New vector of length width holding every column sum. */
vec mat_cols_sum(mat m);
ivec imat_cols_sum(imat m);
cvec cmat_cols_sum(cmat m);
/* Sum of (k, k) for k below min(height, width). */
double mat_diag_sum(mat m);
int imat_diag_sum(imat m);
int bmat_diag_sum(bmat m);
cplx cmat_diag_sum(cmat m);

/* Sum divided by width x height (cmat: each part); IEEE for an empty matrix. */
double mat_mean(mat m);
double imat_mean(imat m);
cplx cmat_mean(cmat m);

/* Largest (smallest) element of rows r1..r2-1 and columns c1..c2-1, searched
   column by column; ties keep the first found, NaN is never chosen. Its
   position goes to *row and *col, which are left untouched when no element
   beats the start value (-inf, +inf, INT_MIN, INT_MAX), the value returned. */
double mat_max_index_submatrix(mat m, int r1, int r2, int c1, int c2, int *row, int *col);
double mat_min_index_submatrix(mat m, int r1, int r2, int c1, int c2, int *row, int *col);
int imat_max_index_submatrix(imat m, int r1, int r2, int c1, int c2, int *row, int *col);
int imat_min_index_submatrix(imat m, int r1, int r2, int c1, int c2, int *row, int *col);
/* The same over the whole matrix. */
double mat_max_index(mat m, int *row, int *col);
double mat_min_index(mat m, int *row, int *col);
int imat_max_index(imat m, int *row, int *col);
int imat_min_index(imat m, int *row, int *col);
double mat_max(mat m);
double mat_min(mat m);
int imat_max(imat m);
int imat_min(imat m);
/* The extreme of column j, its row to *row; of row i, its column to *col. */
double mat_max_col_index(mat m, int j, int *row);
double mat_min_col_index(mat m, int j, int *row);
int imat_max_col_index(imat m, int j, int *row);
int imat_min_col_index(imat m, int j, int *row);
double mat_max_row_index(mat m, int i, int *col);
double mat_min_row_index(mat m, int i, int *col);
int imat_max_row_index(imat m, int i, int *col);
int imat_min_row_index(imat m, int i, int *col);

/* Largest row sum of absolute values (-1 for height 0). */
double mat_norm_1(mat m);
/* Largest column sum of absolute values (-1 for width 0). */
double mat_norm_inf(mat m);
/* Unbiased variance of all elements by the one-pass sums: (Q - S*S/n) / (n - 1). */
double mat_variance(mat m);
/* In place: every element divided by mat_sum (m), a zero sum included. */
void mat_normalize(mat m);
/* In place: each column divided by its p-norm, a zero norm included. */
void mat_cols_normalize(mat m, double p);
/* In place: vec_normalize (row, p) on every row, so p = 1 divides by the
   signed sum and a zero divisor leaves the row as it is. */
void mat_rows_normalize(mat m, double p);
/* New height x height matrix of vec_cov (row i, row j): the covariances of the
   rows over their width, divided by the width. */
mat mat_cov(mat m);

#ifdef __cplusplus
}
#endif

#endif
