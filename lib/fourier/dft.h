/* DFT of any length and the chirp-z transform.

   Forward: X[k] = sum_n x[n] e^(-2 pi i nk/L), not scaled; inverse:
   x[n] = (1/L) sum_k X[k] e^(+2 pi i nk/L). zx_dft and zx_idft send length 1 to
   a copy, powers of two to the radix-2 FFT, 3..15 to the direct sum and every
   other length to Bluestein's chirp method. Every function returns a fresh
   vector owned by the caller and leaves its input unchanged. */
#ifndef ZX_FOURIER_DFT_H
#define ZX_FOURIER_DFT_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

cvec zx_dft(cvec x);
cvec zx_idft(cvec X);
/* zx_dft of x taken as complex with zero imaginary parts. */
cvec zx_dft_real(vec x);
/* The real parts of zx_idft(X). */
vec zx_idft_real(cvec X);
/* Direct sums for lengths 2..15 (other lengths go to zx_dft / zx_idft). */
cvec zx_sdft(cvec x);
cvec zx_sidft(cvec X);
/* Bluestein's method for any length; inverse non-zero for the inverse. */
cvec zx_fdft(cvec x, int inverse);
/* Chirp-z transform Y[k] = sum_n x[n] z^(nk), k = 0..L-1 (0^0 = 1). For |z|
   other than 1 the powers grow or shrink fast with n: only short lengths stay
   accurate. */
cvec zx_fzt(cvec x, cplx z);

#ifdef __cplusplus
}
#endif

#endif
