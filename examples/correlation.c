/* The cross-correlation of two small matrices from C, through the library's
   FFT correlation, in the shift layout of Vantile's map.

   For H x W images X and Y, cell (i, j) of the (2H - 1) x (2W - 1) map holds
   sum over (r, c) of X[r][c] Y[r + i - H + 1][c + j - W + 1] (pixels outside
   Y count as 0): the displacement (i - H + 1, j - W + 1), the centre cell
   being no shift. Both images are laid out row by row in rows of 2W - 1
   elements, Y in the middle of a (2H - 1)-row grid, so that the 1-D
   correlation's lag i (2W - 1) + j is cell (i, j) and no row wraps into
   image pixels. */
#include <math.h>
#include <stdio.h>
#include <zx.h>

#define H 3
#define W 4

int main(void)
{
  /* Y is X moved one row down and two columns right (zeros moved in). */
  static const double X[H][W] = {{1, 0, 2, 1}, {0, 9, 1, 0}, {1, 0, 1, 2}};
  double Y[H][W] = {{0}};
  const int P = 2 * W - 1;
  cvec a = cvec_new((2 * H - 1) * P), b = cvec_new(H * P), c;
  int i, j, r, s, bi = 0, bj = 0, ok = 1;
  for (r = 0; r + 1 < H; r++)
    for (s = 0; s + 2 < W; s++) Y[r + 1][s + 2] = X[r][s];
  for (i = 0; i < cvec_length(a); i++) a[i] = cplx_0;
  for (i = 0; i < cvec_length(b); i++) b[i] = cplx_0;
  for (r = 0; r < H; r++)
    for (s = 0; s < W; s++) {
      a[(r + H - 1) * P + s + W - 1] = zx_cplx(Y[r][s], 0);
      b[r * P + s] = zx_cplx(X[r][s], 0);
    }
  c = cvec_fft_corr(a, b);
  printf("map of %d x %d cells, row i is the shift i - %d, column j the shift j - %d:\n", 2 * H - 1, P, H - 1,
         W - 1);
  for (i = 0; i < 2 * H - 1; i++) {
    for (j = 0; j < P; j++) {
      double direct = 0;
      const double v = c[i * P + j].re;
      for (r = 0; r < H; r++)
        for (s = 0; s < W; s++) {
          const int yr = r + i - H + 1, ys = s + j - W + 1;
          if (yr >= 0 && yr < H && ys >= 0 && ys < W) direct += X[r][s] * Y[yr][ys];
        }
      ok &= v - direct < 1e-9 && direct - v < 1e-9;
      if (v > c[bi * P + bj].re) {
        bi = i;
        bj = j;
      }
      printf("%s%3.0f", j ? " " : "", floor(v + 0.5));
    }
    printf("\n");
  }
  printf("peak at row %d, column %d: Y is X moved by %d rows and %d columns\n", bi, bj, bi - H + 1, bj - W + 1);
  printf("every cell equals the direct sum: %s\n", ok ? "yes" : "no");
  cvec_delete(a);
  cvec_delete(b);
  cvec_delete(c);
  return ok ? 0 : 1;
}
