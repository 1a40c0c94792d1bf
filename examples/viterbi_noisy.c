/* Viterbi decoding over a noisy channel.

   20000 random bits go through the rate-1/2 code of memory 6 (generators 133
   and 171 in octal), terminated so that the decoder may pin the last state to
   0, then as BPSK symbols (bit 0 as +1, bit 1 as -1) through white Gaussian
   noise of deviation 0.7. The receiver builds the label metrics from the
   samples and the noise variance and decodes. */
#include <stdio.h>
#include <zx.h>

int main(void)
{
  const int nbits = 20000;
  const double sigma = 0.7;
  imat g = zx_cc_generators_new_octal("133 171");
  zx_convolutional_code_t *code = zx_new(zx_convolutional_code_t, g, 0);
  bvec data = bvec_new(nbits), coded, decoded;
  vec y;
  mat metrics;
  int i, channel_errors = 0, errors = 0;
  imat_delete(g); /* the code keeps its own copy */
  zx_seed(2024);
  for (i = 0; i < nbits; i++) data[i] = zx_rand() < 0.5;
  coded = zx_convolutional_code_encode_terminated(code, data);
  y = vec_new(bvec_length(coded));
  for (i = 0; i < bvec_length(coded); i++) {
    y[i] = (coded[i] ? -1.0 : 1.0) + sigma * zx_randn();
    channel_errors += (y[i] < 0) != coded[i];
  }
  metrics = zx_convolutional_code_metrics_bpsk(code, y, sigma * sigma);
  decoded = zx_viterbi_decode_terminated(code, metrics);
  for (i = 0; i < nbits; i++) errors += decoded[i] != data[i];
  printf("%d data bits, %d coded bits (%d tail steps)\n", nbits, bvec_length(coded),
         zx_convolutional_code_tail_length(code));
  printf("hard decisions on the channel wrong: more than 5 %%: %s\n", channel_errors > 0.05 * bvec_length(coded) ? "yes" : "no");
  printf("decoded bits wrong: fewer than 0.1 %%: %s\n", errors < 0.001 * nbits ? "yes" : "no");
  bvec_delete(data);
  bvec_delete(coded);
  bvec_delete(decoded);
  vec_delete(y);
  mat_delete(metrics);
  zx_delete(code);
  return errors < 0.001 * nbits ? 0 : 1;
}
