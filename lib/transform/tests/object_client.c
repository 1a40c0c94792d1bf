/* C11 client of the object model, compiled and run by object_test.cpp: creates,
   casts, uses and deletes objects through the macros as the demo program does.
   Exit status 0 when every check holds; with the argument "bad-cast" it ends
   in a failed cast. */
#include <string.h>

#include "zx.h"

int main(int argc, char **argv)
{
  zx_wavelet_t *w = zx_new(zx_wavelet_t, zx_wavelet_lifting_53, 1);
  zx_transform_t *t = zx_cast(zx_transform_t, w);
  zx_object_t *o = zx_cast(zx_object_t, w);
  int ok = o->type == zx_wavelet_t_magic && o->magic == zx_object_t_magic && t->magic == zx_transform_t_magic;
  vec v = vec_new(8);
  for (int i = 0; i < 8; i++) v[i] = i;
  vec c = t->transform(t, v);
  ok &= vec_length(c) == 8 && c[1] == 2 * 1.41421 && c[4] == 0.0;
  if (argc > 1 && strcmp(argv[1], "bad-cast") == 0) zx_cast(zx_transform2D_t, w);

  zx_separable2D_t *s = zx_new(zx_separable2D_t, zx_cast(zx_transform_t, w));
  zx_wavelet2D_t *d = zx_new(zx_wavelet2D_t, zx_wavelet_lifting_97, 2);
  zx_transform2D_t *st = zx_cast(zx_transform2D_t, s);
  zx_transform2D_t *dt = zx_cast(zx_transform2D_t, zx_cast(zx_wavelet2D_t, d));
  mat m = mat_new_zeros(6, 8);
  m[2][3] = 1.0;
  mat a = st->transform(st, m), b = dt->transform(dt, m);
  mat ra = st->itransform(st, a), rb = dt->itransform(dt, b);
  for (int i = 0; i < 6; i++)
    for (int j = 0; j < 8; j++) {
      double e = i == 2 && j == 3 ? 1.0 : 0.0;
      ok &= ra[i][j] - e < 1e-12 && e - ra[i][j] < 1e-12 && rb[i][j] - e < 1e-12 && e - rb[i][j] < 1e-12;
    }
  mat_delete(m);
  mat_delete(a);
  mat_delete(b);
  mat_delete(ra);
  mat_delete(rb);
  zx_delete(s);
  zx_delete(d);
  vec_delete(c);
  vec_delete(v);
  zx_delete(w);
  return ok ? 0 : 2;
}
