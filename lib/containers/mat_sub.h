/* Submatrices of mat, imat and bmat: extraction and insertion of rectangular
   blocks. Unlike the other storage operations, both check their bounds; a
   check that fails gives one zx_warning and the process goes on. */
#ifndef ZX_CONTAINERS_MAT_SUB_H
#define ZX_CONTAINERS_MAT_SUB_H

#include "mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* New matrix of rows r1..r2 and columns c1..c2 (bounds included); the caller
   deletes it. Checked in this order, each failure giving a warning and a new
   0 x 0 matrix: r2 < r1, then c2 < c1, on the bounds as given (so end as a
   last bound passes only with end as the matching first bound); then each
   end is replaced (rows by height - 1, columns by width - 1) and the order is
   checked again with the same warnings; then the block must lie inside m:
   0 <= r1, r2 < height, 0 <= c1, c2 < width, else a warning naming the four
   bounds and the size of m. */
mat mat_get_submatrix(mat m, int r1, int c1, int r2, int c2);
imat imat_get_submatrix(imat m, int r1, int c1, int r2, int c2);
bmat bmat_get_submatrix(bmat m, int r1, int c1, int r2, int c2);

/* Copies s into m with its element (0, 0) at (r, c); r and c accept end
   (height - 1, width - 1 of m). The block must lie inside m,
   0 <= r <= height(m) - height(s) and 0 <= c <= width(m) - width(s); when it
   does not, a warning names the block's size and place and the size of m, and
   nothing is written. Returns m. */
mat mat_set_submatrix(mat m, mat s, int r, int c);
imat imat_set_submatrix(imat m, imat s, int r, int c);
bmat bmat_set_submatrix(bmat m, bmat s, int r, int c);

#ifdef __cplusplus
}
#endif

#endif
