// Vector and matrix storage: header layout, growth, single-element and row
// operations, shape changes with spare rows, fills, copies and conversions.
// One body per behaviour runs over the four element types through the public
// names, so a miswired entry point fails as well as a wrong template.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sys/resource.h>
#include <vector>

#include "zx_test.hpp"

// Compares by value, so +0 equals -0 and a NaN part makes a number unequal to itself;
// sign-sensitive tests use std::signbit instead. It stands outside the unnamed namespace so that
// the templates in std::vector and GoogleTest can find it by argument-dependent lookup.
bool operator==(const cplx &a, const cplx &b) { return a.re == b.re && a.im == b.im; }
// GoogleTest picks this up by argument-dependent lookup when a check fails and prints both parts,
// where it would otherwise dump raw bytes.
void PrintTo(const cplx &z, std::ostream *os) { *os << "(" << z.re << ", " << z.im << ")"; }

namespace {

// Maps one set of member names onto the typed entry points of each element type, so a test body
// written once against Api<T> reaches the real public functions. The primary template has no
// definition, so a type without a specialization fails to compile. The members are plain function
// pointers, which ties the signatures to how the tests call them.
template <class T> struct Api;
template <> struct Api<double> {
  static constexpr auto new_ = vec_new;
  static constexpr auto new_alloc = vec_new_alloc;
  // del_ releases a whole vector, while del further down removes one element; mixing them up
  // compiles in some calls.
  static constexpr auto del_ = vec_delete;
  static constexpr auto length = vec_length;
  static constexpr auto length_max = vec_length_max;
  // Functions that may reallocate return the vector's address, and the tests carry on with that
  // result, because the pointer passed in is stale once the block has moved.
  static constexpr auto set_length = _vec_set_length;
  static constexpr auto set_length_max = _vec_set_length_max;
  static constexpr auto ins = _vec_ins;
  static constexpr auto push = _vec_push;
  static constexpr auto del = vec_del;
  static constexpr auto pop = vec_pop;
  static constexpr auto head = vec_head;
  static constexpr auto at = __vec;
  static constexpr auto copy = vec_copy;
  static constexpr auto clone = vec_clone;
  static constexpr auto eq = vec_eq;
  static double *null() { return vec_null; }

  static constexpr auto mnew = mat_new;
  static constexpr auto mnew_alloc = mat_new_alloc;
  static constexpr auto mdelete = mat_delete;
  static constexpr auto height = mat_height;
  static constexpr auto height_max = mat_height_max;
  static constexpr auto width = mat_width;
  static constexpr auto width_max = mat_width_max;
  static constexpr auto is_void = mat_is_void;
  static constexpr auto set_height = _mat_set_height;
  static constexpr auto set_height_max = _mat_set_height_max;
  static constexpr auto init = _mat_init;
  // Row insertion and push take ownership of the row passed in: it becomes a slot of the matrix
  // and is released with it, so the caller must not delete it.
  static constexpr auto ins_row = __mat_ins_row;
  static constexpr auto push_row = __mat_push_row;
  static constexpr auto del_row = __mat_del_row;
  static constexpr auto pop_row = __mat_pop_row;
  static constexpr auto mvoid = mat_void;
  static constexpr auto set = mat_set;
  static constexpr auto set_between = mat_set_between;
  static constexpr auto zeros = mat_zeros;
  static constexpr auto ones = mat_ones;
  static constexpr auto eye = mat_eye;
  static constexpr auto diag = mat_diag;
  static constexpr auto set_diag = mat_set_diag;
  static constexpr auto new_set = mat_new_set;
  static constexpr auto new_zeros = mat_new_zeros;
  static constexpr auto new_ones = mat_new_ones;
  static constexpr auto new_void = mat_new_void;
  static constexpr auto new_eye = mat_new_eye;
  static constexpr auto new_diag = mat_new_diag;
  static constexpr auto mcopy = mat_copy;
  static constexpr auto mclone = mat_clone;
  static constexpr auto copy_row = mat_copy_row;
  static constexpr auto copy_col = mat_copy_col;
  static constexpr auto get_row = mat_get_row;
  static constexpr auto get_col = mat_get_col;
  static constexpr auto get_diag = mat_get_diag;
  static constexpr auto set_col = mat_set_col;
  static constexpr auto swap_rows = mat_swap_rows;
  static constexpr auto swap_cols = mat_swap_cols;
  static constexpr auto to_vec = mat_to_vec;
  static constexpr auto to_mat = vec_to_mat;
  static constexpr auto meq = mat_eq;
};
// Has the same member names as the double version; a name left out here shows up as a compile
// error in the typed tests that use it.
template <> struct Api<int> {
  static constexpr auto new_ = ivec_new;
  static constexpr auto new_alloc = ivec_new_alloc;
  static constexpr auto del_ = ivec_delete;
  static constexpr auto length = ivec_length;
  static constexpr auto length_max = ivec_length_max;
  static constexpr auto set_length = _ivec_set_length;
  static constexpr auto set_length_max = _ivec_set_length_max;
  static constexpr auto ins = _ivec_ins;
  static constexpr auto push = _ivec_push;
  static constexpr auto del = ivec_del;
  static constexpr auto pop = ivec_pop;
  static constexpr auto head = ivec_head;
  static constexpr auto at = __ivec;
  static constexpr auto copy = ivec_copy;
  static constexpr auto clone = ivec_clone;
  static constexpr auto eq = ivec_eq;
  static int *null() { return ivec_null; }

  static constexpr auto mnew = imat_new;
  static constexpr auto mnew_alloc = imat_new_alloc;
  static constexpr auto mdelete = imat_delete;
  static constexpr auto height = imat_height;
  static constexpr auto height_max = imat_height_max;
  static constexpr auto width = imat_width;
  static constexpr auto width_max = imat_width_max;
  static constexpr auto is_void = imat_is_void;
  static constexpr auto set_height = _imat_set_height;
  static constexpr auto set_height_max = _imat_set_height_max;
  static constexpr auto init = _imat_init;
  static constexpr auto ins_row = __imat_ins_row;
  static constexpr auto push_row = __imat_push_row;
  static constexpr auto del_row = __imat_del_row;
  static constexpr auto pop_row = __imat_pop_row;
  static constexpr auto mvoid = imat_void;
  static constexpr auto set = imat_set;
  static constexpr auto set_between = imat_set_between;
  static constexpr auto zeros = imat_zeros;
  static constexpr auto ones = imat_ones;
  static constexpr auto eye = imat_eye;
  static constexpr auto diag = imat_diag;
  static constexpr auto set_diag = imat_set_diag;
  static constexpr auto new_set = imat_new_set;
  static constexpr auto new_zeros = imat_new_zeros;
  static constexpr auto new_ones = imat_new_ones;
  static constexpr auto new_void = imat_new_void;
  static constexpr auto new_eye = imat_new_eye;
  static constexpr auto new_diag = imat_new_diag;
  static constexpr auto mcopy = imat_copy;
  static constexpr auto mclone = imat_clone;
  static constexpr auto copy_row = imat_copy_row;
  static constexpr auto copy_col = imat_copy_col;
  static constexpr auto get_row = imat_get_row;
  static constexpr auto get_col = imat_get_col;
  static constexpr auto get_diag = imat_get_diag;
  static constexpr auto set_col = imat_set_col;
  static constexpr auto swap_rows = imat_swap_rows;
  static constexpr auto swap_cols = imat_swap_cols;
  static constexpr auto to_vec = imat_to_ivec;
  static constexpr auto to_mat = ivec_to_imat;
  static constexpr auto meq = imat_eq;
};
// The byte head yields a type wider than the element, which is why the shared test casts its
// result back to T before comparing.
template <> struct Api<byte> {
  static constexpr auto new_ = bvec_new;
  static constexpr auto new_alloc = bvec_new_alloc;
  static constexpr auto del_ = bvec_delete;
  static constexpr auto length = bvec_length;
  static constexpr auto length_max = bvec_length_max;
  static constexpr auto set_length = _bvec_set_length;
  static constexpr auto set_length_max = _bvec_set_length_max;
  static constexpr auto ins = _bvec_ins;
  static constexpr auto push = _bvec_push;
  static constexpr auto del = bvec_del;
  static constexpr auto pop = bvec_pop;
  static constexpr auto head = bvec_head;
  static constexpr auto at = __bvec;
  static constexpr auto copy = bvec_copy;
  static constexpr auto clone = bvec_clone;
  static constexpr auto eq = bvec_eq;
  static byte *null() { return bvec_null; }

  static constexpr auto mnew = bmat_new;
  static constexpr auto mnew_alloc = bmat_new_alloc;
  static constexpr auto mdelete = bmat_delete;
  static constexpr auto height = bmat_height;
  static constexpr auto height_max = bmat_height_max;
  static constexpr auto width = bmat_width;
  static constexpr auto width_max = bmat_width_max;
  static constexpr auto is_void = bmat_is_void;
  static constexpr auto set_height = _bmat_set_height;
  static constexpr auto set_height_max = _bmat_set_height_max;
  static constexpr auto init = _bmat_init;
  static constexpr auto ins_row = __bmat_ins_row;
  static constexpr auto push_row = __bmat_push_row;
  static constexpr auto del_row = __bmat_del_row;
  static constexpr auto pop_row = __bmat_pop_row;
  static constexpr auto mvoid = bmat_void;
  static constexpr auto set = bmat_set;
  static constexpr auto set_between = bmat_set_between;
  static constexpr auto zeros = bmat_zeros;
  static constexpr auto ones = bmat_ones;
  static constexpr auto eye = bmat_eye;
  static constexpr auto diag = bmat_diag;
  static constexpr auto set_diag = bmat_set_diag;
  static constexpr auto new_set = bmat_new_set;
  static constexpr auto new_zeros = bmat_new_zeros;
  static constexpr auto new_ones = bmat_new_ones;
  static constexpr auto new_void = bmat_new_void;
  static constexpr auto new_eye = bmat_new_eye;
  static constexpr auto new_diag = bmat_new_diag;
  static constexpr auto mcopy = bmat_copy;
  static constexpr auto mclone = bmat_clone;
  static constexpr auto copy_row = bmat_copy_row;
  static constexpr auto copy_col = bmat_copy_col;
  static constexpr auto get_row = bmat_get_row;
  static constexpr auto get_col = bmat_get_col;
  static constexpr auto get_diag = bmat_get_diag;
  static constexpr auto set_col = bmat_set_col;
  static constexpr auto swap_rows = bmat_swap_rows;
  static constexpr auto swap_cols = bmat_swap_cols;
  static constexpr auto to_vec = bmat_to_bvec;
  static constexpr auto to_mat = bvec_to_bmat;
  static constexpr auto meq = bmat_eq;
};
// Complex matrices have no transposition entry here or in TApi further down, so the transposition
// tests run over a shorter type list.
template <> struct Api<cplx> {
  static constexpr auto new_ = cvec_new;
  static constexpr auto new_alloc = cvec_new_alloc;
  static constexpr auto del_ = cvec_delete;
  static constexpr auto length = cvec_length;
  static constexpr auto length_max = cvec_length_max;
  static constexpr auto set_length = _cvec_set_length;
  static constexpr auto set_length_max = _cvec_set_length_max;
  static constexpr auto ins = _cvec_ins;
  static constexpr auto push = _cvec_push;
  static constexpr auto del = cvec_del;
  static constexpr auto pop = cvec_pop;
  static constexpr auto head = cvec_head;
  static constexpr auto at = __cvec;
  static constexpr auto copy = cvec_copy;
  static constexpr auto clone = cvec_clone;
  static constexpr auto eq = cvec_eq;
  static cplx *null() { return cvec_null; }

  static constexpr auto mnew = cmat_new;
  static constexpr auto mnew_alloc = cmat_new_alloc;
  static constexpr auto mdelete = cmat_delete;
  static constexpr auto height = cmat_height;
  static constexpr auto height_max = cmat_height_max;
  static constexpr auto width = cmat_width;
  static constexpr auto width_max = cmat_width_max;
  static constexpr auto is_void = cmat_is_void;
  static constexpr auto set_height = _cmat_set_height;
  static constexpr auto set_height_max = _cmat_set_height_max;
  static constexpr auto init = _cmat_init;
  static constexpr auto ins_row = __cmat_ins_row;
  static constexpr auto push_row = __cmat_push_row;
  static constexpr auto del_row = __cmat_del_row;
  static constexpr auto pop_row = __cmat_pop_row;
  static constexpr auto mvoid = cmat_void;
  static constexpr auto set = cmat_set;
  static constexpr auto set_between = cmat_set_between;
  static constexpr auto zeros = cmat_zeros;
  static constexpr auto ones = cmat_ones;
  static constexpr auto eye = cmat_eye;
  static constexpr auto diag = cmat_diag;
  static constexpr auto set_diag = cmat_set_diag;
  static constexpr auto new_set = cmat_new_set;
  static constexpr auto new_zeros = cmat_new_zeros;
  static constexpr auto new_ones = cmat_new_ones;
  static constexpr auto new_void = cmat_new_void;
  static constexpr auto new_eye = cmat_new_eye;
  static constexpr auto new_diag = cmat_new_diag;
  static constexpr auto mcopy = cmat_copy;
  static constexpr auto mclone = cmat_clone;
  static constexpr auto copy_row = cmat_copy_row;
  static constexpr auto copy_col = cmat_copy_col;
  static constexpr auto get_row = cmat_get_row;
  static constexpr auto get_col = cmat_get_col;
  static constexpr auto get_diag = cmat_get_diag;
  static constexpr auto set_col = cmat_set_col;
  static constexpr auto swap_rows = cmat_swap_rows;
  static constexpr auto swap_cols = cmat_swap_cols;
  static constexpr auto to_vec = cmat_to_cvec;
  static constexpr auto to_mat = cvec_to_cmat;
  static constexpr auto meq = cmat_eq;
};

// A distinct value per k; the byte values pass 128, so a head that sign-extends shows.
template <class T> T val(int k)
{
  // Both parts differ from each other and are nonzero for the integer labels used, so a swapped or
  // dropped part is noticed: val(3) is (3.5, -3.25). The byte branch wraps modulo 256, so val(4)
  // is 149 and val(7) is 260 - 256 = 4; as 37 is odd, labels 0 to 255 still give distinct bytes.
  // The double branch adds 0.25, which is exact in binary, so plain equality is enough.
  if constexpr (std::is_same_v<T, cplx>) return cplx{k + 0.5, -k - 0.25};
  else if constexpr (std::is_same_v<T, byte>) return static_cast<byte>(k * 37 + 1);
  else if constexpr (std::is_same_v<T, int>) return 1000 * k - 7;
  else return k + 0.25;
}
// Value-initialization gives 0 for the arithmetic types and clears both parts of a cplx.
template <class T> T zero_of() { return T{}; }
template <class T> T one_of()
{
  // The complex unit has to be spelled out as 1 + 0i, so a fill that sets both parts to 1 would be
  // caught.
  if constexpr (std::is_same_v<T, cplx>) return cplx{1.0, 0.0};
  else return T(1);
}

// Takes the element count from the vector's own header, so one comparison checks length and values
// together. Elements between length and capacity are left out.
template <class T> std::vector<T> contents(const T *v)
{
  return std::vector<T>(v, v + Api<T>::length(v));
}
// Turns labels into elements, so values<T>({9, 0}) means val(9) followed by val(0) and expected
// results read as label lists for all four types.
template <class T> std::vector<T> values(std::initializer_list<int> ks)
{
  std::vector<T> r;
  for (int k : ks) r.push_back(val<T>(k));
  return r;
}
// A vector holding val(0) ... val(n - 1), capacity n.
template <class T> T *make_vec(int n)
{
  // The caller owns the result and either releases it with del_ or hands it to a matrix as a row.
  T *v = Api<T>::new_(n);
  for (int i = 0; i < n; i++) v[i] = val<T>(i);
  return v;
}
// An h x w matrix with val(10 i + j) at (i, j).
template <class T> T **make_mat(int h, int w)
{
  // The label 10 i + j keeps row and column readable in an expected value, such as 21 for row 2,
  // column 1, and stays unique for widths up to 10. The caller releases the matrix with mdelete.
  T **m = Api<T>::mnew(h, w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] = val<T>(10 * i + j);
  return m;
}
// Copies the rows in use into plain vectors, leaving spare rows out. It reads width(m) elements
// from each row, so it suits only matrices whose rows are at least as long as row 0; tests with
// uneven rows use contents on single rows instead.
template <class T> std::vector<std::vector<T>> rows_of(T **m)
{
  std::vector<std::vector<T>> r;
  for (int i = 0, h = Api<T>::height(m); i < h; i++)
    r.emplace_back(m[i], m[i] + Api<T>::width(m));
  return r;
}
// Element 0 must sit on a 16-byte boundary whatever the element type, and the tests repeat the
// check after operations that reallocate.
bool aligned16(const void *p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; }

using ElemTypes = ::testing::Types<double, int, byte, cplx>;

// The fixture holds no state; it only carries the type parameter, so each test body is
// instantiated once per entry of ElemTypes.
template <class T> class VecStorage : public ::testing::Test {};
TYPED_TEST_SUITE(VecStorage, ElemTypes);

TYPED_TEST(VecStorage, NewFillsTheHeaderAndAlignsElementZero)
{
  using T = TypeParam;
  using A = Api<T>;
  // Length 0 shows that an empty vector still has a full header and an aligned element address; 5
  // and 17 give byte counts that are not multiples of 16 for the smaller types.
  for (int n : {0, 1, 5, 17}) {
    T *v = A::new_(n);
    const Vec_header *h = Vec_header_of(v);
    EXPECT_EQ(A::length(v), n);
    EXPECT_EQ(A::length_max(v), n);
    EXPECT_EQ(h->element_size, static_cast<int>(sizeof(T)));
    EXPECT_TRUE(aligned16(v)) << "n=" << n;
    // The header lies wholly inside the block, in front of element 0.
    const char *block = static_cast<const char *>(h->block);
    EXPECT_GE(reinterpret_cast<const char *>(h), block);
    // This distance is made up of the header and any alignment padding, and it has to stay under
    // the fixed allowance for any of the element types.
    EXPECT_LT(reinterpret_cast<const char *>(v) - block, ZX_VEC_SLACK);
    for (int i = 0; i < n; i++) v[i] = val<T>(i);  // the whole capacity is writable
    A::del_(v);
  }
  T *v = A::new_alloc(2, 7);
  EXPECT_EQ(A::length(v), 2);
  EXPECT_EQ(A::length_max(v), 7);
  // Writes past the length of 2 up to the capacity of 7: the spare elements are real storage, and
  // a block that was too small would show in a sanitizer build.
  for (int i = 0; i < 7; i++) v[i] = val<T>(i);
  A::del_(v);
  // A capacity below the length is raised to it, so every element in use has room.
  v = A::new_alloc(5, 2);
  EXPECT_EQ(A::length_max(v), 5);
  for (int i = 0; i < 5; i++) v[i] = val<T>(i);
  A::del_(v);
}

TYPED_TEST(VecStorage, PushGrowsByAThirdAndKeepsElements)
{
  using T = TypeParam;
  using A = Api<T>;
  T *v = A::new_(0);
  std::vector<int> caps;
  for (int i = 0; i < 40; i++) {
    // The capacity must be read before the push, since v may point to a released block afterwards.
    int before = A::length_max(v);
    v = A::push(v, val<T>(i));
    if (A::length_max(v) != before) caps.push_back(A::length_max(v));
    ASSERT_TRUE(aligned16(v));
  }
  // Each step is 4 * cap / 3 + 1 in integer arithmetic: 0 gives 1, 3 gives 5, 5 gives 20 / 3 + 1 =
  // 7, and 35 gives 140 / 3 + 1 = 47. The added 1 is what lets a capacity of 0 or 1 grow at all.
  // Forty elements fit in 47, so the list ends there.
  EXPECT_EQ(caps, (std::vector<int>{1, 2, 3, 5, 7, 10, 14, 19, 26, 35, 47}));
  EXPECT_EQ(A::length(v), 40);
  std::vector<T> want;
  for (int i = 0; i < 40; i++) want.push_back(val<T>(i));
  EXPECT_EQ(contents(v), want);
  A::del_(v);
}

TYPED_TEST(VecStorage, SetLengthGrowsToExactlyNAndShrinksInPlace)
{
  using T = TypeParam;
  using A = Api<T>;
  T *v = A::new_alloc(3, 8);
  for (int i = 0; i < 3; i++) v[i] = val<T>(i);
  // 8 equals the capacity, so the limit itself is still served without a reallocation.
  T *same = A::set_length(v, 8);
  EXPECT_EQ(same, v);
  EXPECT_EQ(A::length(v), 8);
  v = A::set_length(v, 2);
  EXPECT_EQ(v, same);
  EXPECT_EQ(A::length(v), 2);
  // Shrinking changes the length only; the capacity stays, so growing back up to 8 would need no
  // new block.
  EXPECT_EQ(A::length_max(v), 8);
  T *moved = A::set_length(v, 12);
  // Only the old address is compared here, since v must no longer be read through. The inequality
  // counts on the new block being obtained while the old one still exists.
  EXPECT_NE(moved, v);
  EXPECT_EQ(A::length(moved), 12);
  EXPECT_EQ(A::length_max(moved), 12);
  // The length was 2 when the block grew, so only those two elements are promised to move along;
  // the other ten have no defined contents and are left unchecked.
  EXPECT_TRUE(moved[0] == val<T>(0) && moved[1] == val<T>(1));
  A::del_(moved);
}

TYPED_TEST(VecStorage, SetLengthMaxSetsTheCapacityAboveTheLength)
{
  using T = TypeParam;
  using A = Api<T>;
  T *v = A::new_alloc(3, 8);
  for (int i = 0; i < 3; i++) v[i] = val<T>(i);
  // Not above the length: nothing happens.
  EXPECT_EQ(A::set_length_max(v, 2), v);
  // Equality with the length counts as not above it, so even this call leaves the capacity of 8
  // alone.
  EXPECT_EQ(A::set_length_max(v, 3), v);
  EXPECT_EQ(A::length_max(v), 8);
  // Between length and capacity: the capacity comes down to N.
  v = A::set_length_max(v, 5);
  EXPECT_EQ(A::length_max(v), 5);
  EXPECT_EQ(A::length(v), 3);
  EXPECT_EQ(contents(v), values<T>({0, 1, 2}));
  // Equal to the capacity still reallocates; above it grows.
  T *again = A::set_length_max(v, 5);
  // From here on v is stale and only its address is compared; again is the live vector and the one
  // passed on.
  EXPECT_NE(again, v);
  EXPECT_EQ(A::length_max(again), 5);
  v = A::set_length_max(again, 30);
  EXPECT_EQ(A::length_max(v), 30);
  EXPECT_EQ(contents(v), values<T>({0, 1, 2}));
  A::del_(v);
}

TYPED_TEST(VecStorage, InsertDeletePopHeadAndEnd)
{
  using T = TypeParam;
  using A = Api<T>;
  T *v = make_vec<T>(3);  // [0 1 2], full
  v = A::ins(v, 0, val<T>(9));
  EXPECT_EQ(contents(v), values<T>({9, 0, 1, 2}));
  // Inserting into the full vector grew it by the same rule as a push: 4 * 3 / 3 + 1 = 5.
  EXPECT_EQ(A::length_max(v), 5);
  v = A::ins(v, 2, val<T>(8));
  EXPECT_EQ(contents(v), values<T>({9, 0, 8, 1, 2}));
  // Length and capacity are both 5 here, so the append also takes the growth path and leaves a
  // capacity of 20 / 3 + 1 = 7.
  v = A::ins(v, A::length(v), val<T>(7));  // at the length: appends
  EXPECT_EQ(contents(v), values<T>({9, 0, 8, 1, 2, 7}));
  int cap = A::length_max(v);
  // Deletion closes the gap in place, so the address stays the same and no reassignment is needed,
  // unlike with insertion.
  EXPECT_EQ(A::del(v, 1), v);
  EXPECT_EQ(contents(v), values<T>({9, 8, 1, 2, 7}));
  EXPECT_EQ(A::del(v, 4), v);  // the last position
  EXPECT_EQ(contents(v), values<T>({9, 8, 1, 2}));
  EXPECT_EQ(A::pop(v), v);
  EXPECT_EQ(contents(v), values<T>({9, 8, 1}));
  // Two deletions and a pop lowered the length from 6 to 3 without giving back any capacity.
  EXPECT_EQ(A::length_max(v), cap);
  // The head is the last element, the one a pop would remove next. The cast narrows the wider byte
  // result back to T.
  EXPECT_EQ(static_cast<T>(A::head(v)), val<T>(1));
  // end stands for the last valid position, not one past it: with length 3 it resolves to index 2.
  EXPECT_EQ(A::at(v, end), v + 2);
  EXPECT_EQ(A::at(v, 0), v);
  EXPECT_EQ(A::at(v, 1), v + 1);
  A::del_(v);
}

TYPED_TEST(VecStorage, NullVectorIsEmptyAndSurvivesUse)
{
  using T = TypeParam;
  using A = Api<T>;
  T *n = A::null();
  // A null vector is not a null pointer: it has a readable header with length 0 and no block, so
  // the length functions need no special case.
  const Vec_header *h = Vec_header_of(n);
  EXPECT_EQ(A::length(n), 0);
  EXPECT_EQ(A::length_max(n), 0);
  EXPECT_EQ(h->block, nullptr);
  EXPECT_EQ(h->element_size, static_cast<int>(sizeof(T)));
  EXPECT_TRUE(aligned16(n));
  A::del_(n);  // releases nothing
  // Growing a null vector moves it to a block of its own and leaves the null one alone.
  T *v = A::push(n, val<T>(3));
  EXPECT_NE(v, n);
  EXPECT_EQ(contents(v), values<T>({3}));
  // n is used again after both the delete and the push, which works only because neither of them
  // changes its header.
  EXPECT_EQ(A::length(n), 0);
  A::del_(v);
  // Cloning a null vector gives an ordinary empty vector that the caller owns and has to release.
  T *c = A::clone(n);
  EXPECT_EQ(A::length(c), 0);
  EXPECT_TRUE(A::eq(c, n));
  A::del_(c);
}

TYPED_TEST(VecStorage, CopyCloneAndEquality)
{
  using T = TypeParam;
  using A = Api<T>;
  T *a = make_vec<T>(5);
  // The spare capacity is there so that the clone can show its own rule: it is sized to the length
  // 5, not to the source's capacity 9.
  a = A::set_length_max(a, 9);
  T *c = A::clone(a);
  EXPECT_NE(c, a);
  EXPECT_EQ(A::length(c), 5);
  EXPECT_EQ(A::length_max(c), 5);
  EXPECT_TRUE(A::eq(a, c));
  // Changing the last element makes equality look at the full length, and since a keeps its old
  // value it also shows that the clone shares no storage.
  c[4] = val<T>(40);
  EXPECT_FALSE(A::eq(a, c));
  // The copy takes the destination's length from the source.
  T *d = A::new_(3);
  EXPECT_EQ(A::copy(d, a), d);
  // Three of the five elements arrive and the destination does not grow, so a caller must size the
  // destination before copying.
  EXPECT_EQ(contents(d), values<T>({0, 1, 2}));
  EXPECT_FALSE(A::eq(a, d));  // lengths differ
  A::del_(a);
  A::del_(c);
  A::del_(d);
}

TEST(VecStorage, ByteHeadWidensWithoutSign)
{
  // 200 does not fit a signed 8-bit value and would come out as -56 if the head were widened with
  // its sign.
  bvec v = bvec_new(0);
  v = _bvec_push(v, 200);
  EXPECT_EQ(bvec_head(v), 200);
  bvec_delete(v);
}

TEST(VecStorage, GenericAllocationAndReallocation)
{
  void *v = __Vec_new_alloc(3, 2, 6);
  // The arguments of the generic allocator are element size, length and capacity, in that order,
  // and each lands in its own header field.
  EXPECT_EQ(Vec_header_of(v)->element_size, 3);
  EXPECT_EQ(Vec_header_of(v)->length, 2);
  EXPECT_EQ(Vec_header_of(v)->length_max, 6);
  // Two elements of 3 bytes are exactly the 6 bytes in use, so this fills the old length and
  // nothing more.
  std::memcpy(v, "abcdef", 6);
  // The new length is the requested one; the old length's bytes come along.
  void *w = __Vec_new_realloc(v, 3, 5, 7);
  EXPECT_EQ(Vec_header_of(w)->length, 5);
  EXPECT_EQ(Vec_header_of(w)->length_max, 7);
  EXPECT_EQ(std::memcmp(w, "abcdef", 6), 0);
  // The generic functions have no typed delete here, so the block recorded in the header goes to
  // free; the element address is not the start of the allocation. v is not released, because the
  // reallocation has taken it over.
  std::free(Vec_header_of(w)->block);
  // A capacity below the old length keeps what fits and writes nothing beyond
  // it (80 bytes into a block of 16 would overrun the slack too).
  void *big = __Vec_new(16, 5);
  // Five elements of 16 bytes make 80 bytes, and numbering each byte shows exactly which ones
  // survive the reallocation.
  for (int i = 0; i < 80; i++) static_cast<unsigned char *>(big)[i] = static_cast<unsigned char>(i);
  void *x = __Vec_new_realloc(big, 16, 1, 1);
  EXPECT_EQ(Vec_header_of(x)->length, 1);
  // The new capacity is one element, so only bytes 0 to 15 of the 80 may be carried over.
  for (int i = 0; i < 16; i++) EXPECT_EQ(static_cast<unsigned char *>(x)[i], i);
  void *y = __Vec_new_realloc(nullptr, 3, 0, 4);
  // With nullptr as the old vector the call acts as a plain allocation with nothing to copy.
  EXPECT_EQ(Vec_header_of(y)->length_max, 4);
  void *z = __Vec_new(16, 4);
  EXPECT_EQ(Vec_header_of(z)->length_max, 4);
  EXPECT_TRUE(aligned16(z));
  vec src = make_vec<double>(4);
  // The generic clone gets no type and has to rely on the element size in the source's header.
  void *cl = Vec_clone(src);
  EXPECT_TRUE(vec_eq(static_cast<vec>(cl), src));
  for (void *p : {x, y, z, cl}) std::free(Vec_header_of(p)->block);
  vec_delete(src);
}

TEST(VecStorageDeathTest, NegativeCapacityEndsThroughZxError)
{
  // EXPECT_EXIT runs the statement in a child process and matches its standard error, so ending
  // the process does not stop the other tests. The pattern includes the source position io.cpp:96;
  // code moved within that file changes the message, and both death tests must follow.
  EXPECT_EXIT(vec_new(-1), ::testing::ExitedWithCode(1), "## ZX Error : io\\.cpp:96 ##  cannot allocate a vector of -1 elements");
}

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator reports a failed allocation itself, so this runs
// in the plain build only.
void allocate_beyond_the_address_limit()
{
  struct rlimit lim;
  // Limits the address space to 1 GiB. The hard limit is lowered as well and an ordinary process
  // cannot raise it again, so the function may only be called inside a death test's child process.
  lim.rlim_cur = lim.rlim_max = 1L << 30;
  setrlimit(RLIMIT_AS, &lim);
  // 2 to the power 28 is 268435456 elements, and at 16 bytes each the request is four times the
  // limit set above.
  cvec v = cvec_new(1 << 28);  // 4 GiB
  // Reached only if the allocation succeeded; the function then returns normally and the death
  // test fails for want of an exit with code 1.
  v[0] = cplx_1;
}
TEST(VecStorageDeathTest, FailedAllocationEndsThroughZxError)
{
  EXPECT_EXIT(allocate_beyond_the_address_limit(), ::testing::ExitedWithCode(1),
              "## ZX Error : io\\.cpp:96 ##  out of memory allocating a vector of 268435456 elements of 16 bytes");
}
#endif

// ---- complex numbers -------------------------------------------------------

TEST(Cplx, Constants)
{
  // The parentheses around the braced value are needed because the macro would otherwise take the
  // comma inside the braces as an argument separator.
  EXPECT_EQ(cplx_0, (cplx{0, 0}));
  EXPECT_EQ(cplx_1, (cplx{1, 0}));
  EXPECT_EQ(cplx_I, (cplx{0, 1}));
}

TEST(Cplx, ArithmeticAndSigns)
{
  cplx a{1, 2}, b{3, -4};
  EXPECT_EQ(cadd(a, b), (cplx{4, -2}));
  EXPECT_EQ(csub(a, b), (cplx{-2, 6}));
  // The real part is 1 * 3 - 2 * (-4) = 11 and the imaginary part 1 * (-4) + 2 * 3 = 2; the mixed
  // signs expose a wrong sign in either sum.
  EXPECT_EQ(cmul(a, b), (cplx{11, 2}));
  EXPECT_EQ(cscale(a, -0.5), (cplx{-0.5, -1}));
  EXPECT_EQ(cneg(a), (cplx{-1, -2}));
  // Sign flips, not subtractions from zero.
  EXPECT_TRUE(std::signbit(cconj(cplx{1, 0}).im));
  // 0 - 0 is +0, so a negation written as a subtraction would lose the sign. Equality cannot see
  // the difference because -0 == +0.
  EXPECT_TRUE(std::signbit(cneg(cplx{0, 0}).re) && std::signbit(cneg(cplx{0, 0}).im));
  EXPECT_EQ(cconj(a), (cplx{1, -2}));
  EXPECT_EQ(ceq(a, cplx{1, 2}), 1);
  EXPECT_EQ(ceq(a, cplx{1, -2}), 0);
  // ceq follows floating-point comparison: NaN is unequal to itself, while the next line shows
  // that zeros of either sign are equal.
  EXPECT_EQ(ceq(cplx{NAN, 0}, cplx{NAN, 0}), 0);
  EXPECT_EQ(ceq(cplx{0.0, 0}, cplx{-0.0, 0}), 1);
}

TEST(Cplx, DivisionAndInverseTakeTheScaledBranches)
{
  // |b.im| = |b.re|: the second branch, exactly (0.5, 0).
  EXPECT_EQ(cdiv(cplx{1, 1}, cplx{2, 2}), (cplx{0.5, 0}));
  // |b.im| > |b.re|: (1 + 2i) / (1 + 3i) = 0.7 - 0.1i through r = 1/3.
  cplx q = cdiv(cplx{1, 2}, cplx{1, 3});
  // With r = 1/3 the divisor becomes 3 + 1/3 = 10/3, so the real part is (1/3 + 2) / (10/3) = 0.7
  // and the imaginary part (2/3 - 1) / (10/3) = -0.1. Since 1/3 is rounded, the check allows a few
  // units in the last place.
  EXPECT_DOUBLE_EQ(q.re, 0.7);
  EXPECT_DOUBLE_EQ(q.im, -0.1);
  // (1 + 2i) / (3 - 4i) = -0.2 + 0.4i through r = -4/3.
  q = cdiv(cplx{1, 2}, cplx{3, -4});
  // By the conjugate, (1 + 2i)(3 + 4i) / 25 = (-5 + 10i) / 25. The negative imaginary part of the
  // divisor makes sure its sign is carried through the scaling.
  EXPECT_DOUBLE_EQ(q.re, -0.2);
  EXPECT_DOUBLE_EQ(q.im, 0.4);
  // Scaling keeps huge operands finite where the textbook formula overflows.
  q = cdiv(cplx{1e300, 1e300}, cplx{1e300, 2e300});
  // Same quotient as (1 + i) / (1 + 2i) = (3 - i) / 5. Squaring 1e300 would give 1e600, far beyond
  // the double range of about 1.8e308.
  EXPECT_DOUBLE_EQ(q.re, 0.6);
  EXPECT_DOUBLE_EQ(q.im, -0.2);
  q = cdiv(cplx{1, 1}, cplx{0, 0});
  // Division by zero is not trapped: both parts come back as NaN and the caller has to check for
  // it.
  EXPECT_TRUE(std::isnan(q.re) && std::isnan(q.im));

  EXPECT_EQ(cinv(cplx{0, 2}), (cplx{0, -0.5}));
  EXPECT_EQ(cinv(cplx{4, 0}), (cplx{0.25, 0}));
  // The inverse of a positive real number has imaginary part -0, which the equality on the line
  // before cannot tell from +0.
  EXPECT_TRUE(std::signbit(cinv(cplx{4, 0}).im));
  cplx r = cinv(cplx{1, 3});  // (1 - 3i) / 10, first branch
  EXPECT_DOUBLE_EQ(r.re, 0.1);
  EXPECT_DOUBLE_EQ(r.im, -0.3);
  r = cinv(cplx{1e300, 1e300});
  // 1 / (1e300 (1 + i)) = 1e-300 (1 - i) / 2. An unscaled sum of squares would be infinite here
  // and turn both parts into 0.
  EXPECT_DOUBLE_EQ(r.re, 0.5e-300);
  EXPECT_DOUBLE_EQ(r.im, -0.5e-300);
}

TEST(Cplx, ModulusAndArgument)
{
  EXPECT_EQ(cnorm(cplx{3, 4}), 5.0);
  // Swaps which part is larger and makes one negative, so both orders and the use of absolute
  // values are covered.
  EXPECT_EQ(cnorm(cplx{-4, 3}), 5.0);
  // Zero needs care in a scaled modulus, because dividing by the larger part would give 0 / 0 and
  // hence NaN.
  EXPECT_EQ(cnorm(cplx{0, 0}), 0.0);
  EXPECT_EQ(cnorm(cplx{0, -2}), 2.0);
  // The plain squares would overflow to infinity here, and on the next line they would underflow
  // to 0; both results must keep full precision.
  EXPECT_DOUBLE_EQ(cnorm(cplx{3e300, 4e300}), 5e300);
  EXPECT_DOUBLE_EQ(cnorm(cplx{3e-300, 4e-300}), 5e-300);

  // The argument of zero is defined as 0, so callers need no check of their own.
  EXPECT_EQ(cang(cplx{0, 0}), 0.0);
  EXPECT_EQ(cang(cplx{0, 3}), 1.5707963267948966);
  EXPECT_EQ(cang(cplx{0, -2}), -1.5707963267948966);
  EXPECT_EQ(cang(cplx{-1, 0}), 3.141592653589793);
  // A negative zero imaginary part still gives +pi, where atan2 would return -pi, so the negative
  // real axis has a single argument.
  EXPECT_EQ(cang(cplx{-1, -0.0}), 3.141592653589793);
  EXPECT_EQ(cang(cplx{2, 0}), 0.0);
  EXPECT_DOUBLE_EQ(cang(cplx{1, 1}), ZX_PI / 4);
  // Left of the imaginary axis the ratio of the parts alone is ambiguous: (-1, 1) and (1, -1) both
  // have ratio -1 but arguments 3 pi / 4 and -pi / 4.
  EXPECT_DOUBLE_EQ(cang(cplx{-1, 1}), 3 * ZX_PI / 4);
  EXPECT_DOUBLE_EQ(cang(cplx{-1, -1}), -3 * ZX_PI / 4);
  EXPECT_DOUBLE_EQ(cang(cplx{1, -1}), -ZX_PI / 4);
}

// ---- matrices --------------------------------------------------------------

template <class T> class MatStorage : public ::testing::Test {};
TYPED_TEST_SUITE(MatStorage, ElemTypes);

TYPED_TEST(MatStorage, NewShapesAndSpareRowZero)
{
  using T = TypeParam;
  using A = Api<T>;
  T **m = A::mnew(2, 3);
  EXPECT_EQ(A::height(m), 2);
  EXPECT_EQ(A::width(m), 3);
  EXPECT_EQ(A::height_max(m), 2);
  EXPECT_EQ(A::width_max(m), 3);
  EXPECT_FALSE(A::is_void(m));
  // A matrix is itself a vector whose elements are row pointers, and each row is a vector of T;
  // both levels carry their own header and are aligned alike.
  EXPECT_EQ(Vec_header_of(m)->element_size, static_cast<int>(sizeof(void *)));
  EXPECT_EQ(Vec_header_of(m[1])->element_size, static_cast<int>(sizeof(T)));
  EXPECT_TRUE(aligned16(m) && aligned16(m[0]) && aligned16(m[1]));
  A::mdelete(m);

  // Capacities below the height or the width are raised to them.
  m = A::mnew_alloc(3, 2, 0, 1);
  EXPECT_EQ(A::height_max(m), 3);
  EXPECT_EQ(A::width_max(m), 2);
  // Writing column 1 in each row uses the raised width, since the requested row capacity of 1
  // would have no room for it.
  for (int i = 0; i < 3; i++) m[i][1] = val<T>(i);
  A::mdelete(m);

  m = A::mnew_alloc(1, 2, 3, 5);
  EXPECT_EQ(A::height(m), 1);
  EXPECT_EQ(A::height_max(m), 3);
  EXPECT_EQ(A::width(m), 2);
  EXPECT_EQ(A::width_max(m), 5);
  // Slots 1 and 2 lie beyond the height of 1 but already hold rows of the full row capacity, so
  // raising the height later needs no allocation.
  for (int i = 0; i < 3; i++) EXPECT_EQ(Vec_header_of(m[i])->length_max, 5) << "slot " << i;
  A::mdelete(m);

  // Height 0 still has row 0, and its width; one push fits without growing.
  m = A::mnew(0, 4);
  EXPECT_EQ(A::height(m), 0);
  EXPECT_EQ(A::width(m), 4);
  // The width is read from row 0, so that row must exist even at height 0; hence a row capacity of
  // 1 rather than 0.
  EXPECT_EQ(A::height_max(m), 1);
  EXPECT_TRUE(A::is_void(m));
  // The pushed row replaces the spare already waiting in slot 0, so the row list keeps its
  // address.
  T **same = A::push_row(m, make_vec<T>(4));
  EXPECT_EQ(same, m);
  EXPECT_EQ(A::height(m), 1);
  EXPECT_EQ(A::height_max(m), 1);
  EXPECT_EQ(contents(m[0]), values<T>({0, 1, 2, 3}));
  A::mdelete(m);

  m = A::new_void();
  EXPECT_EQ(A::height(m), 0);
  EXPECT_EQ(A::width(m), 0);
  EXPECT_TRUE(A::is_void(m));
  A::mdelete(m);
  m = A::mnew(3, 0);
  // A matrix counts as void when either dimension is 0, here the width with three rows in use.
  EXPECT_TRUE(A::is_void(m));
  A::mdelete(m);
}

TYPED_TEST(MatStorage, PushRowGrowsTheRowListByAThird)
{
  using T = TypeParam;
  using A = Api<T>;
  T **m = A::mnew(0, 3);
  // Starts at 1, the slot that a matrix of height 0 already has, so the first push adds no entry.
  std::vector<int> caps{A::height_max(m)};
  for (int i = 0; i < 4; i++) {
    T *r = A::new_(3);
    for (int j = 0; j < 3; j++) r[j] = val<T>(10 * i + j);
    m = A::push_row(m, r);
    EXPECT_EQ(m[i], r);  // adopted, not copied
    if (A::height_max(m) != caps.back()) caps.push_back(A::height_max(m));
  }
  // Same growth rule as for vector elements: 4 * 3 / 3 + 1 = 5 slots when the fourth row arrives.
  EXPECT_EQ(caps, (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(A::height(m), 4);
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<T>>{values<T>({0, 1, 2}), values<T>({10, 11, 12}),
                                                    values<T>({20, 21, 22}), values<T>({30, 31, 32})}));
  // The slot added by the growth holds a row of the width.
  EXPECT_EQ(Vec_header_of(m[4])->length, 3);
  EXPECT_EQ(Vec_header_of(m[4])->length_max, 3);
  A::mdelete(m);
}

TYPED_TEST(MatStorage, InsertRowAdoptsAndReleasesTheSpare)
{
  using T = TypeParam;
  using A = Api<T>;
  T **m = make_mat<T>(2, 3);
  // Leaves two spare rows in slots 2 and 3. Each insertion shifts the rows below it by one slot
  // and uses up one spare, which has to be released rather than overwritten and lost.
  m = A::set_height_max(m, 4);
  T *r = make_vec<T>(5);  // a different length is allowed
  m = A::ins_row(m, 0, r);
  EXPECT_EQ(A::height(m), 3);
  EXPECT_EQ(A::height_max(m), 4);
  EXPECT_EQ(m[0], r);
  // The width follows row 0, so inserting a longer row at the top changes it while the other rows
  // keep 3 elements. That is why the rows are checked one at a time here.
  EXPECT_EQ(A::width(m), 5);
  EXPECT_EQ(contents(m[1]), values<T>({0, 1, 2}));
  EXPECT_EQ(contents(m[2]), values<T>({10, 11, 12}));
  r = make_vec<T>(3);
  m = A::ins_row(m, 2, r);
  EXPECT_EQ(m[2], r);
  EXPECT_EQ(contents(m[3]), values<T>({10, 11, 12}));
  // Full now: the next insertion grows the list to 4 * 4 / 3 + 1 = 6 slots.
  m = A::ins_row(m, 4, make_vec<T>(3));
  EXPECT_EQ(A::height(m), 5);
  EXPECT_EQ(A::height_max(m), 6);
  A::mdelete(m);  // the sanitizer build checks that every slot is released once
}

TYPED_TEST(MatStorage, DeleteAndPopKeepRowsAsSpares)
{
  using T = TypeParam;
  using A = Api<T>;
  T **m = make_mat<T>(3, 2);
  // Keeps the row addresses so that the checks can follow the rows themselves and not just equal
  // contents.
  T *r0 = m[0], *r1 = m[1], *r2 = m[2];
  EXPECT_EQ(A::del_row(m, 0), m);
  EXPECT_EQ(A::height(m), 2);
  EXPECT_EQ(m[0], r1);
  EXPECT_EQ(m[1], r2);
  EXPECT_EQ(m[2], r0);  // the removed row waits as a spare
  EXPECT_EQ(A::height_max(m), 3);
  EXPECT_EQ(A::pop_row(m), m);
  EXPECT_EQ(A::height(m), 1);
  // The slots went from [r0 r1 r2] to [r1 r2 | r0] after the deletion and to [r1 | r2 r0] after
  // the pop, with the bar marking the height. No row was released or copied.
  EXPECT_EQ(m[1], r2);
  // Taking the spares back into use shows their old contents.
  m = A::set_height(m, 3);
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<T>>{values<T>({10, 11}), values<T>({20, 21}), values<T>({0, 1})}));
  A::mdelete(m);
}

