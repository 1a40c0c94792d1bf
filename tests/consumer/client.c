/* A C client of the installed library. */
#include <zx.h>
#include <stdio.h>

int main(void)
{
  vec v = vec_new(0);
  int i;
  for (i = 0; i < 5; i++) v = _vec_push(v, i * 0.5);
  if (vec_length(v) != 5 || vec_length_max(v) != 5 || v[4] != 2.0) return 1;
  zx_printf("$f\n", v);
  vec_delete(v);
  return 0;
}
