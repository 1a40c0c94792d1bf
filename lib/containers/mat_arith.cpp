// Matrix arithmetic and products: the public names over the templates of
// mat_arith_impl.hpp.
#include "containers/mat_arith.h"

#include <cmath>

#include "containers/mat_arith_impl.hpp"
#include "containers/vec_arith.h"

using namespace zx::detail;

extern "C" {

// Gives each matrix element type its plain C functions for arithmetic, element-wise functions and
// products, each a thin call that fixes the element type and the operation. In-place functions
// hand an operation object such as Add or Div to a shared walk over the rows, which writes results
// back into the same storage. Functions returning a matrix clone an operand or allocate the result
// first and then run the same walks on it. Single-row functions instead pass the row itself to the
// vector routines, because a row is an ordinary vector.
void mat_incr(mat m, double x) { mat_with_scalar(m, x, Add{}); }
void imat_incr(imat m, int x) { mat_with_scalar(m, x, Add{}); }
void cmat_incr(cmat m, cplx x) { mat_with_scalar(m, x, Add{}); }
void mat_decr(mat m, double x) { mat_with_scalar(m, x, Sub{}); }
void imat_decr(imat m, int x) { mat_with_scalar(m, x, Sub{}); }
void cmat_decr(cmat m, cplx x) { mat_with_scalar(m, x, Sub{}); }
void mat_mul_by(mat m, double x) { mat_with_scalar(m, x, Mul{}); }
void imat_mul_by(imat m, int x) { mat_with_scalar(m, x, Mul{}); }
void cmat_mul_by(cmat m, cplx x) { mat_with_scalar(m, x, Mul{}); }
void mat_div_by(mat m, double x) { mat_with_scalar(m, x, Div{}); }
void imat_div_by(imat m, int x) { mat_with_scalar(m, x, Div{}); }
void cmat_div_by(cmat m, cplx x) { mat_with_scalar(m, x, Div{}); }

// MatSet ignores the old element and returns x, so assignment can share the column walk with the
// arithmetic. The column index is resolved once, against the width of row 0, and then used in
// every row.
void mat_col_set(mat m, int j, double x) { mat_col_with_scalar(m, j, x, MatSet{}); }
void imat_col_set(imat m, int j, int x) { mat_col_with_scalar(m, j, x, MatSet{}); }
void mat_col_incr(mat m, int j, double x) { mat_col_with_scalar(m, j, x, Add{}); }
void imat_col_incr(imat m, int j, int x) { mat_col_with_scalar(m, j, x, Add{}); }
void mat_col_decr(mat m, int j, double x) { mat_col_with_scalar(m, j, x, Sub{}); }
void imat_col_decr(imat m, int j, int x) { mat_col_with_scalar(m, j, x, Sub{}); }
void mat_col_mul_by(mat m, int j, double x) { mat_col_with_scalar(m, j, x, Mul{}); }
void imat_col_mul_by(imat m, int j, int x) { mat_col_with_scalar(m, j, x, Mul{}); }
void mat_col_div_by(mat m, int j, double x) { mat_col_with_scalar(m, j, x, Div{}); }
void imat_col_div_by(imat m, int j, int x) { mat_col_with_scalar(m, j, x, Div{}); }

// row_of turns end into the last row and yields the stored row, not a copy, so the vector call
// changes the matrix directly.
void mat_row_incr(mat m, int i, double x) { vec_incr(row_of(m, i), x); }
void imat_row_incr(imat m, int i, int x) { ivec_incr(row_of(m, i), x); }
void mat_row_decr(mat m, int i, double x) { vec_decr(row_of(m, i), x); }
void imat_row_decr(imat m, int i, int x) { ivec_decr(row_of(m, i), x); }
void mat_row_mul_by(mat m, int i, double x) { vec_mul_by(row_of(m, i), x); }
void imat_row_mul_by(imat m, int i, int x) { ivec_mul_by(row_of(m, i), x); }
void mat_row_div_by(mat m, int i, double x) { vec_div_by(row_of(m, i), x); }
void imat_row_div_by(imat m, int i, int x) { ivec_div_by(row_of(m, i), x); }

// The shape of a drives the loops, and anything b has beyond it is ignored. Each element is read
// before it is written and no other position is consulted, so a and b may be the same matrix.
void mat_elem_add(mat a, mat b) { mat_with_matrix(a, b, Add{}); }
void imat_elem_add(imat a, imat b) { mat_with_matrix(a, b, Add{}); }
void cmat_elem_add(cmat a, cmat b) { mat_with_matrix(a, b, Add{}); }
void mat_elem_sub(mat a, mat b) { mat_with_matrix(a, b, Sub{}); }
void imat_elem_sub(imat a, imat b) { mat_with_matrix(a, b, Sub{}); }
void cmat_elem_sub(cmat a, cmat b) { mat_with_matrix(a, b, Sub{}); }
void mat_elem_mul(mat a, mat b) { mat_with_matrix(a, b, Mul{}); }
void imat_elem_mul(imat a, imat b) { mat_with_matrix(a, b, Mul{}); }
void cmat_elem_mul(cmat a, cmat b) { mat_with_matrix(a, b, Mul{}); }
void mat_elem_div(mat a, mat b) { mat_with_matrix(a, b, Div{}); }
void imat_elem_div(imat a, imat b) { mat_with_matrix(a, b, Div{}); }
void cmat_elem_div(cmat a, cmat b) { mat_with_matrix(a, b, Div{}); }
// Only sums and differences have this short form: mat_mul below is the matrix product, not
// mat_elem_mul.
void mat_add(mat a, mat b) { mat_elem_add(a, b); }
void imat_add(imat a, imat b) { imat_elem_add(a, b); }
void cmat_add(cmat a, cmat b) { cmat_elem_add(a, b); }
void mat_sub(mat a, mat b) { mat_elem_sub(a, b); }
void imat_sub(imat a, imat b) { imat_elem_sub(a, b); }
void cmat_sub(cmat a, cmat b) { cmat_elem_sub(a, b); }

void mat_elem_abs(mat m) { mat_map(m, [](double e) { return std::fabs(e); }); }
void mat_elem_sqr(mat m) { mat_map(m, [](double e) { return e * e; }); }
// elem_mul keeps overflow defined as wrapping, where a plain int e * e would be undefined: 46341
// squared is 2147488281 and becomes -2147479015.
void imat_elem_sqr(imat m) { mat_map(m, [](int e) { return elem_mul(e, e); }); }
void mat_elem_sqrt(mat m) { mat_map(m, [](double e) { return std::sqrt(e); }); }
void mat_elem_exp(mat m) { mat_map(m, [](double e) { return std::exp(e); }); }
// With p = 0 every element becomes 1, even a NaN; a negative finite element with a finite
// non-integer p becomes NaN.
void mat_elem_pow(mat m, double p) { mat_map(m, [p](double e) { return std::pow(e, p); }); }

mat mat_new_add(mat a, mat b) { return mat_new_with_matrix(a, b, Add{}); }
mat mat_new_sub(mat a, mat b) { return mat_new_with_matrix(a, b, Sub{}); }
imat imat_new_add(imat a, imat b) { return mat_new_with_matrix(a, b, Add{}); }
imat imat_new_sub(imat a, imat b) { return mat_new_with_matrix(a, b, Sub{}); }
cmat cmat_new_add(cmat a, cmat b) { return mat_new_with_matrix(a, b, Add{}); }
cmat cmat_new_sub(cmat a, cmat b) { return mat_new_with_matrix(a, b, Sub{}); }

// Row i of c is cleared just before its terms are added, so a destination shared with an operand
// would lose input still to be read. For a = {1 2; 3 4} and b = {5 6; 7 8}, row 0 of c goes from
// {0 0} to {5 6} and then, adding 2 * {7 8}, to {19 22}.
void mat_mul(mat c, mat a, mat b) { mul_into<false>(c, a, b); }
void imat_mul(imat c, imat a, imat b) { mul_into<false>(c, a, b); }
// c needs width(a) rows and width(b) columns: a 3 x 2 matrix a and a 3 x 4 matrix b give a 2 x 4
// result.
void mat_mul_transpose_left(mat c, mat a, mat b) { mul_into<true>(c, a, b); }
// Works on a temporary transposed copy of b, so the call needs extra memory the size of b. c is
// height(a) x height(b) here, and width(a) x height(b) in the leftright form.
void mat_mul_transpose_right(mat c, mat a, mat b) { mul_transposed_right_into<false>(c, a, b); }
void mat_mul_transpose_leftright(mat c, mat a, mat b) { mul_transposed_right_into<true>(c, a, b); }
mat mat_new_mul(mat a, mat b) { return new_mul(a, b); }
imat imat_new_mul(imat a, imat b) { return new_mul(a, b); }
cmat cmat_new_mul(cmat a, cmat b) { return new_mul(a, b); }

// The explicit template argument is the type in which terms are summed and returned; the operand
// types are deduced. An int operand paired with a double one is therefore widened before
// multiplying. v must hold at least as many elements as row 0.
vec mat_vec_mul(mat m, vec v) { return zx::detail::matrix_times_column<double>(m, v); }
vec mat_ivec_mul(mat m, ivec v) { return zx::detail::matrix_times_column<double>(m, v); }
vec imat_vec_mul(imat m, vec v) { return zx::detail::matrix_times_column<double>(m, v); }
ivec imat_ivec_mul(imat m, ivec v) { return zx::detail::matrix_times_column<int>(m, v); }
ivec imat_bvec_mul(imat m, bvec v) { return zx::detail::matrix_times_column<int>(m, v); }
cvec cmat_vec_mul(cmat m, vec v) { return zx::detail::matrix_times_column<cplx>(m, v); }
cvec cmat_cvec_mul(cmat m, cvec v) { return zx::detail::matrix_times_column<cplx>(m, v); }
// Adds v[i] times row i to a zeroed result: v = {1 2} and m = {3 4; 5 6} give {3 4}, then {13 16}.
vec vec_mat_mul(vec v, mat m) { return zx::detail::row_times_matrix(v, m); }
ivec ivec_imat_mul(ivec v, imat m) { return zx::detail::row_times_matrix(v, m); }


// Rows are visited from 0 upwards and the same pointer a reaches every call, so f can carry state
// from one row to the next.
void mat_apply_function(mat m, zx_function_t f, void *a) { each_row(m, [=](vec r) { vec_apply_function(r, f, a); }); }
mat mat_new_apply_function(mat m, zx_function_t f, void *a) { return new_each_row(m, [=](vec r) { vec_apply_function(r, f, a); }); }
void imat_apply_function(imat m, int (*g)(int, void *), void *a) { each_row(m, [=](ivec r) { ivec_apply_function(r, g, a); }); }
imat imat_new_apply_function(imat m, int (*g)(int, void *), void *a) { return new_each_row(m, [=](ivec r) { ivec_apply_function(r, g, a); }); }

}  // extern "C"