TYPED_TEST(MatStorage, VoidThenSetHeightRestoresTheRows)
{
  using T = TypeParam;
  using A = Api<T>;
  T **m = make_mat<T>(3, 2);
  // Holds a copy of the values, so the later comparison does not depend on the matrix storage.
  auto before = rows_of(m);
  EXPECT_EQ(A::mvoid(m), m);
  EXPECT_EQ(A::height(m), 0);
  // Voiding resets the height alone; row 0 stays in its slot and still supplies the width.
  EXPECT_EQ(A::width(m), 2);
  EXPECT_TRUE(A::is_void(m));
  T **same = A::set_height(m, 3);
  EXPECT_EQ(same, m);
  EXPECT_EQ(rows_of(m), before);
  A::mdelete(m);
}

TYPED_TEST(MatStorage, SetHeightAndHeightMaxBeyondTheCapacity)
{
  using T = TypeParam;
  using A = Api<T>;
  T **m = make_mat<T>(2, 3);
  m = A::set_height(m, 5);
  EXPECT_EQ(A::height(m), 5);
  // Growth through set_height is exact, unlike the growth by a third on a push.
  EXPECT_EQ(A::height_max(m), 5);
  EXPECT_EQ(contents(m[0]), values<T>({0, 1, 2}));
  EXPECT_EQ(contents(m[1]), values<T>({10, 11, 12}));
  for (int i = 2; i < 5; i++) {
    // Only the headers of the new rows are checked, because their elements have no defined value
    // until the caller writes them.
    EXPECT_EQ(Vec_header_of(m[i])->length, 3);
    EXPECT_EQ(Vec_header_of(m[i])->length_max, 3);
    EXPECT_EQ(Vec_header_of(m[i])->element_size, static_cast<int>(sizeof(T)));
  }
  m = A::set_height(m, 1);
  EXPECT_EQ(A::height(m), 1);
  EXPECT_EQ(A::height_max(m), 5);
  // Not above the height: nothing happens.
  EXPECT_EQ(A::set_height_max(m, 1), m);
  // A negative capacity counts as not above the height and is ignored, not reported as an error.
  EXPECT_EQ(A::set_height_max(m, -4), m);
  EXPECT_EQ(A::height_max(m), 5);
  // Lowering releases the spares beyond N; raising adds rows of the width.
  m = A::set_height_max(m, 2);
  // Of the four spares in slots 1 to 4, the three beyond the new capacity are gone and slot 1
  // remains.
  EXPECT_EQ(A::height_max(m), 2);
  EXPECT_EQ(contents(m[1]), values<T>({10, 11, 12}));  // a spare below both capacities stays
  m = A::set_height_max(m, 7);
  EXPECT_EQ(A::height_max(m), 7);
  EXPECT_EQ(A::height(m), 1);
  EXPECT_EQ(Vec_header_of(m[6])->length, 3);
  A::mdelete(m);
  // On a matrix of height 0, N below 1 is raised to 1.
  m = A::mnew_alloc(0, 2, 4, 2);
  m = A::set_height_max(m, 0);
  // Row 0 has to survive even a request for 0 slots, because without it the width of 2 would be
  // lost.
  EXPECT_EQ(A::height_max(m), 1);
  EXPECT_EQ(A::width(m), 2);
  A::mdelete(m);
}

