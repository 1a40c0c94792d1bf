/* Support functions of Vantile: text matrix files, spectral correlation, map
   geometry, local sums and normalization.

   Every function that returns a matrix or vector returns a fresh one that the
   caller releases (mat_delete, cmat_delete); arguments are only read. */
#ifndef VANTILE_MYFUNS_H
#define VANTILE_MYFUNS_H

#include <stdio.h>

#include "zx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- text matrix files ------------------------------------------------------
   A text matrix file holds numbers separated by any white space, row 0 first.
   The readers print "Problem while opening file %s\n" or "Problem reading %s\n"
   on standard output and end the process with status 1 on failure; the matrix
   is allocated only once the file has shown that it holds the numbers. */

/* h x w matrix read row by row; a token that is not a number is a read failure. */
mat load_TIM(const char *path, int h, int w);
/* As load_TIM after printing "Opening %s ...\n", but a short file or a token
   that is not a number is not a failure: the elements not read are 0.0. */
mat LoadFileNoise(const char *path, int h, int w);
/* Prints "Opening %s ...\n" and reads len groups of count numbers; number c of
   group r (both from 1) lands in row c, column r of a (count+1) x (len+1)
   matrix, whose row 0 and column 0 are 0.0. Fails like load_TIM. */
mat LoadAlpha(const char *path, int len, int count);
/* Each row as "%lf\t" per element and a newline; the caller owns the stream. */
void fmat2D_fwrite(FILE *f, mat m);
/* Every element as "%lf\t", no newline at the end. */
void fvec2D_fwrite(FILE *f, vec v);
/* The real part of every element as "%lf\n". */
void fcvec2D_fwrite(FILE *f, cvec v);

/* ---- spectral cross-correlation ---------------------------------------------
   Transforms run over every row, then every column, with the library's 1-D
   transforms: forward unscaled, inverse divided by the length. */

cmat two_d_dft(mat m);   /* 2-D forward DFT, any sides */
mat two_d_idft(cmat c);  /* real parts of the 2-D inverse DFT, any sides */
cmat two_d_fft(mat m);   /* as two_d_dft; sides powers of two */
mat two_d_ifft(cmat c);  /* as two_d_idft; sides powers of two */
cmat spect_conj(cmat c); /* every element conjugated */
mat cmat_get_abs(cmat c); /* moduli */
mat cmat_get_re(cmat c);  /* real parts */
mat cmat_get_im(cmat c);  /* imaginary parts */

/* The (2H-1) x (2W-1) circular map S of shifted-product sums of two H x W
   images: S[u][v] = sum over a, b of Xp[(a+u) mod P][(b+v) mod Q] * Yp[a][b],
   with Xp, Yp the images zero-padded to P = 2H-1 by Q = 2W-1. */
mat fourier_xcorr_with_norm2(mat X, mat Y);
/* 2H x 2W map through the radix-2 FFT (H, W powers of two), the second
   spectrum read backwards in both directions. */
mat fourier_xcorr_with_norm(mat X, mat Y);
/* P*Q times the map of fourier_xcorr_with_norm2, computed with FFTW. */
mat fourier_xcorr_with_norm_fftw(mat X, mat Y);

/* Square map of odd side P = 2K+1 into R[i][j] = S[(K-j) mod P][(K-i) mod P]. */
mat re_display_mat3(mat S);
/* Quadrant swap: row i moves to i + h/2 when i < h/2, else to i - h/2; the
   same for the columns with w/2. */
mat re_display_mat(mat m);
cmat re_display_spect(cmat c);
/* The moves of re_display_mat for the elements off row 0 and column 0 only;
   the cells that would receive those (row h/2, column w/2) are 0.0. */
mat re_display_mat2(mat m);

/* ---- image geometry ------------------------------------------------------ */

/* Quarter turns of an h x w matrix into a w x h one:
   clockwise R[i][j] = m[h-1-j][i], counter-clockwise R[i][j] = m[j][w-1-i]. */
mat rot90ClockWise(mat m);
mat rot90CounterClockWise(mat m);
/* Mirrors, same shape: R[i][j] = m[h-1-i][j] (upside down) and
   R[i][j] = m[i][w-1-j] (left to right). */
mat flipHorizontalAxis(mat m);
mat flipVerticalAxis(mat m);
/* *lg and *pw receive the exponent and value of the largest power of two not
   above n (0 and 1 when n < 2); returns 1 when n equals that power, else 0. */
int Powerof2(int n, int *lg, int *pw);

/* ---- local sums and normalization ------------------------------------------ */

/* (2H-1) x (2W-1) window sums of an H x W matrix: cell (i, j) sums rows
   i-H+1..i and columns j-W+1..j, pixels outside counting as zero. */
mat local_sum(mat Y);
/* Pearson's coefficient of X and the window of Y for every cell of the
   arranged map A (shift layout, (2H-1) x (2W-1)); sizes from Y. A cell whose
   denominator is zero (a flat window or a flat X) holds 0.0. */
mat norm_xcorr(mat A, mat X, mat Y);
/* Normalized map through the radix-2 variant (h = H, w = W powers of two);
   prints "Sb (by Orwick) (%d %d) : %lf\n" with a, b and its largest value. */
mat get_matrix_xc_norm(int a, int b, mat X, mat Y, int w, int h);

#ifdef __cplusplus
}
#endif

#endif
