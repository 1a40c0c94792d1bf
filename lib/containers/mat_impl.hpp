// Row-list matrix storage written once over the element type: shape changes,
// fills, copies, transposition and conversions behind the public names of
// mat.cpp. Only mat.cpp includes it; everything has internal linkage.
#pragma once

#include <cstdlib>
#include <cstring>

#include "containers/storage_impl.hpp"

namespace {

using namespace zx::detail;

// Changes the shape and contents of matrices stored as a list of pointers to separately allocated
// rows. The list's length is the height, and slots from there up to its capacity hold spare rows
// that stay allocated, so removing a row and adding height again can avoid allocation. Element
// size and width are read from row 0, which must therefore exist even at height 0. Operations that
// can grow the list may move it, so callers must continue with the returned pointer. The remaining
// functions work on elements through the rows and leave the shape alone.
int row_size(const void *m) { return header_of(static_cast<void *const *>(m)[0])->element_size; }

// Reallocates the row list to capacity n keeping every slot up to
// min(old capacity, n), spares included; new slots get rows of the width.
// Spares in slots at or beyond n are released.
void **resize_row_list(void **m, int n)
{
  Vec_header *h = header_of(m);
  int height = h->length, old_cap = h->length_max, es = row_size(m), w = length_of(m[0]);
  // The callers ask for an n above the current height, so only spares are released here, never a
  // row in use.
  for (int i = n; i < old_cap; i++) drop(m[i]);
  h->length = old_cap < n ? old_cap : n;  // copy every kept slot, not only the rows in use
  // Passing the saved height restores the real length after the temporary one set above.
  void **r = static_cast<void **>(__Vec_new_realloc(m, static_cast<int>(sizeof(void *)), height, n));
  // Runs only when growing: from capacity 4 to 8, slots 4 to 7 get rows of width w whose elements
  // are not set here.
  for (int i = old_cap; i < n; i++) r[i] = __Vec_new_alloc(es, w, w);
  return r;
}

void **set_height_any(void **m, int h)
{
  // Lowering the height, or raising it within the capacity, only changes the length. Rows that
  // come back into use are not cleared, so the caller must fill them.
  if (h > length_of(m) && h > capacity_of(m)) m = resize_row_list(m, h);
  header_of(m)->length = h;
  return m;
}

void **set_height_max_any(void **m, int n)
{
  // One slot must survive because row 0 supplies the width and element size.
  if (n < 1) n = 1;
  // Rows in use are never cut off, and nothing is trimmed at n equal to the height: with height 5
  // and capacity 8, n = 5 changes nothing while n = 6 releases slots 6 and 7.
  if (n <= length_of(m)) return m;
  return resize_row_list(m, n);
}

void **insert_row(void **m, int i, void *r)
{
  int n = length_of(m);
  if (n + 1 > capacity_of(m)) m = resize_row_list(m, grown_capacity(n));
  // The shift below overwrites slot n, so the spare row there must be released first or it would
  // leak.
  drop(m[n]);
  // Runs downwards so that each pointer is moved before its slot is overwritten. With n = 3 and i
  // = 1, slot 3 takes row 2 and slot 2 takes row 1; i = n appends.
  for (int k = n; k > i; k--) m[k] = m[k - 1];
  // The list stores r itself, not a copy, so r must be a separately allocated row of the matrix's
  // width that the caller no longer releases.
  m[i] = r;
  header_of(m)->length = n + 1;
  return m;
}

void **delete_row(void **m, int i)
{
  int n = length_of(m);
  void *saved = m[i];
  for (int k = i; k < n - 1; k++) m[k] = m[k + 1];
  // The removed row is parked just past the new height as a spare: deleting row 1 of {A B C}
  // leaves {A C} in use and B in slot 2.
  m[n - 1] = saved;
  header_of(m)->length = n - 1;
  return m;
}

// The row-list operations work on untyped row pointers; these convert a typed
// matrix to that view and back.
template <class T> T **typed_rows(void **m) { return reinterpret_cast<T **>(m); }
template <class T> void **untyped_rows(T **m) { return reinterpret_cast<void **>(m); }

template <class T> Mat<T> set_height(Mat<T> m, int h) { return typed_rows<T>(set_height_any(untyped_rows(m), h)); }
template <class T> Mat<T> set_height_max(Mat<T> m, int n) { return typed_rows<T>(set_height_max_any(untyped_rows(m), n)); }
template <class T> Mat<T> ins_row(Mat<T> m, int i, T *r) { return typed_rows<T>(insert_row(untyped_rows(m), i, r)); }
template <class T> Mat<T> del_row(Mat<T> m, int i) { return typed_rows<T>(delete_row(untyped_rows(m), i)); }
template <class T> Mat<T> pop_row(Mat<T> m)
{
  // The last row becomes a spare with its contents intact. The height must be at least 1.
  header_of(m)->length--;
  return m;
}

template <class T> Mat<T> init(Mat<T> m, const T *a, int w, int h)
{
  m = set_height(m, h);
  // The source holds its rows back to back, so with w = 3 row 2 starts at a + 6. The rows are not
  // widened, so w must not exceed their width.
  for (int i = 0; i < h; i++) std::memcpy(static_cast<void *>(m[i]), a + static_cast<size_t>(i) * w, sizeof(T) * w);
  return m;
}

template <class T> Mat<T> set(Mat<T> m, T x)
{
  fill_rows(m, x);
  return m;
}

template <class T> Mat<T> set_between(Mat<T> m, int r1, int c1, int r2, int c2, T x)
{
  // Both upper bounds are inclusive and may be end; r1 and c1 are used as given.
  r2 = resolve_end(r2, height_of(m));
  c2 = resolve_end(c2, width_of(m));
  for (int i = r1; i <= r2; i++)
    for (int j = c1; j <= c2; j++) m[i][j] = x;
  return m;
}

template <class T> int diag_len(Mat<T> m)
{
  int h = height_of(m), w = width_of(m);
  return h < w ? h : w;
}

template <class T> void set_diag(Mat<T> m, const T *d)
{
  for (int k = 0, n = diag_len(m); k < n; k++) m[k][k] = d[k];
}

template <class T> void eye(Mat<T> m)
{
  fill_rows(m, zero<T>());
  for (int k = 0, n = diag_len(m); k < n; k++) m[k][k] = one<T>();
}

template <class T> void diag(Mat<T> m, const T *d)
{
  fill_rows(m, zero<T>());
  set_diag(m, d);
}

template <class T> Mat<T> new_set(T x, int h, int w)
{
  Mat<T> m = new_mat<T>(h, w);
  fill_rows(m, x);
  return m;
}

template <class T> Mat<T> new_eye(int n)
{
  Mat<T> m = new_mat<T>(n, n);
  eye(m);
  return m;
}

template <class T> Mat<T> new_diag(const T *d)
{
  int n = length_of(d);
  Mat<T> m = new_mat<T>(n, n);
  diag(m, d);
  return m;
}

template <class T> void copy(Mat<T> dst, Mat<T> src)
{
  int h = height_of(src), w = width_of(src);
  // memmove allows dst and src to share rows. dst is not resized and must already be large enough.
  for (int i = 0; i < h; i++) std::memmove(static_cast<void *>(dst[i]), src[i], sizeof(T) * w);
}

template <class T> Mat<T> clone_mat(Mat<T> m)
{
  Mat<T> c = new_mat<T>(height_of(m), width_of(m));
  copy(c, m);
  return c;
}

template <class T> T *copy_row(T *v, Mat<T> m, int i)
{
  return static_cast<T *>(__Vec_copy(v, m[resolve_end(i, height_of(m))]));
}

template <class T> void copy_col(T *v, Mat<T> m, int j)
{
  j = resolve_end(j, width_of(m));
  for (int i = 0, h = height_of(m); i < h; i++) v[i] = m[i][j];
}

template <class T> T *get_row(Mat<T> m, int i)
{
  T *v = new_vec<T>(width_of(m), width_of(m));
  // Returns the pointer copy_row hands back rather than v, since that is the vector holding the
  // copy.
  return copy_row(v, m, i);
}

template <class T> T *get_col(Mat<T> m, int j)
{
  T *v = new_vec<T>(height_of(m), height_of(m));
  copy_col(v, m, j);
  return v;
}

template <class T> void set_col(Mat<T> m, int j, const T *v)
{
  j = resolve_end(j, width_of(m));
  for (int i = 0, h = height_of(m); i < h; i++) m[i][j] = v[i];
}

template <class T> T *get_diag(Mat<T> m)
{
  int n = diag_len(m);
  T *v = new_vec<T>(n, n);
  for (int k = 0; k < n; k++) v[k] = m[k][k];
  return v;
}

template <class T> void swap_rows(Mat<T> m, int i, int k)
{
  // Only the pointers change places, so a row pointer fetched earlier now belongs to the other
  // index.
  T *t = m[i];
  m[i] = m[k];
  m[k] = t;
}

template <class T> void swap_cols(Mat<T> m, int i, int k)
{
  for (int r = 0, h = height_of(m); r < h; r++) {
    T t = m[r][i];
    m[r][i] = m[r][k];
    m[r][k] = t;
  }
}

template <class T> Mat<T> transpose(Mat<T> m)
{
  int n = height_of(m);
  for (int k = 0; k < n; k++)
    for (int l = k + 1; l < n; l++) {
      T t = m[k][l];
      m[k][l] = m[l][k];
      m[l][k] = t;
    }
  return m;
}

template <class T> Mat<T> new_transpose(Mat<T> m)
{
  int h = height_of(m), w = width_of(m);
  Mat<T> t = new_mat<T>(w, h);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) t[j][i] = m[i][j];
  return t;
}

template <class T> T *to_vec(Mat<T> m)
{
  int h = height_of(m), w = width_of(m);
  T *v = new_vec<T>(h * w, h * w);
  for (int i = 0; i < h; i++) std::memcpy(static_cast<void *>(v + static_cast<size_t>(i) * w), m[i], sizeof(T) * w);
  return v;
}

// The trailing length mod w elements are left out.
template <class T> Mat<T> from_vec(const T *v, int w)
{
  // w must not be zero. Seven elements with w = 3 give two rows, and the element at index 6 is
  // dropped.
  int h = length_of(v) / w;
  return init(new_mat<T>(h, w), v, w, h);
}

template <class To, class From> Mat<To> convert_mat(Mat<From> m)
{
  int h = height_of(m), w = width_of(m);
  Mat<To> r = new_mat<To>(h, w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) r[i][j] = convert<To>(m[i][j]);
  return r;
}

template <class T> int mat_equal(Mat<T> a, Mat<T> b)
{
  int h = height_of(a);
  // Only heights are compared here, so two matrices of height 0 are equal whatever their widths.
  if (h != height_of(b)) return 0;
  for (int i = 0; i < h; i++)
    if (!vec_equal(a[i], b[i])) return 0;
  return 1;
}

}  // namespace