TYPED_TEST(MatStorage, InitReadsTheArrayRowByRow)
{
  using T = TypeParam;
  using A = Api<T>;
  std::vector<T> a = values<T>({0, 1, 2, 3, 4, 5, 6, 7});
  T **m = A::mnew(1, 3);
  // The arguments after the array are the width and then the height, so 3, 2 reads two rows of
  // three. The matrix had height 1 and is grown first, hence the assignment of the result.
  m = A::init(m, a.data(), 3, 2);
  EXPECT_EQ(A::height(m), 2);
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<T>>{values<T>({0, 1, 2}), values<T>({3, 4, 5})}));
  // Width 2 into rows of width 3: only the first two columns are written.
  m = A::init(m, a.data(), 2, 3);
  EXPECT_EQ(A::height(m), 3);
  EXPECT_EQ(A::width(m), 3);
  EXPECT_EQ(m[0][0], val<T>(0));
  EXPECT_EQ(m[0][1], val<T>(1));
  EXPECT_EQ(m[0][2], val<T>(2));  // untouched
  // Row i starts at array index 2 i now, so m[1][0] is element 2 and m[2][1] is element 5. m[2][2]
  // belongs to a newly used row and was not written, so it is not checked.
  EXPECT_EQ(m[1][0], val<T>(2));
  EXPECT_EQ(m[2][1], val<T>(5));
  A::mdelete(m);
}

