/* Matrices of double (mat), int (imat), byte (bmat) and cplx (cmat).

   A matrix is a row list: a vector whose elements are row vectors, so element
   (i, j) is m[i][j]. The height is the row list's length and the width the
   length of row 0. Every slot up to the row capacity (at least 1) holds a row
   owned by the matrix; slots at or beyond the height are spares that keep their
   contents. Operations named with a leading underscore, and the row insertions,
   may move the row list and return its new address. A row or column argument
   whose comment below says so accepts end for the last row or column. */
#ifndef ZX_CONTAINERS_MAT_H
#define ZX_CONTAINERS_MAT_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef vec *mat;
typedef ivec *imat;
typedef bvec *bmat;
typedef cvec *cmat;

static inline int mat_height(const vec *m) { return Vec_header_of(m)->length; }
static inline int imat_height(const ivec *m) { return Vec_header_of(m)->length; }
static inline int bmat_height(const bvec *m) { return Vec_header_of(m)->length; }
static inline int cmat_height(const cvec *m) { return Vec_header_of(m)->length; }
static inline int mat_height_max(const vec *m) { return Vec_header_of(m)->length_max; }
static inline int imat_height_max(const ivec *m) { return Vec_header_of(m)->length_max; }
static inline int bmat_height_max(const bvec *m) { return Vec_header_of(m)->length_max; }
static inline int cmat_height_max(const cvec *m) { return Vec_header_of(m)->length_max; }
static inline int mat_width(const vec *m) { return Vec_header_of(m[0])->length; }
static inline int imat_width(const ivec *m) { return Vec_header_of(m[0])->length; }
static inline int bmat_width(const bvec *m) { return Vec_header_of(m[0])->length; }
static inline int cmat_width(const cvec *m) { return Vec_header_of(m[0])->length; }
static inline int mat_width_max(const vec *m) { return Vec_header_of(m[0])->length_max; }
static inline int imat_width_max(const ivec *m) { return Vec_header_of(m[0])->length_max; }
static inline int bmat_width_max(const bvec *m) { return Vec_header_of(m[0])->length_max; }
static inline int cmat_width_max(const cvec *m) { return Vec_header_of(m[0])->length_max; }
/* 1 when the height or the width is 0. */
static inline int mat_is_void(const vec *m) { return mat_height(m) == 0 || mat_width(m) == 0; }
static inline int imat_is_void(const ivec *m) { return imat_height(m) == 0 || imat_width(m) == 0; }
static inline int bmat_is_void(const bvec *m) { return bmat_height(m) == 0 || bmat_width(m) == 0; }
static inline int cmat_is_void(const cvec *m) { return cmat_height(m) == 0 || cmat_width(m) == 0; }

/* Generic creation through the element size: h rows in use, hmax slots (at
   least h and at least 1), each a row of length w and capacity wmax (at least
   w); elements uninitialised. */
void *__Mat_new_alloc(int element_size, int h, int w, int hmax, int wmax);
void *__Mat_new(int element_size, int h, int w);
/* Frees every row up to the row capacity, then the row list. */
void __Mat_delete(void *m);
/* Copies each source row (below the source height) into the destination row
   through __Vec_copy; returns dst. */
void *__Mat_copy(void *dst, const void *src);
/* New matrix of row 0's element size, same height, width and contents. */
void *Mat_clone(const void *m);
/* Copies one element of row 0's element size from array[i] into (i, j) for
   every row i below the height. */
void Mat_set_col(void *m, int j, const void *array);
/* 1 when the heights match and every row pair has equal lengths and identical
   bytes (so +0.0 and -0.0 differ and equal NaN bits match), else 0. */
int Mat_eq(const void *a, const void *b);

/* Creation and release; the caller deletes what it creates. */
mat mat_new_alloc(int h, int w, int hmax, int wmax);
imat imat_new_alloc(int h, int w, int hmax, int wmax);
bmat bmat_new_alloc(int h, int w, int hmax, int wmax);
cmat cmat_new_alloc(int h, int w, int hmax, int wmax);
mat mat_new(int h, int w);
imat imat_new(int h, int w);
bmat bmat_new(int h, int w);
cmat cmat_new(int h, int w);
void mat_delete(mat m);
void imat_delete(imat m);
void bmat_delete(bmat m);
void cmat_delete(cmat m);

