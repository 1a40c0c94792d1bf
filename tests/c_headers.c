/* Compiled as C11: every public header through zx.h, and a few calls. */
#include <string.h>

#include "zx.h"

/* What zx_fprintf writes for a vector and a complex value, read back. */
static int printer_ok(vec v)
{
  char buf[64] = {0};
  FILE *f = tmpfile();
  if (!f) return 0;
  zx_fprintf(f, "$.1f %z 100%%", v, cplx_I);
  rewind(f);
  if (!fgets(buf, sizeof buf, f)) buf[0] = 0;
  fclose(f);
  return strcmp(buf, "[1.5 2.0] +1.000000i 100%") == 0;
}

int main(void)
{
  cplx a = cadd(cplx_1, cplx_I);
  vec v = vec_new(0);
  ivec iv = ivec_new(0);
  mat m = mat_new(2, 3);
  mat e = mat_new_eye(2), f;
  vec d;
  int end_index = 0, ok = 1;
  v = _vec_push(v, 1.5);
  ok &= vec_length(v) == 1 && v[0] == 1.5 && *__vec(v, end) == 1.5;
  v = _vec_push(v, 2.0);
  ok &= printer_ok(v);
  ok &= mat_height(m) == 2 && mat_width(m) == 3 && !mat_is_void(m);
  ok &= cnorm(csub(a, cplx_1)) == 1.0 && NULL_INDEX == end + 1;
  ok &= ceq(cdiv(a, a), cplx_1) && cang(cneg(cplx_1)) == ZX_PI;
  /* end is an enumerator, not a macro: it may still name a local variable. */
  {
    int end = 3;
    end_index = end;
  }
  ok &= end_index == 3;
  iv = _ivec_push(iv, 1);
  iv = _ivec_push(iv, 3);
  iv = _ivec_ins(iv, 1, 2);
  ok &= ivec_head(ivec_del(iv, 0)) == 3 && ivec_length(iv) == 2 && ivec_length_max(iv) == 3;
  ok &= bvec_length(bvec_null) == 0 && cvec_length_max(cvec_null) == 0;
  d = mat_get_diag(e);
  f = mat_new_diag(d);
  ok &= Mat_eq(e, f) && mat_eq(e, f) && vec_length(d) == 2;
  {
    /* Text readers take and return const positions; a record round trip. */
    vec t = vec_new_string("[1.5 2]");
    const char *rest = zx_read_vec("3 4\n5", &t);
    mat tm = mat_new_string("[1 2; 3 4]"), back = NULL;
    FILE *rec = tmpfile();
    ok &= rest != NULL && *rest == '5' && vec_length(t) == 2 && t[1] == 4.0;
    if (rec) {
      mat_fwrite(rec, tm);
      rewind(rec);
      back = mat_new_fread(rec);
      fclose(rec);
    }
    ok &= back != NULL && Mat_eq(back, tm);
    if (back) mat_delete(back);
    mat_delete(tm);
    vec_delete(t);
  }
  vec_delete(v);
  {
    imat g = _imat_init(imat_new(1, 2), zx_cc_generators_conv_code_2, 2, 1);
    zx_convolutional_code_t *cc = zx_new(zx_convolutional_code_t, g, 0);
    ok &= cc->nstates == 4 && zx_convolutional_code_trellis_label(cc, 0, 1) == 3;
    zx_delete(cc);
    imat_delete(g);
  }
  vec_delete(d);
  ivec_delete(iv);
  vec_delete(vec_null);
  mat_delete(m);
  mat_delete(e);
  mat_delete(f);
  return ok ? 0 : 1;
}