TYPED_TEST(MatStorage, Fills)
{
  using T = TypeParam;
  using A = Api<T>;
  const T z = zero_of<T>(), o = one_of<T>(), x = val<T>(7), y = val<T>(3);
  using Rows = std::vector<std::vector<T>>;
  T **m = A::mnew(2, 3);
  EXPECT_EQ(A::set(m, x), m);
  EXPECT_EQ(rows_of(m), (Rows{{x, x, x}, {x, x, x}}));
  EXPECT_EQ(A::zeros(m), m);
  EXPECT_EQ(rows_of(m), (Rows{{z, z, z}, {z, z, z}}));
  EXPECT_EQ(A::ones(m), m);
  EXPECT_EQ(rows_of(m), (Rows{{o, o, o}, {o, o, o}}));
  // The corners are given as first row, first column, last row, last column, and both ends are
  // included; end selects the last row or column, so this covers columns 1 and 2 of both rows.
  EXPECT_EQ(A::set_between(m, 0, 1, end, end, x), m);
  EXPECT_EQ(rows_of(m), (Rows{{o, x, x}, {o, x, x}}));
  A::set_between(m, 1, 0, 1, 1, y);
  EXPECT_EQ(rows_of(m), (Rows{{o, x, x}, {y, y, x}}));
  // On a 2 x 3 matrix the ones stop at the shorter side, and the remaining elements are cleared.
  A::eye(m);
  EXPECT_EQ(rows_of(m), (Rows{{o, z, z}, {z, o, z}}));
  T *d = make_vec<T>(2);
  // A nonzero background tells the two diagonal calls apart: set_diag leaves the other elements at
  // x, while diag clears them.
  A::set(m, x);
  A::set_diag(m, d);
  EXPECT_EQ(rows_of(m), (Rows{{val<T>(0), x, x}, {x, val<T>(1), x}}));
  A::diag(m, d);
  EXPECT_EQ(rows_of(m), (Rows{{val<T>(0), z, z}, {z, val<T>(1), z}}));
  A::mdelete(m);
  // Spare rows are not filled.
  m = make_mat<T>(2, 2);
  A::pop_row(m);
  A::set(m, x);
  EXPECT_EQ(contents(m[1]), values<T>({10, 11}));
  A::mdelete(m);

  // The value comes first, then the height and the width.
  m = A::new_set(y, 3, 2);
  EXPECT_EQ(rows_of(m), (Rows{{y, y}, {y, y}, {y, y}}));
  A::mdelete(m);
  m = A::new_zeros(1, 2);
  EXPECT_EQ(rows_of(m), (Rows{{z, z}}));
  A::mdelete(m);
  m = A::new_ones(2, 1);
  EXPECT_EQ(rows_of(m), (Rows{{o}, {o}}));
  A::mdelete(m);
  m = A::new_eye(3);
  EXPECT_EQ(rows_of(m), (Rows{{o, z, z}, {z, o, z}, {z, z, o}}));
  A::mdelete(m);
  m = A::new_diag(d);
  EXPECT_EQ(rows_of(m), (Rows{{val<T>(0), z}, {z, val<T>(1)}}));
  A::mdelete(m);
  // The matrix built from d copied the elements, so d still belongs to the test and is released
  // separately.
  A::del_(d);
  // With no rows in use there is nothing to fill, but the width must still be recorded.
  m = A::new_zeros(0, 3);
  EXPECT_EQ(A::height(m), 0);
  EXPECT_EQ(A::width(m), 3);
  A::mdelete(m);
}