/* Height to h, reusing spare rows and adding rows of the current width; may move. */
mat _mat_set_height(mat m, int h);
imat _imat_set_height(imat m, int h);
bmat _bmat_set_height(bmat m, int h);
cmat _cmat_set_height(cmat m, int h);
/* Row capacity to exactly max(N, 1) when that exceeds the height; may move. */
mat _mat_set_height_max(mat m, int N);
imat _imat_set_height_max(imat m, int N);
bmat _bmat_set_height_max(bmat m, int N);
cmat _cmat_set_height_max(cmat m, int N);
/* Height to h, then w elements per row from array, row by row; may move. */
mat _mat_init(mat m, const double *array, int w, int h);
imat _imat_init(imat m, const int *array, int w, int h);
bmat _bmat_init(bmat m, const byte *array, int w, int h);
cmat _cmat_init(cmat m, const cplx *array, int w, int h);
/* Adopts r as row i (0 <= i <= height); may move. */
mat __mat_ins_row(mat m, int i, vec r);
imat __imat_ins_row(imat m, int i, ivec r);
bmat __bmat_ins_row(bmat m, int i, bvec r);
cmat __cmat_ins_row(cmat m, int i, cvec r);
/* Adopts r as the last row; may move. */
mat __mat_push_row(mat m, vec r);
imat __imat_push_row(imat m, ivec r);
bmat __bmat_push_row(bmat m, bvec r);
cmat __cmat_push_row(cmat m, cvec r);
/* Removes row i, keeping it as a spare; returns m. */
mat __mat_del_row(mat m, int i);
imat __imat_del_row(imat m, int i);
bmat __bmat_del_row(bmat m, int i);
cmat __cmat_del_row(cmat m, int i);
/* Removes the last row, keeping it as a spare; returns m. */
mat __mat_pop_row(mat m);
imat __imat_pop_row(imat m);
bmat __bmat_pop_row(bmat m);
cmat __cmat_pop_row(cmat m);
/* Height to 0; returns m. */
mat mat_void(mat m);
imat imat_void(imat m);
bmat bmat_void(bmat m);
cmat cmat_void(cmat m);

/* In-place fills over height x width; return m. */
mat mat_set(mat m, double x);
imat imat_set(imat m, int x);
bmat bmat_set(bmat m, byte x);
cmat cmat_set(cmat m, cplx x);
/* Rows r1..r2 and columns c1..c2, bounds included; r2 and c2 accept end. */
mat mat_set_between(mat m, int r1, int c1, int r2, int c2, double x);
imat imat_set_between(imat m, int r1, int c1, int r2, int c2, int x);
bmat bmat_set_between(bmat m, int r1, int c1, int r2, int c2, byte x);
cmat cmat_set_between(cmat m, int r1, int c1, int r2, int c2, cplx x);
mat mat_zeros(mat m);
imat imat_zeros(imat m);
bmat bmat_zeros(bmat m);
cmat cmat_zeros(cmat m);
mat mat_ones(mat m);
imat imat_ones(imat m);
bmat bmat_ones(bmat m);
cmat cmat_ones(cmat m);
/* Zeros, then 1 (eye) or d[k] (diag) at (k, k) for k below min(height, width). */
void mat_eye(mat m);
void imat_eye(imat m);
void bmat_eye(bmat m);
void cmat_eye(cmat m);
void mat_diag(mat m, vec d);
void imat_diag(imat m, ivec d);
void bmat_diag(bmat m, bvec d);
void cmat_diag(cmat m, cvec d);
/* (k, k) = d[k] for k below min(height, width); the rest untouched. */
void mat_set_diag(mat m, vec d);
void imat_set_diag(imat m, ivec d);
void bmat_set_diag(bmat m, bvec d);
void cmat_set_diag(cmat m, cvec d);

