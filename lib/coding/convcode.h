/* Convolutional codes over bits, with Viterbi decoding.

   A code has k inputs and n outputs per step, given by a k x n matrix of
   generator polynomials G and a feedback polynomial f (0 for a feed-forward
   code). Input i has a register of m_i = fls(f | G[i][0] | ... | G[i][n-1]) - 1
   bits, fls being the 1-based position of the highest set bit. The registers
   are packed into the state from input 0 upwards (register 0 in bits
   0 .. m_0 - 1, and so on); inside a register bit m_i - 1 holds the most recent
   bit and bit 0 the oldest. In G[i][j], bit m_i multiplies the current input
   bit after feedback and bit b < m_i multiplies register bit b; the feedback
   XORs its taps b < m_i of the register into the incoming bit. So G = 5 on a
   register of 2 bits is the current input XOR the input two steps back.

   Numbering: a state is 0 .. 2^M - 1 (M = sum of the m_i), an input symbol
   0 .. 2^k - 1 whose bit i feeds input i, a label 0 .. 2^n - 1 whose bit j is
   output j. Construction enumerates the trellis once into tables laid out for
   the decoders of trellis.h (next_state and input indexed by label and state,
   NULL_INDEX where a state cannot emit a label; when two inputs of a state give
   one label, the larger input is the one recorded). Encoding starts in state 0
   and appends no tail.

   Create with zx_new(zx_convolutional_code_t, generators, feedback) (the
   generator matrix is copied; the caller keeps its own) and release with
   zx_delete. Every generator row or the feedback must have a set bit, and M
   must be small enough for tables of 2^M columns; nothing is checked. */
#ifndef ZX_CODING_CONVCODE_H
#define ZX_CODING_CONVCODE_H

#include "../transform/object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zx_convolutional_code_t {
  zx_object_t parent;
  uint32_t magic; /* zx_convolutional_code_t_magic */
  zx_destructor_fn base_destructor;
  bvec (*encode)(struct zx_convolutional_code_t *code, bvec bits);
  ivec (*encode_symbolic)(struct zx_convolutional_code_t *code, ivec inputs);
  int k;             /* inputs per step: rows of the generator matrix */
  int n;             /* outputs per step: its columns */
  int memory;        /* M, the number of state bits */
  int nlabels;       /* 2^n */
  int nstates;       /* 2^M */
  int ninputs;       /* 2^k */
  vec start_metrics; /* log-probabilities of the first state: 0 for 0, else -inf */
  vec end_metrics;   /* log-probabilities of the last state: all 0 */
  mat label_priors;  /* nlabels x nstates log-priors: all 0 */
  imat next_state;   /* nlabels x nstates: state reached emitting l from s */
  imat label;        /* ninputs x nstates: label emitted for input u in s */
  imat input;        /* nlabels x nstates: input making s emit l */
  int feedback;
  imat generators;   /* the object's own copy */
} zx_convolutional_code_t;

/* Rate-1/2 generator pairs (decimal values; the number is the memory):
   octal 2 3, 5 7, 15 17, 23 33 and 133 171. A 1 x 2 generator matrix is
   _imat_init(imat_new(1, 2), zx_cc_generators_conv_code_2, 2, 1). */
extern int zx_cc_generators_conv_code_1[2];
extern int zx_cc_generators_conv_code_2[2];
extern int zx_cc_generators_conv_code_3[2];
extern int zx_cc_generators_conv_code_4[2];
extern int zx_cc_generators_conv_code_6[2];

/* Construction arguments: imat generators (k x n), int feedback. */
zx_convolutional_code_t *zx_convolutional_code_t_instanciate(zx_convolutional_code_t *self,
                                                             int reserved, ...);
/* Releases the tables and the generator copy, then the object. */
void convolutional_code_destructor(void *code);

/* Label emitted by state for input, and the state it leads to. */
int zx_convolutional_code_trellis_label(zx_convolutional_code_t *code, int state, int input);
int zx_convolutional_code_trellis_next(zx_convolutional_code_t *code, int state, int input);

/* New bvec of n bits per whole group of k data bits (a remainder shorter than
   k is not encoded). A group's first bit is the most significant bit of its
   input symbol; a step's first output bit is output n - 1. */
bvec convolutional_code_encode(zx_convolutional_code_t *code, bvec bits);
/* New ivec of the label of each input symbol's step. */
ivec convolutional_code_encode_symbolic(zx_convolutional_code_t *code, ivec inputs);

/* Most likely input symbols, from a nlabels x T matrix of label
   log-likelihoods per step, starting in state 0 and ending anywhere; new ivec
   of T symbols (empty, with a warning, when no path has a finite metric). */
ivec zx_viterbi_decode_symbolic(zx_convolutional_code_t *code, mat metrics);
/* The same as a new bvec of k bits per step, in the encoder's bit order. */
bvec zx_viterbi_decode(zx_convolutional_code_t *code, mat metrics);

#ifdef __cplusplus
}
#endif

#endif
