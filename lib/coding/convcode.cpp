// Convolutional codes: the trellis of a code is enumerated once, at
// construction, by running the shift-register step from every state with
// every input; encoding walks the tables and decoding hands them to
// logviterbi. This unit also ships as a standalone object: it calls only
// public functions of the library.
#include "coding/convcode.h"

#include <bit>
#include <cstdarg>
#include <limits>

#include "coding/trellis.h"
#include "containers/vec_fill.h"

extern "C" {
int zx_cc_generators_conv_code_1[2] = {2, 3};
int zx_cc_generators_conv_code_2[2] = {5, 7};
int zx_cc_generators_conv_code_3[2] = {13, 15};
int zx_cc_generators_conv_code_4[2] = {19, 27};
int zx_cc_generators_conv_code_6[2] = {91, 121};
}

namespace {

// 1-based position of the highest set bit, 0 for 0 (the BSD fls).
int highest_bit_position(int x) { return static_cast<int>(std::bit_width(static_cast<unsigned>(x))); }

int bit(int x, int b) { return (x >> b) & 1; }

// Register length of input i.
int register_length(imat G, int i, int n, int feedback)
{
  // ORs the feedback and the input's generators so that the register is long enough for the
  // highest tap among them: {5, 7} without feedback gives 7, whose highest bit is at position 3,
  // so 2 bits.
  int taps = feedback;
  for (int j = 0; j < n; j++) taps |= G[i][j];
  return highest_bit_position(taps) - 1;
}

struct Step {
  int label, state;
};

// One trellis step from state s with input symbol u.
Step encode_step(const zx_convolutional_code_t *code, int s, int u)
{
  // c holds the state bits not yet consumed, with the current input's register lowest, and offset
  // is where that register goes in the next state.
  const int f = code->feedback;
  int label = 0, next = 0, c = s, offset = 0;
  for (int i = 0; i < code->k; i++) {
    const int m = register_length(code->generators, i, code->n, f);
    // Only feedback taps below m are XORed in; bit m of f is never read here.
    int g = bit(u, i);
    for (int b = 0; b < m; b++) g ^= bit(f, b) & bit(c, b);
    for (int j = 0; j < code->n; j++) {
      const int G = code->generators[i][j];
      // Traced for G = {5, 7}, no feedback, state 2, input 1: m = 2 and g = 1, output 0 is 1,
      // output 1 is 1 ^ 1 = 0, so the label is 1 and the next state is (2 >> 1) | (1 << 1) = 3.
      label ^= (g & bit(G, m)) << j;
      for (int b = 0; b < m; b++) label ^= (bit(G, b) & bit(c, b)) << j;
    }
    next |= ((c & ((1 << m) - 1)) >> 1) << offset;
    // An input without memory has no bit to store; without the test the shift would land in the
    // register below, or be negative at offset 0.
    if (m > 0) next |= g << (offset + m - 1);
    c >>= m;
    offset += m;
  }
  return Step{label, next};
}

zx_convolutional_code_t *as_code(void *p) { return static_cast<zx_convolutional_code_t *>(p); }

void build_tables(zx_convolutional_code_t *code)
{
  const int S = code->nstates, L = code->nlabels, U = code->ninputs;
  // A state emits at most U of the L labels, so entries the loop below does not reach must already
  // read as NULL_INDEX.
  code->next_state = imat_new_set(NULL_INDEX, L, S);
  code->input = imat_new_set(NULL_INDEX, L, S);
  code->label = imat_new(U, S);
  code->start_metrics = vec_new_set(-std::numeric_limits<double>::infinity(), S);
  code->start_metrics[0] = 0;
  code->end_metrics = vec_new_zeros(S);
  code->label_priors = mat_new_zeros(L, S);
  for (int s = 0; s < S; s++)
    for (int u = 0; u < U; u++) {
      const Step st = encode_step(code, s, u);
      // next_state and input are written together under the same label, so they describe the same
      // input even when a later u overwrites an earlier one.
      code->next_state[st.label][s] = st.state;
      code->label[u][s] = st.label;
      code->input[st.label][s] = u;
    }
}

}  // namespace

