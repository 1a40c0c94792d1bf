// Private helpers shared by the support functions of Vantile. They build on
// the library's public headers only, like any other program using it.
#pragma once

#include <type_traits>

#include "myfuns.h"

namespace vantile {

// Rows of a matrix and elements of row 0, for every element type.
template <class T> int height_of(T *const *m) { return Vec_header_of(m)->length; }
template <class T> int width_of(T *const *m) { return Vec_header_of(m[0])->length; }

// A new h x w matrix of T, elements not initialised.
template <class T> T **new_mat(int h, int w)
{
  if constexpr (std::is_same_v<T, double>) return mat_new(h, w);
  else if constexpr (std::is_same_v<T, cplx>) return cmat_new(h, w);
  else if constexpr (std::is_same_v<T, int>) return imat_new(h, w);
  else {
    static_assert(std::is_same_v<T, byte>, "no matrix of this element type");
    return bmat_new(h, w);
  }
}

// Tile side of the transposing copies: 32 x 32 doubles read as 32 rows of four
// cache lines, so both the source and the result stay in cache over a tile.
inline constexpr int kTile = 32;

// New out_h x out_w matrix with R[i][j] = m[row_of(j)][col_of(i)]: a copy that
// walks the source across its rows, done tile by tile.
template <class T, class RowOf, class ColOf>
T **transposed_gather(T *const *m, int out_h, int out_w, RowOf row_of, ColOf col_of)
{
  T **r = new_mat<T>(out_h, out_w);
  for (int i0 = 0; i0 < out_h; i0 += kTile) {
    int i1 = i0 + kTile < out_h ? i0 + kTile : out_h;
    for (int j0 = 0; j0 < out_w; j0 += kTile) {
      int j1 = j0 + kTile < out_w ? j0 + kTile : out_w;
      for (int i = i0; i < i1; i++) {
        T *ri = r[i];
        const int c = col_of(i);
        for (int j = j0; j < j1; j++) ri[j] = m[row_of(j)][c];
      }
    }
  }
  return r;
}

// New h x w matrix with R[i][j] = m[row_of(i)][col_of(j)], row by row; col_of
// is applied as a table built once, so the inner loop is a plain gather.
template <class T, class RowOf, class ColOf>
T **gather(T *const *m, int out_h, int out_w, RowOf row_of, ColOf col_of)
{
  T **r = new_mat<T>(out_h, out_w);
  ivec cols = ivec_new_alloc(out_w, out_w > 0 ? out_w : 1);
  for (int j = 0; j < out_w; j++) cols[j] = col_of(j);
  for (int i = 0; i < out_h; i++) {
    const T *src = m[row_of(i)];
    T *ri = r[i];
    for (int j = 0; j < out_w; j++) ri[j] = src[cols[j]];
  }
  ivec_delete(cols);
  return r;
}

// New matrix of the same shape with R[i][j] = f(m[i][j]).
template <class Out, class In, class F>
Out **map_mat(In *const *m, F f)
{
  int h = height_of(m), w = width_of(m);
  Out **r = new_mat<Out>(h, w);
  for (int i = 0; i < h; i++) {
    const In *src = m[i];
    Out *dst = r[i];
    for (int j = 0; j < w; j++) dst[j] = f(src[j]);
  }
  return r;
}

// 1 when the image `other` spans at least the extent of `ref` that a
// correlation reads; otherwise warns (naming fn) and returns 0, and the caller
// returns a map of zeros.
inline bool same_extent(const char *fn, mat ref, mat other)
{
  if (height_of(other) >= height_of(ref) && width_of(other) >= width_of(ref)) return true;
  zx_warning("%s: an image of %d x %d does not cover %d x %d; the map is 0\n", fn, height_of(other),
             width_of(other), height_of(ref), width_of(ref));
  return false;
}

}  // namespace vantile
