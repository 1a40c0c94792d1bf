/* A C client of the standalone separable2D.o: a 2-level 5/3 wavelet over the
   rows and columns of an 8 x 6 matrix, then back. */
#include <math.h>
#include <zx.h>

int main(void)
{
  zx_wavelet_t *w = zx_wavelet_new(zx_wavelet_lifting_53, 2);
  zx_separable2D_t *s = zx_new(zx_separable2D_t, zx_cast(zx_transform_t, w));
  zx_transform2D_t *t = zx_cast(zx_transform2D_t, s);
  mat m = mat_new(8, 6), c, r;
  int i, j, ok = 1;
  double worst = 0;
  for (i = 0; i < 8; i++)
    for (j = 0; j < 6; j++) m[i][j] = (i * 7 + j * 3) % 11 - 5.0;
  c = t->transform(t, m);
  r = t->itransform(t, c);
  ok &= mat_height(r) == 8 && mat_width(r) == 6;
  for (i = 0; ok && i < 8; i++)
    for (j = 0; j < 6; j++) worst = fmax(worst, fabs(r[i][j] - m[i][j]));
  ok &= worst < 1e-9 && fabs(c[0][0] - m[0][0]) > 0;
  zx_printf("reconstruction error %g\n", worst);
  mat_delete(r);
  mat_delete(c);
  mat_delete(m);
  zx_delete(s);
  zx_delete(w);
  return ok ? 0 : 1;
}