extern "C" {

zx_convolutional_code_t *zx_convolutional_code_t_instanciate(zx_convolutional_code_t *self,
                                                             int reserved, ...)
{
  zx_object_t_instanciate(&self->parent);
  self->parent.type = self->magic = zx_convolutional_code_t_magic;
  // Saved before the next line replaces it; in the other order the destructor would end up calling
  // itself.
  self->base_destructor = self->parent.destructor;
  self->parent.destructor = convolutional_code_destructor;
  self->encode = convolutional_code_encode;
  self->encode_symbolic = convolutional_code_encode_symbolic;
  va_list ap;
  va_start(ap, reserved);
  // The variadic arguments are read by position and type: the matrix first, then a plain int.
  imat G = va_arg(ap, imat);
  self->feedback = va_arg(ap, int);
  va_end(ap);
  self->generators = imat_clone(G);
  self->k = imat_height(G);
  self->n = imat_width(G);
  self->memory = 0;
  // Needs k, n and feedback already set; the table sizes below are derived from this sum.
  for (int i = 0; i < self->k; i++) self->memory += register_length(G, i, self->n, self->feedback);
  self->nlabels = 1 << self->n;
  self->nstates = 1 << self->memory;
  self->ninputs = 1 << self->k;
  build_tables(self);
  return self;
}

void convolutional_code_destructor(void *p)
{
  zx_convolutional_code_t *code = as_code(p);
  if (code->generators) imat_delete(code->generators);
  vec_delete(code->start_metrics);
  vec_delete(code->end_metrics);
  mat_delete(code->label_priors);
  imat_delete(code->next_state);
  imat_delete(code->input);
  imat_delete(code->label);
  // Comes last because the base destructor takes the object itself, whose fields are read until
  // here.
  code->base_destructor(code);
}

int zx_convolutional_code_trellis_label(zx_convolutional_code_t *code, int state, int input)
{
  return code->label[input][state];
}

int zx_convolutional_code_trellis_next(zx_convolutional_code_t *code, int state, int input)
{
  // next_state is indexed by label, so the input is first translated to the label it emits.
  return code->next_state[code->label[input][state]][state];
}

bvec convolutional_code_encode(zx_convolutional_code_t *code, bvec bits)
{
  const int k = code->k, n = code->n, T = bvec_length(bits) / k;
  bvec out = bvec_new(n * T);
  for (int t = 0, state = 0; t < T; t++) {
    int u = 0;
    // With k = 2 the bits 1, 0 give u = 2; zx_viterbi_decode unpacks in the same order.
    for (int j = 0; j < k; j++) u |= (bits[k * t + j] != 0) << (k - 1 - j);  // any non-zero byte is a 1
    const int l = code->label[u][state];
    state = code->next_state[l][state];
    for (int j = 0; j < n; j++) out[n * t + j] = static_cast<byte>(bit(l, n - 1 - j));
  }
  return out;
}

ivec convolutional_code_encode_symbolic(zx_convolutional_code_t *code, ivec inputs)
{
  const int T = ivec_length(inputs);
  ivec out = ivec_new(T);
  for (int t = 0, state = 0; t < T; t++) {
    // Symbols index the table directly, so each must lie in 0 .. ninputs - 1.
    const int l = code->label[inputs[t]][state];
    state = code->next_state[l][state];
    out[t] = l;
  }
  return out;
}

ivec zx_viterbi_decode_symbolic(zx_convolutional_code_t *code, mat metrics)
{
  // logviterbi returns labels; the loop replays them from state 0, the only start with a finite
  // metric, to recover the inputs.
  ivec path = logviterbi(metrics, code->next_state, code->label_priors, code->start_metrics,
                         code->end_metrics);
  // An unreachable end gives an empty path, and so no inputs.
  for (int t = 0, T = ivec_length(path), state = 0; t < T; t++) {
    // The label is read out first because its slot is overwritten with the input while the state
    // update still needs it.
    const int l = path[t];
    path[t] = code->input[l][state];
    state = code->next_state[l][state];
  }
  return path;
}

bvec zx_viterbi_decode(zx_convolutional_code_t *code, mat metrics)
{
  ivec u = zx_viterbi_decode_symbolic(code, metrics);
  const int k = code->k, T = ivec_length(u);
  bvec out = bvec_new(k * T);
  for (int t = 0; t < T; t++)
    for (int j = 0; j < k; j++) out[k * t + j] = static_cast<byte>(bit(u[t], k - 1 - j));
  ivec_delete(u);
  return out;
}

}  // extern "C"
