/* Support functions of Vantile: text matrix files, spectral correlation, map
   geometry, local sums and normalization, subband marks, smoothing and
   luminance.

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

/* ---- subband marks ----------------------------------------------------------
   A coefficient matrix D holds a 2-D wavelet decomposition (approximation in
   the top-left corner, level 1 detail bands in the outer three blocks, each
   further level inside the top-left block of the one before). With
   s = lrint(W / 2^L) and s1 = lrint(W / 2^(L-1)) for a width W, band (L, t),
   L >= 1, covers rows 0..s-1 and columns s..s1-1 for t = 1, rows s..s1-1 and
   columns s..s1-1 for t = 2, rows s..s1-1 and columns 0..s-1 for t = 3, and
   rows 0..s-1, columns 0..s-1 (the approximation) for t = 4. Sides divisible
   by 2^L give the wavelet's own bands.
   No function reads outside a matrix: a band or block that reaches past D (or
   past the mark M) is worked on as far as it lies inside, with a zx_warning;
   a type t outside 1..4 or a level below 1 has no band and is reported too.
   Extracted cells that have no coefficient are 0.0. Random values come from
   zx_randn, so zx_seed makes them reproducible. */

/* New rows x cols matrix of zx_randn values drawn row by row. Prints
   "mu=%f\t sigma^2=%f\t skew=%f\t kurt=%f\n" (mat_mean, mat_variance and the
   third and fourth central sums divided by n-1) and "JB=%e\n" with
   (n/6) * (skew^2 + (kurt-3)^2) * 0.25, n = rows*cols, on standard output. */
mat create_noise_flo(int rows, int cols);
/* In place: m[i][j] = zx_randn() row by row for i < rows, j < cols, as far as
   m reaches (a larger count is reported and the rest skipped). */
void create_noise(mat m, int cols, int rows);
/* Copy of D whose top-left 32 x 32 block is c * (1 + alpha M[i][j]),
   computed as c + alpha * c * M[i][j]. */
mat add_dwt_sb(mat M, mat D, double alpha);
/* Copy of D with band (L, t) marked, rows and columns from D's width:
   c + A[L][t] * M[i][j] * |c| for every coefficient of the approximation
   (t = 4) and for the detail coefficients with |c| < 1 (t = 1..3). Without
   an entry A[L][t] the copy is returned unmarked. */
mat add_dwt_sb_smooth_flo(mat M, mat D, mat A, int L, int t);
/* New bh x bw matrix holding band (L, t) from its top-left corner on, the
   row limits from D's height and the column limits from its width. Cells the
   band does not fill are 0.0; a band larger than bh x bw is cut (reported). */
mat detect_dwt_sb_smooth(mat D, int L, int t, int bw, int bh);
/* New vector of band (L, t) row by row, rows and columns from D's width: its
   length is the band's rows times columns ((W/2^L)^2 when 2^L divides W). */
vec get_vec_in_mat(mat D, int L, int t);
/* New vector of 1024 elements: element 32*i + j = D[i][j] for i, j < 32. */
vec get_vecLF_in_mat(mat D);
/* New vector of m row by row: element (i, j) at i * width + j. */
vec get_1d_sb(mat m);
/* Prints "Expanding the images to size from %dx%d to %dx%d ...\n" and returns
   a new N x N matrix of zeros with m centred in it: rows c-h/2 .. c+h/2-1
   and columns c-w/2 .. c+w/2-1, c = N/2, as far as they lie inside. A larger
   m is cropped around its centre; an odd side drops m's last row or column. */
mat reshape_sb(mat m, int N);
/* New vector r of 2L elements, L = length(x): the circular cross-correlation
   of x and y around their means, r[j] = sum_k (x[k]-mx)(y[(k+j-L) mod L]-my)
   / sqrt(sx sy), so r[L] is the zero lag and r[j+L] = r[j]. my is the mean of
   all of y, sy sums its first L elements. A y shorter than x is reported and
   gives an empty vector. */
vec xcorrvec(vec x, vec y);

/* ---- smoothing and luminance ------------------------------------------------ */

/* New matrix: m filtered by mat_filter_fir with the size x size kernel
   exp(-((c+lo)^2 + (r+lo)^2) / (2 sigma^2)), lo = (1-size)/2, r, c = 0..size-1,
   divided by its sum and anchored at kernel row 2, column 2 for every size
   (the centre only when size is 5). Even sizes use the same offsets
   lo..lo+size-1, so size 4 spans -1..2. A size below 1 is reported and gives
   a copy of m. */
mat gauss_filtering(mat m, int size, double sigma);
/* New matrix of luminances 69.3 * (g/255)^2 + 0.7 (0 -> 0.7, 255 -> 70). */
mat gl_2_lum(mat m);
/* New matrix of grey levels 255 * ((L - 0.7)/69.3)^0.5; NaN below 0.7. */
mat lum_2_gl(mat m);

#ifdef __cplusplus
}
#endif

#endif
