// Submatrices: rectangular blocks copied out of and into a matrix.
#include "containers/mat_sub.h"

#include <cstring>

#include "containers/storage_impl.hpp"
#include "io/io.h"

namespace {

using namespace zx::detail;

// The two wordings of the reversed-bounds warnings, kept as callers have
// always seen them: mat has its own, imat and bmat share the other. Each
// takes the two offending bounds, first first.
struct SubmatrixWarnings {
  const char *rows;
  const char *cols;
};
constexpr SubmatrixWarnings kMatWarnings{
    "Upper row number %d is greater than bottom row %d. Returning an empty matrix.",
    "Left column %d greater than right column %d. Returning an empty matrix."};
constexpr SubmatrixWarnings kIntWarnings{
    "Upper row number %d is greater than bottom row %d . Return void matrix",
    "Left column %d greater than right row %d . Return void matrix"};

// 1 when the bounds are in order, else warns and gives 0.
bool bounds_in_order(int r1, int c1, int r2, int c2, const SubmatrixWarnings &w)
{
  if (r2 < r1) {
    zx_warning(w.rows, r1, r2);
    return false;
  }
  if (c2 < c1) {
    zx_warning(w.cols, c1, c2);
    return false;
  }
  return true;
}

template <class T> Mat<T> get_submatrix(Mat<T> m, int r1, int c1, int r2, int c2, const SubmatrixWarnings &w)
{
  // The order of the bounds is checked as given, before end is replaced.
  if (!bounds_in_order(r1, c1, r2, c2, w)) return new_mat<T>(0, 0);
  const int h = height_of(m), wd = width_of(m);
  r1 = resolve_end(r1, h);
  r2 = resolve_end(r2, h);
  c1 = resolve_end(c1, wd);
  c2 = resolve_end(c2, wd);
  // end as a first bound only (say r1 = end, r2 = 3 on a taller matrix) passes
  // the check above yet reverses once replaced; a negative size would corrupt
  // the allocation, so it gets the same warning and empty result.
  if (!bounds_in_order(r1, c1, r2, c2, w)) return new_mat<T>(0, 0);
  if (r1 < 0 || c1 < 0 || r2 >= h || c2 >= wd) {
    zx_warning("Rows %d to %d and columns %d to %d reach outside the %d x %d matrix. Returning an empty matrix.", r1,
               r2, c1, c2, h, wd);
    return new_mat<T>(0, 0);
  }
  const int sh = r2 - r1 + 1, sw = c2 - c1 + 1;
  Mat<T> s = new_mat<T>(sh, sw);
  for (int i = 0; i < sh; i++)
    std::memcpy(static_cast<void *>(s[i]), m[r1 + i] + c1, sizeof(T) * static_cast<size_t>(sw));
  return s;
}

template <class T> Mat<T> set_submatrix(Mat<T> m, Mat<T> s, int r, int c)
{
  const int h = height_of(m), w = width_of(m);
  r = resolve_end(r, h);
  c = resolve_end(c, w);
  const int sh = height_of(s), sw = width_of(s);
  if (r < 0 || c < 0 || r > h - sh || c > w - sw) {
    zx_warning("A %d x %d block at row %d, column %d reaches outside the %d x %d matrix. Nothing is written.", sh, sw, r,
               c, h, w);
    return m;
  }
  for (int i = 0; i < sh; i++)
    std::memcpy(static_cast<void *>(m[r + i] + c), s[i], sizeof(T) * static_cast<size_t>(sw));
  return m;
}

}  // namespace

extern "C" {

mat mat_get_submatrix(mat m, int r1, int c1, int r2, int c2) { return get_submatrix(m, r1, c1, r2, c2, kMatWarnings); }
imat imat_get_submatrix(imat m, int r1, int c1, int r2, int c2) { return get_submatrix(m, r1, c1, r2, c2, kIntWarnings); }
bmat bmat_get_submatrix(bmat m, int r1, int c1, int r2, int c2) { return get_submatrix(m, r1, c1, r2, c2, kIntWarnings); }

mat mat_set_submatrix(mat m, mat s, int r, int c) { return set_submatrix(m, s, r, c); }
imat imat_set_submatrix(imat m, imat s, int r, int c) { return set_submatrix(m, s, r, c); }
bmat bmat_set_submatrix(bmat m, bmat s, int r, int c) { return set_submatrix(m, s, r, c); }

}  // extern "C"