/* Allocating fills; the caller deletes the result. */
mat mat_new_set(double x, int h, int w);
imat imat_new_set(int x, int h, int w);
bmat bmat_new_set(byte x, int h, int w);
cmat cmat_new_set(cplx x, int h, int w);
mat mat_new_zeros(int h, int w);
imat imat_new_zeros(int h, int w);
bmat bmat_new_zeros(int h, int w);
cmat cmat_new_zeros(int h, int w);
mat mat_new_ones(int h, int w);
imat imat_new_ones(int h, int w);
bmat bmat_new_ones(int h, int w);
cmat cmat_new_ones(int h, int w);
mat mat_new_void(void);
imat imat_new_void(void);
bmat bmat_new_void(void);
cmat cmat_new_void(void);
mat mat_new_eye(int n);
imat imat_new_eye(int n);
bmat bmat_new_eye(int n);
cmat cmat_new_eye(int n);
mat mat_new_diag(vec d);
imat imat_new_diag(ivec d);
bmat bmat_new_diag(bvec d);
cmat cmat_new_diag(cvec d);

/* Copies (i, j) for i below the source height and j below the source width. */
void mat_copy(mat dst, mat src);
void imat_copy(imat dst, imat src);
void bmat_copy(bmat dst, bmat src);
void cmat_copy(cmat dst, cmat src);
mat mat_clone(mat m);
imat imat_clone(imat m);
bmat bmat_clone(bmat m);
cmat cmat_clone(cmat m);
/* Copies length(v) elements of row i into v; returns v. */
vec mat_copy_row(vec v, mat m, int i);
ivec imat_copy_row(ivec v, imat m, int i);
bvec bmat_copy_row(bvec v, bmat m, int i);
cvec cmat_copy_row(cvec v, cmat m, int i);
/* v[i] = (i, j) for every row i. */
void mat_copy_col(vec v, mat m, int j);
void imat_copy_col(ivec v, imat m, int j);
void bmat_copy_col(bvec v, bmat m, int j);
void cmat_copy_col(cvec v, cmat m, int j);
/* New vectors holding row i, column j, or the diagonal. */
vec mat_get_row(mat m, int i);
ivec imat_get_row(imat m, int i);
bvec bmat_get_row(bmat m, int i);
cvec cmat_get_row(cmat m, int i);
vec mat_get_col(mat m, int j);
ivec imat_get_col(imat m, int j);
bvec bmat_get_col(bmat m, int j);
cvec cmat_get_col(cmat m, int j);
vec mat_get_diag(mat m);
ivec imat_get_diag(imat m);
bvec bmat_get_diag(bmat m);
cvec cmat_get_diag(cmat m);
/* (i, j) = v[i] for every row i; v is a vector or a plain array. */
void mat_set_col(mat m, int j, const double *v);
void imat_set_col(imat m, int j, const int *v);
void bmat_set_col(bmat m, int j, const byte *v);
void cmat_set_col(cmat m, int j, const cplx *v);
void mat_swap_rows(mat m, int i, int k);
void imat_swap_rows(imat m, int i, int k);
void bmat_swap_rows(bmat m, int i, int k);
void cmat_swap_rows(cmat m, int i, int k);
void mat_swap_cols(mat m, int i, int k);
void imat_swap_cols(imat m, int i, int k);
void bmat_swap_cols(bmat m, int i, int k);
void cmat_swap_cols(cmat m, int i, int k);

/* In-place transpose of a square matrix; returns m. */
mat _mat_transpose(mat m);
imat _imat_transpose(imat m);
bmat _bmat_transpose(bmat m);
/* New width x height transpose. */
mat mat_new_transpose(mat m);
imat imat_new_transpose(imat m);
bmat bmat_new_transpose(bmat m);

/* New vector of the rows one after another. */
vec mat_to_vec(mat m);
ivec imat_to_ivec(imat m);
bvec bmat_to_bvec(bmat m);
cvec cmat_to_cvec(cmat m);
/* New matrix of length / w rows of width w, filled row by row. */
mat vec_to_mat(vec v, int w);
imat ivec_to_imat(ivec v, int w);
bmat bvec_to_bmat(bvec v, int w);
cmat cvec_to_cmat(cvec v, int w);
/* New matrices of converted elements; double to int truncates toward zero. */
mat imat_to_mat(imat m);
mat bmat_to_mat(bmat m);
imat bmat_to_imat(bmat m);
imat mat_to_imat(mat m);

/* 1 when the heights match and every row pair is equal as vectors, else 0. */
int mat_eq(mat a, mat b);
int imat_eq(imat a, imat b);
int bmat_eq(bmat a, bmat b);
int cmat_eq(cmat a, cmat b);

#ifdef __cplusplus
}
#endif

#endif
