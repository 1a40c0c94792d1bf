/* Helpers around the convolutional codes of convcode.h: generator matrices
   from the built-in pairs or from octal text, a terminated encoder and its
   decoder, and the per-label log-likelihood matrices the decoders take,
   built from per-bit soft values.

   Bit order. A step of a code with n outputs emits the label l; the encoder
   writes its bits as output n - 1 first (result[n t + j] is bit n - 1 - j of
   l). The soft values given to the metric builders follow the same order: the
   value at n t + j belongs to coded bit n t + j. */
#ifndef ZX_CODING_CONVCODE_HELPERS_H
#define ZX_CODING_CONVCODE_HELPERS_H

#include "convcode.h"

#ifdef __cplusplus
extern "C" {
#endif

/* New k x n generator matrix of the k * n values at g, row by row:
   zx_cc_generators_new(zx_cc_generators_conv_code_6, 1, 2) is {91, 121}. */
imat zx_cc_generators_new(const int *g, int k, int n);
/* New generator matrix from octal text, the notation of code tables: values
   separated by blanks or commas, rows by ';'. "133 171" is the 1 x 2 matrix
   {91, 121}; "23 35 0; 0 5 13" a 2 x 3 one. NULL, with a warning, for text
   holding anything else, no value, rows of unequal length or a value of more
   than 30 bits. */
imat zx_cc_generators_new_octal(const char *octal);

/* Number of zero-metric tail steps that bring every state of the code back
   to state 0: the longest register for a feed-forward code (M when k is 1). */
int zx_convolutional_code_tail_length(zx_convolutional_code_t *code);
/* Encodes the whole groups of k bits, then tail_length steps more whose
   inputs lead to state 0: zero input bits for a feed-forward code, the bits
   that cancel the feedback for a recursive one. New bvec of
   n * (floor(len / k) + tail_length) bits. */
bvec zx_convolutional_code_encode_terminated(zx_convolutional_code_t *code, bvec bits);
/* Decodes a terminated encoding: metrics as for zx_viterbi_decode, one column
   per step, the tail's included. The search is pinned to the encoder's tail
   (every path ends in state 0 through the tail inputs above), so the result is
   the data block whose terminated encoding has the largest metric; the tail's
   inputs are dropped. New bvec of k * (T - tail_length) bits (empty,
   with a warning, when T is shorter than the tail or no path reaches 0). */
bvec zx_viterbi_decode_terminated(zx_convolutional_code_t *code, mat metrics);

/* Per-label log-likelihoods from log-likelihood ratios, one per coded bit:
   llr = ln(P(bit = 0) / P(bit = 1)), positive for a likely 0. Entry [l][t]
   is the sum over the step's n bits of +llr/2 where l has a 0 and -llr/2
   where it has a 1: ln P(label l) up to a term that is the same for every
   label of the step. New nlabels x T matrix, T = floor(len / n); a remainder
   shorter than n is ignored. */
mat zx_convolutional_code_metrics_llr(zx_convolutional_code_t *code, vec llr);
/* The same from BPSK samples y = x + noise, bit 0 sent as x = +1 and bit 1 as
   x = -1, over Gaussian noise of the given variance: the bit's llr is
   2 y / variance, so entry [l][t] is -sum (y - x)^2 / (2 variance) up to a
   label-independent term. An empty matrix, with a warning, when the variance
   is not positive. */
mat zx_convolutional_code_metrics_bpsk(zx_convolutional_code_t *code, vec samples, double noise_variance);

#ifdef __cplusplus
}
#endif

#endif