TYPED_TEST(MatStorage, CopiesRowsAndColumns)
{
  using T = TypeParam;
  using A = Api<T>;
  T **m = make_mat<T>(3, 4);
  T **c = A::mclone(m);
  EXPECT_NE(c, m);
  EXPECT_EQ(A::height_max(c), 3);
  EXPECT_EQ(rows_of(c), rows_of(m));
  EXPECT_TRUE(A::meq(c, m));
  // mcopy writes into an existing matrix and allocates nothing, so the destination is created with
  // the full shape first.
  T **d = A::new_zeros(3, 4);
  A::mcopy(d, m);
  EXPECT_EQ(rows_of(d), rows_of(m));
  A::mdelete(d);

  // The get functions return new vectors that the caller owns; end picks the last row or column,
  // as it does for elements.
  T *r = A::get_row(m, end);
  EXPECT_EQ(contents(r), values<T>({20, 21, 22, 23}));
  A::del_(r);
  r = A::get_col(m, 1);
  EXPECT_EQ(contents(r), values<T>({1, 11, 21}));
  A::del_(r);
  r = A::get_col(m, end);
  EXPECT_EQ(contents(r), values<T>({3, 13, 23}));
  A::del_(r);
  r = A::get_diag(m);
  // The diagonal of a 3 x 4 matrix has 3 elements, the smaller of the two dimensions.
  EXPECT_EQ(contents(r), values<T>({0, 11, 22}));
  A::del_(r);
  r = A::new_(2);  // its length sets the count
  EXPECT_EQ(A::copy_row(r, m, 1), r);
  EXPECT_EQ(contents(r), values<T>({10, 11}));
  A::del_(r);
  r = A::new_(3);
  // As with copy_row, the destination must already have its length; 3 matches the height here.
  A::copy_col(r, m, end);
  EXPECT_EQ(contents(r), values<T>({3, 13, 23}));

  std::vector<T> col = values<T>({90, 91, 92});
  // The column source is a bare array without a vector header, so the count comes from the matrix
  // and the array must hold one element per row.
  A::set_col(c, end, col.data());
  A::set_col(c, 0, r);
  EXPECT_EQ(rows_of(c), (std::vector<std::vector<T>>{values<T>({3, 1, 2, 90}), values<T>({13, 11, 12, 91}),
                                                    values<T>({23, 21, 22, 92})}));
  EXPECT_FALSE(A::meq(c, m));
  A::del_(r);

  T *r0 = c[0], *r2 = c[2];
  // Rows are exchanged by swapping their pointers, so addresses held from before now belong to the
  // other index.
  A::swap_rows(c, 0, 2);
  EXPECT_EQ(c[0], r2);
  EXPECT_EQ(c[2], r0);
  // Columns have no storage of their own, so the elements move within each row: the new row 0 goes
  // from 23 21 22 92 to 23 92 22 21.
  A::swap_cols(c, 1, 3);
  EXPECT_EQ(rows_of(c), (std::vector<std::vector<T>>{values<T>({23, 92, 22, 21}), values<T>({13, 91, 12, 11}),
                                                    values<T>({3, 90, 2, 1})}));
  A::mdelete(c);
  A::mdelete(m);
}

