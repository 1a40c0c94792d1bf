/* Submatrices of mat, imat and bmat: extraction and insertion of rectangular
   blocks. Extraction is the one storage operation that checks its bounds. */
#ifndef ZX_CONTAINERS_MAT_SUB_H
#define ZX_CONTAINERS_MAT_SUB_H

#include "mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* New matrix of rows r1..r2 and columns c1..c2 (bounds included); the caller
   deletes it. Reversed bounds are checked before end is replaced (so end as a
   last bound passes only with end as the matching first bound): they give a
   warning and a new 0 x 0 matrix. */
mat mat_get_submatrix(mat m, int r1, int c1, int r2, int c2);
imat imat_get_submatrix(imat m, int r1, int c1, int r2, int c2);
bmat bmat_get_submatrix(bmat m, int r1, int c1, int r2, int c2);

/* Copies s into m with its element (0, 0) at (r, c); r and c accept end. The
   block must fit inside m. Returns m. */
mat mat_set_submatrix(mat m, mat s, int r, int c);
imat imat_set_submatrix(imat m, imat s, int r, int c);
bmat bmat_set_submatrix(bmat m, bmat s, int r, int c);

#ifdef __cplusplus
}
#endif

#endif
