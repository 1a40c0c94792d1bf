/* The DFT of a prime length, checked against the direct sum.

   A length that is not a power of two and above 15 goes through Bluestein's
   chirp method inside zx_dft; 1009 is prime, so no factorisation helps. The
   signal is a ramp, whose spectrum is known in closed form:
   X[0] = N (N - 1) / 2 and X[k] = (N / 2) (-1 + i cot(pi k / N)). */
#include <math.h>
#include <stdio.h>
#include <zx.h>

int main(void)
{
  const int N = 1009;
  cvec x = cvec_new(N), X;
  double worst_sum = 0, worst_closed = 0, peak = 0;
  int n, k;
  for (n = 0; n < N; n++) x[n] = zx_cplx(n, 0);
  X = zx_dft(x);
  for (k = 0; k < N; k++) {
    /* The direct sum, with the angle reduced exactly in integers. */
    cplx s = cplx_0, closed;
    for (n = 0; n < N; n++) {
      const double a = -2 * ZX_PI * (double)((long)n * k % N) / N;
      s = cadd(s, cscale(zx_cplx(cos(a), sin(a)), n));
    }
    closed = k == 0 ? zx_cplx(N * (N - 1) / 2.0, 0) : zx_cplx(-N / 2.0, N / 2.0 / tan(ZX_PI * k / N));
    worst_sum = fmax(worst_sum, cnorm(csub(X[k], s)));
    worst_closed = fmax(worst_closed, cnorm(csub(X[k], closed)));
    peak = fmax(peak, cnorm(closed));
  }
  printf("length %d (prime), forward transform of the ramp 0, 1, ..., %d\n", N, N - 1);
  printf("X[0] = %.1f, X[1] = %.3f %+.3fi\n", X[0].re, X[1].re, X[1].im);
  printf("largest error against the direct sum, relative to max |X|, below 1e-12: %s\n",
         worst_sum / peak < 1e-12 ? "yes" : "no");
  printf("largest error against the closed form, relative to max |X|, below 1e-12: %s\n",
         worst_closed / peak < 1e-12 ? "yes" : "no");
  cvec_delete(x);
  cvec_delete(X);
  return worst_sum / peak < 1e-12 && worst_closed / peak < 1e-12 ? 0 : 1;
}