TYPED_TEST(MatStorage, VectorConversions)
{
  using T = TypeParam;
  using A = Api<T>;
  T **m = make_mat<T>(2, 3);
  T *v = A::to_vec(m);
  // The rows are joined in order into one new vector of 2 * 3 = 6 elements, and the matrix stays
  // valid.
  EXPECT_EQ(contents(v), values<T>({0, 1, 2, 10, 11, 12}));
  A::del_(v);
  A::mdelete(m);

  v = make_vec<T>(7);
  m = A::to_mat(v, 3);
  // Only full rows are made: 7 / 3 = 2, and the seventh element is dropped.
  EXPECT_EQ(A::height(m), 2);
  EXPECT_EQ(A::width(m), 3);
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<T>>{values<T>({0, 1, 2}), values<T>({3, 4, 5})}));
  A::mdelete(m);
  m = A::to_mat(v, 8);  // fewer elements than one row
  // 7 / 8 = 0 rows, yet the requested width is kept, as for any matrix of height 0.
  EXPECT_EQ(A::height(m), 0);
  EXPECT_EQ(A::width(m), 8);
  A::mdelete(m);
  A::del_(v);
}

TYPED_TEST(MatStorage, EqualityComparesHeightsAndRows)
{
  using T = TypeParam;
  using A = Api<T>;
  T **a = make_mat<T>(2, 2), **b = make_mat<T>(2, 2);
  EXPECT_TRUE(A::meq(a, b));
  EXPECT_TRUE(Mat_eq(a, b));
  // Only the height of b changes; its second row still sits in the slot with the same contents, so
  // the heights alone must decide.
  A::pop_row(b);
  EXPECT_FALSE(A::meq(a, b));
  EXPECT_FALSE(Mat_eq(a, b));
  b = A::set_height(b, 2);
  // pop works on the row as a plain vector. Row 0 keeps its 2 elements, so both matrices still
  // report the same width and only a comparison of each row's length finds the difference.
  b[1] = A::pop(b[1]);  // equal heights, rows of unequal length
  EXPECT_FALSE(A::meq(a, b));
  EXPECT_FALSE(Mat_eq(a, b));
  A::mdelete(a);
  A::mdelete(b);
}

