/* Radix-2 FFT and FFT-based convolution and correlation.

   Forward transforms are unscaled with the kernel e^(-2 pi i nk/N); inverses
   divide by N. Every operation returns a fresh cvec owned by the caller
   (cvec_delete) and leaves its inputs unchanged. The process-wide tables are
   built by fft_init on first use (every public operation calls it) and live
   until the process ends. Every operation may be called from several threads
   at once; the first calls may race: the tables are built exactly once. */
#ifndef ZX_FOURIER_FFT_H
#define ZX_FOURIER_FFT_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the tables on its first call; later calls return at once. Callers
   in other threads that arrive while the tables are built wait for them. */
void fft_init(void);
/* floor(log2 n) for n >= 1, -1 for n = 0 (n >= 0). */
int intlog2(int n);

/* Forward transform in natural order, not scaled. A length that is not a power
   of two is passed to zx_dft, an empty vector gives an empty vector. */
cvec zx_fft(cvec x);
/* Inverse transform in natural order, divided by the length; other lengths as
   zx_fft (through zx_idft). */
cvec zx_ifft(cvec X);

/* Linear convolution c[k] = sum_n a[n] b[k-n], length(a) + length(b) - 1
   elements (an empty operand gives zeros; two give an empty vector). */
cvec cvec_fft_conv(cvec a, cvec b);
/* Cross-correlation c[k] = sum_n a[n+k] conj(b[n]) for the lags
   k = 0 .. max(length(a), length(b)) - 1. */
cvec cvec_fft_corr(cvec a, cvec b);
/* Autocorrelation c[k] = sum_n a[n+k] conj(a[n]), k = 0 .. length(a) - 1. */
cvec cvec_fft_autocorr(cvec a);

/* ---- internal to the library's Fourier code ------------------------------

   The kernels work in place on 2^n elements. The forward kernel leaves the
   spectrum in bit-reversed order (position of X[k] = k with its n bits
   reversed, for every n), which is the order the inverse kernel expects; the
   convolutions and the chirp transforms multiply spectra in that order and
   never reorder them. fft_init must have run before any of these. */

/* 131072: N0 = cache_size / 32 = 4096 values in the tables. */
extern const int cache_size;
/* intlog2(N0) = 12. */
extern int fft_log2size;
/* N0 + 1 elements: element k = e^(+2 pi i k/N0), element N0 = 1. */
extern cvec fft_roots;
/* N0 elements: k with its 12 bits reversed. */
extern ivec fft_perm;
/* Entries 2..15: the L roots of unity e^(+2 pi i k/L); 0 and 1 stay empty. */
extern cvec dft_roots[16];
extern int fft_init_done;

/* Forward transform of the first 2^n elements of p, scrambled order out. */
void _fft(cvec p, int n);
/* Inverse transform of 2^n elements in scrambled order, natural order out,
   not scaled. */
void _ifft(cvec p, int n);
/* Scrambled to natural order, and back (the same permutation both ways). */
void _fft_demangle(cvec p, int n);
void _ifft_mangle(cvec p, int n);
/* The kernels for n <= 12: natural in, bit-reversed out, and the reverse. */
void __fft_dif(cvec p, int n);
void __ifft_dit(cvec p, int n);
/* In-place bit-reversal permutation of count elements (a power of two). */
void cplx_array_bitrev_permute(cplx *p, int count);
void __cplx_swap(cplx *a, cplx *b);

#ifdef __cplusplus
}
#endif

#endif
