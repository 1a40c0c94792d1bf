// Matrix storage: row lists of owned rows, shape changes, fills, copies,
// transposition and conversions.
#include "containers/mat.h"

#include <cstdlib>
#include <cstring>

#include "containers/mat_impl.hpp"

extern "C" {

// Creates, edits, copies and releases matrices stored as a list of separately allocated rows. The
// void pointer functions work on raw bytes, with the element size passed in or read from a row's
// header. The typed functions forward to templates chosen by element type: double, int, byte or
// cplx. Both rest on one invariant: each slot up to the row capacity holds a row the matrix owns,
// so creation fills them all and deletion frees them all. Where a function may move the row list,
// the caller must go on with the returned address.
void *__Mat_new_alloc(int element_size, int h, int w, int hmax, int wmax)
{
  // Every row in use, and every element of a row in use, needs a slot: the
  // capacities are at least the height and the width (and the row capacity at
  // least 1, so row 0 always exists).
  if (hmax < h) hmax = h;
  if (hmax <= 0) hmax = 1;
  if (wmax < w) wmax = w;
  // The row list is itself a vector, with pointers as elements, so its header carries the height
  // as length and the row capacity as maximum length.
  void **m = static_cast<void **>(__Vec_new_alloc(static_cast<int>(sizeof(void *)), h, hmax));
  // Runs to hmax, not h, so spare slots get real rows too. With h = 2, w = 3, hmax = 4 and wmax =
  // 0, wmax is raised to 3 and four rows of length 3 are made, two of them in use.
  for (int i = 0; i < hmax; i++) m[i] = __Vec_new_alloc(element_size, w, wmax);
  return m;
}

// Asks for no spare room, yet a height of 0 still gets one row of length w, so the width stays
// readable.
void *__Mat_new(int element_size, int h, int w) { return __Mat_new_alloc(element_size, h, w, h, w); }

void __Mat_delete(void *m)
{
  void **rows = static_cast<void **>(m);
  // The bound is the capacity, not the height, because rows left behind by a lowered height or a
  // removal are still owned here. The rows must go before the list, which holds the only pointers
  // this loop has to them.
  for (int i = 0, n = capacity_of(rows); i < n; i++) drop(rows[i]);
  drop(rows);
}

void *__Mat_copy(void *dst, const void *src)
{
  void **d = static_cast<void **>(dst);
  void *const *s = static_cast<void *const *>(src);
  // Copies row contents rather than row pointers, so the two matrices never come to share a row
  // and each can be deleted by itself. The height of dst is neither checked nor changed: dst needs
  // a row for each row of src.
  for (int i = 0, h = length_of(s); i < h; i++) __Vec_copy(d[i], s[i]);
  return dst;
}

void *Mat_clone(const void *m)
{
  void *const *rows = static_cast<void *const *>(m);
  // Reading rows[0] works even at height 0, since the row capacity is at least 1. Only lengths are
  // passed on, so spare capacity isn't cloned: height 2 with room for 8 rows asks for just 2.
  void *c = __Mat_new(row_size(m), length_of(rows), length_of(rows[0]));
  return __Mat_copy(c, m);
}

void Mat_set_col(void *m, int j, const void *array)
{
  void **rows = static_cast<void **>(m);
  size_t es = static_cast<size_t>(row_size(m));
  // Row 0's length stands for the width of the whole matrix, so j is resolved once and used for
  // all rows. In the copy below, with 8-byte elements and j = 2, row i receives bytes 16 to 23
  // from byte offset i * 8 of array.
  j = resolve_end(j, length_of(rows[0]));
  for (int i = 0, h = length_of(rows); i < h; i++)
    std::memcpy(static_cast<char *>(rows[i]) + j * es, static_cast<const char *>(array) + i * es, es);
}

// The element size comes from a's rows alone, so both matrices must have the same element type.
// Two matrices of height 0 are equal whatever their widths, because no row is compared.
int Mat_eq(const void *a, const void *b)
{
  void *const *ra = static_cast<void *const *>(a);
  void *const *rb = static_cast<void *const *>(b);
  int h = length_of(ra);
  if (h != length_of(rb)) return 0;
  for (int i = 0; i < h; i++) {
    const Vec_header *ha = header_of(ra[i]);
    // The lengths must match before the memcmp, or it could read past the end of a shorter row in
    // b.
    if (ha->length != length_of(rb[i])) return 0;
    // Both factors are widened to size_t before multiplying: 300 million elements of 8 bytes make
    // 2.4 billion bytes, more than an int can hold.
    if (std::memcmp(ra[i], rb[i], static_cast<size_t>(ha->length) * static_cast<size_t>(ha->element_size)) != 0)
      return 0;
  }
  return 1;
}

// The element type is spelled out because the int arguments give the template nothing to deduce it
// from.
mat mat_new_alloc(int h, int w, int hmax, int wmax) { return new_mat<double>(h, w, hmax, wmax); }
imat imat_new_alloc(int h, int w, int hmax, int wmax) { return new_mat<int>(h, w, hmax, wmax); }
bmat bmat_new_alloc(int h, int w, int hmax, int wmax) { return new_mat<byte>(h, w, hmax, wmax); }
cmat cmat_new_alloc(int h, int w, int hmax, int wmax) { return new_mat<cplx>(h, w, hmax, wmax); }
mat mat_new(int h, int w) { return new_mat<double>(h, w); }
imat imat_new(int h, int w) { return new_mat<int>(h, w); }
bmat bmat_new(int h, int w) { return new_mat<byte>(h, w); }
cmat cmat_new(int h, int w) { return new_mat<cplx>(h, w); }
// One generic release serves all four types, as freeing rows by capacity doesn't depend on what
// they contain.
void mat_delete(mat m) { __Mat_delete(m); }
void imat_delete(imat m) { __Mat_delete(m); }
void bmat_delete(bmat m) { __Mat_delete(m); }
void cmat_delete(cmat m) { __Mat_delete(m); }

// Store the result back, as in m = _mat_set_height(m, h); the old pointer may be stale after a
// move.
mat _mat_set_height(mat m, int h) { return set_height(m, h); }
imat _imat_set_height(imat m, int h) { return set_height(m, h); }
bmat _bmat_set_height(bmat m, int h) { return set_height(m, h); }
cmat _cmat_set_height(cmat m, int h) { return set_height(m, h); }
mat _mat_set_height_max(mat m, int N) { return set_height_max(m, N); }
imat _imat_set_height_max(imat m, int N) { return set_height_max(m, N); }
bmat _bmat_set_height_max(bmat m, int N) { return set_height_max(m, N); }
cmat _cmat_set_height_max(cmat m, int N) { return set_height_max(m, N); }
// The order here is w, h, the reverse of the h, w used for creation, and the compiler can't catch
// a swap of two ints. With w = 3 and h = 2 the array supplies 6 elements, and row 1 starts at
// a[3].
mat _mat_init(mat m, const double *a, int w, int h) { return init(m, a, w, h); }
imat _imat_init(imat m, const int *a, int w, int h) { return init(m, a, w, h); }
bmat _bmat_init(bmat m, const byte *a, int w, int h) { return init(m, a, w, h); }
cmat _cmat_init(cmat m, const cplx *a, int w, int h) { return init(m, a, w, h); }
// Ownership of r passes to the matrix, so the caller must not delete it afterwards: __Mat_delete
// would free it a second time.
mat __mat_ins_row(mat m, int i, vec r) { return ins_row(m, i, r); }
imat __imat_ins_row(imat m, int i, ivec r) { return ins_row(m, i, r); }
bmat __bmat_ins_row(bmat m, int i, bvec r) { return ins_row(m, i, r); }
cmat __cmat_ins_row(cmat m, int i, cvec r) { return ins_row(m, i, r); }
// A push is an insertion at the height, the highest index an insertion accepts, so both share one
// path.
mat __mat_push_row(mat m, vec r) { return ins_row(m, height_of(m), r); }
imat __imat_push_row(imat m, ivec r) { return ins_row(m, height_of(m), r); }
bmat __bmat_push_row(bmat m, bvec r) { return ins_row(m, height_of(m), r); }
cmat __cmat_push_row(cmat m, cvec r) { return ins_row(m, height_of(m), r); }
// The removed row stays in the matrix as a spare and must not be deleted by the caller.
mat __mat_del_row(mat m, int i) { return del_row(m, i); }
imat __imat_del_row(imat m, int i) { return del_row(m, i); }
bmat __bmat_del_row(bmat m, int i) { return del_row(m, i); }
cmat __cmat_del_row(cmat m, int i) { return del_row(m, i); }
mat __mat_pop_row(mat m) { return pop_row(m); }
imat __imat_pop_row(imat m) { return pop_row(m); }
bmat __bmat_pop_row(bmat m) { return pop_row(m); }
cmat __cmat_pop_row(cmat m) { return pop_row(m); }
// Only the height drops; the rows remain as spares, so growing back to the old height can reuse
// them.
mat mat_void(mat m) { return set_height(m, 0); }
imat imat_void(imat m) { return set_height(m, 0); }
bmat bmat_void(bmat m) { return set_height(m, 0); }
cmat cmat_void(cmat m) { return set_height(m, 0); }

mat mat_set(mat m, double x) { return set(m, x); }
imat imat_set(imat m, int x) { return set(m, x); }
bmat bmat_set(bmat m, byte x) { return set(m, x); }
cmat cmat_set(cmat m, cplx x) { return set(m, x); }
// As both bounds are included, r1 = 1, r2 = 2, c1 = 0, c2 = 3 covers 2 rows of 4 columns, 8
// elements.
mat mat_set_between(mat m, int r1, int c1, int r2, int c2, double x) { return set_between(m, r1, c1, r2, c2, x); }
imat imat_set_between(imat m, int r1, int c1, int r2, int c2, int x) { return set_between(m, r1, c1, r2, c2, x); }
bmat bmat_set_between(bmat m, int r1, int c1, int r2, int c2, byte x) { return set_between(m, r1, c1, r2, c2, x); }
cmat cmat_set_between(cmat m, int r1, int c1, int r2, int c2, cplx x) { return set_between(m, r1, c1, r2, c2, x); }
mat mat_zeros(mat m) { return set(m, 0.0); }
imat imat_zeros(imat m) { return set(m, 0); }
bmat bmat_zeros(bmat m) { return set<byte>(m, 0); }
cmat cmat_zeros(cmat m) { return set(m, cplx_0); }
mat mat_ones(mat m) { return set(m, 1.0); }
imat imat_ones(imat m) { return set(m, 1); }
bmat bmat_ones(bmat m) { return set<byte>(m, 1); }
cmat cmat_ones(cmat m) { return set(m, cplx_1); }
void mat_eye(mat m) { eye(m); }
void imat_eye(imat m) { eye(m); }
void bmat_eye(bmat m) { eye(m); }
void cmat_eye(cmat m) { eye(m); }
// A 2 x 3 matrix takes d[0] and d[1], so d needs at least min(height, width) elements.
void mat_diag(mat m, vec d) { diag(m, d); }
void imat_diag(imat m, ivec d) { diag(m, d); }
void bmat_diag(bmat m, bvec d) { diag(m, d); }
void cmat_diag(cmat m, cvec d) { diag(m, d); }
void mat_set_diag(mat m, vec d) { set_diag(m, d); }
void imat_set_diag(imat m, ivec d) { set_diag(m, d); }
void bmat_set_diag(bmat m, bvec d) { set_diag(m, d); }
void cmat_set_diag(cmat m, cvec d) { set_diag(m, d); }

mat mat_new_set(double x, int h, int w) { return new_set(x, h, w); }
imat imat_new_set(int x, int h, int w) { return new_set(x, h, w); }
bmat bmat_new_set(byte x, int h, int w) { return new_set(x, h, w); }
cmat cmat_new_set(cplx x, int h, int w) { return new_set(x, h, w); }
mat mat_new_zeros(int h, int w) { return new_set(0.0, h, w); }
imat imat_new_zeros(int h, int w) { return new_set(0, h, w); }
// A bare 0 is an int and would select the imat version, as in the line above, so byte is named.
bmat bmat_new_zeros(int h, int w) { return new_set<byte>(0, h, w); }
cmat cmat_new_zeros(int h, int w) { return new_set(cplx_0, h, w); }
mat mat_new_ones(int h, int w) { return new_set(1.0, h, w); }
imat imat_new_ones(int h, int w) { return new_set(1, h, w); }
bmat bmat_new_ones(int h, int w) { return new_set<byte>(1, h, w); }
cmat cmat_new_ones(int h, int w) { return new_set(cplx_1, h, w); }
// Row 0 exists even here, so asking for the width gives 0 instead of reading a slot that isn't
// there.
mat mat_new_void(void) { return new_mat<double>(0, 0); }
imat imat_new_void(void) { return new_mat<int>(0, 0); }
bmat bmat_new_void(void) { return new_mat<byte>(0, 0); }
cmat cmat_new_void(void) { return new_mat<cplx>(0, 0); }
mat mat_new_eye(int n) { return new_eye<double>(n); }
imat imat_new_eye(int n) { return new_eye<int>(n); }
bmat bmat_new_eye(int n) { return new_eye<byte>(n); }
cmat cmat_new_eye(int n) { return new_eye<cplx>(n); }
mat mat_new_diag(vec d) { return new_diag(d); }
imat imat_new_diag(ivec d) { return new_diag(d); }
bmat bmat_new_diag(bvec d) { return new_diag(d); }
cmat cmat_new_diag(cvec d) { return new_diag(d); }

// Nothing is returned, so a moved row list could not be reported: dst must already be large enough
// for src.
void mat_copy(mat dst, mat src) { copy(dst, src); }
void imat_copy(imat dst, imat src) { copy(dst, src); }
void bmat_copy(bmat dst, bmat src) { copy(dst, src); }
void cmat_copy(cmat dst, cmat src) { copy(dst, src); }
mat mat_clone(mat m) { return clone_mat(m); }
imat imat_clone(imat m) { return clone_mat(m); }
bmat bmat_clone(bmat m) { return clone_mat(m); }
cmat cmat_clone(cmat m) { return clone_mat(m); }
// The count comes from v's length, not the matrix width, so v must not be longer than row i.
vec mat_copy_row(vec v, mat m, int i) { return copy_row(v, m, i); }
ivec imat_copy_row(ivec v, imat m, int i) { return copy_row(v, m, i); }
bvec bmat_copy_row(bvec v, bmat m, int i) { return copy_row(v, m, i); }
cvec cmat_copy_row(cvec v, cmat m, int i) { return copy_row(v, m, i); }
// Here the matrix height sets the count, so v needs at least that many elements.
void mat_copy_col(vec v, mat m, int j) { copy_col(v, m, j); }
void imat_copy_col(ivec v, imat m, int j) { copy_col(v, m, j); }
void bmat_copy_col(bvec v, bmat m, int j) { copy_col(v, m, j); }
void cmat_copy_col(cvec v, cmat m, int j) { copy_col(v, m, j); }
// The caller owns and deletes this vector, unlike m[i], which still belongs to the matrix.
vec mat_get_row(mat m, int i) { return get_row(m, i); }
ivec imat_get_row(imat m, int i) { return get_row(m, i); }
bvec bmat_get_row(bmat m, int i) { return get_row(m, i); }
cvec cmat_get_row(cmat m, int i) { return get_row(m, i); }
vec mat_get_col(mat m, int j) { return get_col(m, j); }
ivec imat_get_col(imat m, int j) { return get_col(m, j); }
bvec bmat_get_col(bmat m, int j) { return get_col(m, j); }
cvec cmat_get_col(cmat m, int j) { return get_col(m, j); }
vec mat_get_diag(mat m) { return get_diag(m); }
ivec imat_get_diag(imat m) { return get_diag(m); }
bvec bmat_get_diag(bmat m) { return get_diag(m); }
cvec cmat_get_diag(cmat m) { return get_diag(m); }
// The height gives the count, so v needs no vector header and a plain array will do.
void mat_set_col(mat m, int j, const double *v) { set_col(m, j, v); }
void imat_set_col(imat m, int j, const int *v) { set_col(m, j, v); }
void bmat_set_col(bmat m, int j, const byte *v) { set_col(m, j, v); }
void cmat_set_col(cmat m, int j, const cplx *v) { set_col(m, j, v); }
void mat_swap_rows(mat m, int i, int k) { swap_rows(m, i, k); }
void imat_swap_rows(imat m, int i, int k) { swap_rows(m, i, k); }
void bmat_swap_rows(bmat m, int i, int k) { swap_rows(m, i, k); }
void cmat_swap_rows(cmat m, int i, int k) { swap_rows(m, i, k); }
void mat_swap_cols(mat m, int i, int k) { swap_cols(m, i, k); }
void imat_swap_cols(imat m, int i, int k) { swap_cols(m, i, k); }
void bmat_swap_cols(bmat m, int i, int k) { swap_cols(m, i, k); }
void cmat_swap_cols(cmat m, int i, int k) { swap_cols(m, i, k); }

// Height and width trade places in a transpose, so working in place needs them equal. Other shapes
// go through the allocating version, which turns 2 x 3 into 3 x 2.
mat _mat_transpose(mat m) { return transpose(m); }
imat _imat_transpose(imat m) { return transpose(m); }
bmat _bmat_transpose(bmat m) { return transpose(m); }
mat mat_new_transpose(mat m) { return new_transpose(m); }
imat imat_new_transpose(imat m) { return new_transpose(m); }
bmat bmat_new_transpose(bmat m) { return new_transpose(m); }

// Element (i, j) lands at i * width + j; with width 3, (1, 2) becomes element 5.
vec mat_to_vec(mat m) { return to_vec(m); }
ivec imat_to_ivec(imat m) { return to_vec(m); }
bvec bmat_to_bvec(bmat m) { return to_vec(m); }
cvec cmat_to_cvec(cmat m) { return to_vec(m); }
// The row count is length / w in whole rows: 7 elements with w = 3 give 2 rows, and v[6] has no
// place in the result.
mat vec_to_mat(vec v, int w) { return from_vec(v, w); }
imat ivec_to_imat(ivec v, int w) { return from_vec(v, w); }
bmat bvec_to_bmat(bvec v, int w) { return from_vec(v, w); }
cmat cvec_to_cmat(cvec v, int w) { return from_vec(v, w); }
// Only the target type is named; the source type follows from m.
mat imat_to_mat(imat m) { return convert_mat<double>(m); }
mat bmat_to_mat(bmat m) { return convert_mat<double>(m); }
imat bmat_to_imat(bmat m) { return convert_mat<int>(m); }
// Truncation drops the fraction rather than rounding: 2.7 becomes 2 and -2.7 becomes -2.
imat mat_to_imat(mat m) { return convert_mat<int>(m); }

// The signatures fix one element type for both sides, which Mat_eq with its void pointers leaves
// to the caller.
int mat_eq(mat a, mat b) { return mat_equal(a, b); }
int imat_eq(imat a, imat b) { return mat_equal(a, b); }
int bmat_eq(bmat a, bmat b) { return mat_equal(a, b); }
int cmat_eq(cmat a, cmat b) { return mat_equal(a, b); }

}  // extern "C"