// ---- transposition and element conversions (not for cmat) ---------------

template <class T> struct TApi;
// Works like Api but only for the types that have a transposition; there is no cplx entry, so
// adding cplx to RealTypes would not compile.
template <> struct TApi<double> {
  static constexpr auto transpose = _mat_transpose;
  static constexpr auto new_transpose = mat_new_transpose;
};
template <> struct TApi<int> {
  static constexpr auto transpose = _imat_transpose;
  static constexpr auto new_transpose = imat_new_transpose;
};
template <> struct TApi<byte> {
  static constexpr auto transpose = _bmat_transpose;
  static constexpr auto new_transpose = bmat_new_transpose;
};

template <class T> class MatTranspose : public ::testing::Test {};
using RealTypes = ::testing::Types<double, int, byte>;
// Each test in this suite is built for three types instead of four, while the matrix helpers still
// come from Api<T>.
TYPED_TEST_SUITE(MatTranspose, RealTypes);

TYPED_TEST(MatTranspose, InPlaceAndNew)
{
  using T = TypeParam;
  using A = Api<T>;
  using Rows = std::vector<std::vector<T>>;
  T **m = make_mat<T>(2, 2);
  // Transposing in place returns the same matrix; the in-place cases here are square, so the shape
  // stays as it was.
  EXPECT_EQ(TApi<T>::transpose(m), m);
  EXPECT_EQ(rows_of(m), (Rows{values<T>({0, 10}), values<T>({1, 11})}));
  A::mdelete(m);
  // Order 3 adds pairs that do not touch the corner, such as 12 and 21, which a 2 x 2 case cannot
  // cover.
  m = make_mat<T>(3, 3);
  TApi<T>::transpose(m);
  EXPECT_EQ(rows_of(m), (Rows{values<T>({0, 10, 20}), values<T>({1, 11, 21}), values<T>({2, 12, 22})}));
  A::mdelete(m);

  m = make_mat<T>(2, 3);
  // A change of shape from 2 x 3 to 3 x 2 goes into a new matrix, and both it and the source have
  // to be released.
  T **t = TApi<T>::new_transpose(m);
  EXPECT_EQ(A::height(t), 3);
  EXPECT_EQ(A::width(t), 2);
  EXPECT_EQ(rows_of(t), (Rows{values<T>({0, 10}), values<T>({1, 11}), values<T>({2, 12})}));
  A::mdelete(t);
  A::mdelete(m);
}

