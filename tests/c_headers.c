/* Compiled as C11: every public header through zx.h, and a few calls. */
#include "zx.h"

int main(void)
{
  cplx a = cadd(cplx_1, cplx_I);
  vec v = vec_new(0);
  mat m = mat_new(2, 3);
  int ok = 1;
  v = _vec_push(v, 1.5);
  ok &= vec_length(v) == 1 && v[0] == 1.5 && *__vec(v, end) == 1.5;
  ok &= mat_height(m) == 2 && mat_width(m) == 3 && !mat_is_void(m);
  ok &= cnorm(csub(a, cplx_1)) == 1.0 && NULL_INDEX == end + 1;
  vec_delete(v);
  mat_delete(m);
  return ok ? 0 : 1;
}
