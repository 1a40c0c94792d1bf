/* A C client of the standalone convcode.o and trellis.o: the {5, 7} code
   encodes, and the Viterbi and BCJR decoders recover, the bits 1, 0, 0. */
#include <math.h>
#include <zx.h>

int main(void)
{
  static const byte data[3] = {1, 0, 0}, coded[6] = {1, 1, 1, 0, 1, 1};
  imat g = _imat_init(imat_new(1, 2), zx_cc_generators_conv_code_2, 2, 1);
  zx_convolutional_code_t *cc = zx_new(zx_convolutional_code_t, g, 0);
  bvec bits = bvec_new(3), out, dec;
  /* Metrics are log-domain and p is linear: -INFINITY and 0 both rule a label out until the loop
     below admits one per step. */
  mat metrics = mat_new_set(-INFINITY, 4, 3), p = mat_new_zeros(4, 3), priors = mat_new_ones(4, 4), post;
  vec start = vec_new_zeros(4), stop = vec_new_ones(4);
  int i, t, ok = 1;
  for (i = 0; i < 3; i++) bits[i] = data[i];
  out = cc->encode(cc, bits);
  ok &= bvec_length(out) == 6;
  for (i = 0; ok && i < 6; i++) ok &= out[i] == coded[i];
  for (t = 0; t < 3; t++) {
    /* The first bit of each pair is the high one, so the coded pairs 11, 10, 11 give labels 3, 2,
       3. */
    int l = (out[2 * t] << 1) | out[2 * t + 1];
    metrics[l][t] = 0;
    p[l][t] = 1;
  }
  dec = zx_viterbi_decode(cc, metrics);
  ok &= bvec_length(dec) == 3;
  for (i = 0; ok && i < 3; i++) ok &= dec[i] == data[i];
  /* All initial weight goes to state 0, where encoding began; stop weights every final state
     equally. */
  start[0] = 1;
  post = bcjr(p, cc->next_state, priors, start, stop);
  /* Rows of post are labels, as in p; only one path has nonzero probability, hence exactly 1. */
  ok &= post[3][0] == 1 && post[2][1] == 1 && post[3][2] == 1;
  zx_printf("coded $b decoded $b\n", out, dec);
  mat_delete(post);
  vec_delete(start);
  vec_delete(stop);
  mat_delete(priors);
  mat_delete(p);
  mat_delete(metrics);
  bvec_delete(dec);
  bvec_delete(out);
  bvec_delete(bits);
  zx_delete(cc);
  imat_delete(g);
  return ok ? 0 : 1;
}