TEST(MatConversions, ElementTypes)
{
  owned_mat m{mat_new(1, 4)};
  double src[] = {2.7, -2.7, 0.5, -0.0};
  // The owner lets go of the pointer before the call because the initialization may move the
  // matrix. Had it kept the old address, reset would release that matrix a second time.
  m.reset(_mat_init(m.release(), src, 4, 1));
  owned_imat i{mat_to_imat(m.get())};
  // Conversion to int cuts toward zero: 2.7 gives 2 and -2.7 gives -2, where rounding would give 3
  // and -3.
  EXPECT_EQ(std::vector<int>(i.get()[0], i.get()[0] + 4), (std::vector<int>{2, -2, 0, 0}));

  owned_bmat b{bmat_new(2, 2)};
  b.get()[0][0] = 0;
  // 255 and 128 have the top bit set and would turn into -1 and -128 if the conversion treated
  // bytes as signed.
  b.get()[0][1] = 255;
  b.get()[1][0] = 128;
  b.get()[1][1] = 7;
  owned_imat bi{bmat_to_imat(b.get())};
  owned_mat bd{bmat_to_mat(b.get())};
  owned_mat id{imat_to_mat(bi.get())};
  EXPECT_EQ(imat_height(bi.get()), 2);
  EXPECT_EQ(bi.get()[0][1], 255);
  EXPECT_EQ(bi.get()[1][0], 128);
  EXPECT_EQ(bd.get()[0][1], 255.0);
  EXPECT_EQ(bd.get()[1][1], 7.0);
  // Going from byte to double directly or by way of int must give the same matrix.
  EXPECT_TRUE(mat_eq(bd.get(), id.get()));
}

// ---- generic matrix operations ---------------------------------------------

TEST(MatGeneric, EqualityOfSignedZerosAndNaNs)
{
  owned_mat a{mat_new_zeros(1, 2)}, b{mat_new_zeros(1, 2)};
  b.get()[0][1] = -0.0;
  EXPECT_EQ(mat_eq(a.get(), b.get()), 1);  // values: +0 == -0
  // The generic comparison knows only the element size, so it compares bytes, and the sign bit of
  // -0 makes the matrices differ.
  EXPECT_EQ(Mat_eq(a.get(), b.get()), 0);  // bytes differ
  a.get()[0][1] = NAN;
  b.get()[0][1] = NAN;
  EXPECT_EQ(mat_eq(a.get(), b.get()), 0);
  // Both NaNs come from the same macro and have the same bytes, so the result is the reverse of
  // the typed comparison.
  EXPECT_EQ(Mat_eq(a.get(), b.get()), 1);
}

TEST(MatGeneric, CloneCopyAndSetColumnThroughTheElementSize)
{
  owned_cmat m{cmat_new(2, 2)};
  cplx vals[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  m.reset(_cmat_init(m.release(), vals, 2, 2));
  // The clone comes back as void pointer, and the cast is valid only because the source was a
  // cmat; the 16-byte element size travels in the row headers.
  owned_cmat c{static_cast<cmat>(Mat_clone(m.get()))};
  EXPECT_EQ(cmat_height(c.get()), 2);
  EXPECT_EQ(cmat_width(c.get()), 2);
  EXPECT_TRUE(cmat_eq(c.get(), m.get()));
  cplx col[] = {{9, 9}, {-9, -9}};
  Mat_set_col(c.get(), end, col);
  EXPECT_EQ(c.get()[0][1], (cplx{9, 9}));
  EXPECT_EQ(c.get()[1][1], (cplx{-9, -9}));
  // The neighbour of the changed column must be intact; a wrong element size or offset in the
  // generic call would spill into it.
  EXPECT_EQ(c.get()[1][0], (cplx{5, 6}));
  EXPECT_EQ(__Mat_copy(m.get(), c.get()), m.get());
  EXPECT_TRUE(Mat_eq(m.get(), c.get()));

  // Each destination row takes as many elements as it holds.
  owned_bmat small{bmat_new_zeros(2, 1)}, big{bmat_new_set(4, 2, 3)};
  __Mat_copy(small.get(), big.get());
  // Rows of one element copied from rows of three: each destination length sets the count, so
  // nothing is written past the narrow rows.
  EXPECT_EQ(small.get()[1][0], 4);
  void *g = __Mat_new(2, 3, 5);
  // The cast to mat is only for reading the header of the row list; the elements are 2 bytes wide
  // and must not be read as doubles.
  EXPECT_EQ(mat_height(static_cast<mat>(g)), 3);
  EXPECT_EQ(Vec_header_of(static_cast<mat>(g)[2])->element_size, 2);
  __Mat_delete(g);
  g = __Mat_new_alloc(1, 0, 2, 0, 6);
  // The requested row capacity of 0 is raised to 1 in the generic allocator too, while the row
  // capacity of 6 elements is taken as given.
  EXPECT_EQ(bmat_height_max(static_cast<bmat>(g)), 1);
  EXPECT_EQ(bmat_width_max(static_cast<bmat>(g)), 6);
  __Mat_delete(g);
}

}  // namespace
