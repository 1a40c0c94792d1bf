/* FIR filtering of matrices. */
#ifndef ZX_FOURIER_FILTER_H
#define ZX_FOURIER_FILTER_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* New h x w matrix R (caller deletes; m and f unchanged): the correlation of m
   with the kernel f anchored at kernel column px and row py,
   R[y][x] = sum over k (outer), l (inner) of f[py+l][px+k] m[y+l][x+k].
   A tap that falls outside m is mirrored about the output pixel (x-k, y-l);
   when a kernel reaches further than half the side, the mirrored index is
   clamped to the nearest row or column, so no element outside m is read. */
mat mat_filter_fir(mat m, mat f, int px, int py);

#ifdef __cplusplus
}
#endif

#endif
