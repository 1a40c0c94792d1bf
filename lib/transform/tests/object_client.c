/* C11 client of the object model, compiled and run by object_test.cpp: creates,
   casts, uses and deletes objects through the macros. Exit status 0 when every
   check holds; with the argument "bad-cast" it ends in a failed cast. */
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
  vec_delete(c);
  vec_delete(v);
  zx_delete(w);
  return ok ? 0 : 2;
}
