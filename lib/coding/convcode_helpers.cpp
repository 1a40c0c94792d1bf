// Helpers around the convolutional codes: everything here works on the
// code's public tables and calls the public encoder and decoder.
#include "coding/convcode_helpers.h"

#include <cctype>
#include <limits>

#include "coding/trellis.h"
#include "containers/vec_fill.h"
#include "io/io.h"

namespace {

constexpr double minus_inf = -std::numeric_limits<double>::infinity();

// Input symbol of the k bits at p, the first bit the most significant.
int symbol_of(const byte *p, int k)
{
  int u = 0;
  for (int j = 0; j < k; j++) u = (u << 1) | (p[j] != 0);  // any non-zero byte is a 1, as in the encoder
  return u;
}

// Steps from each state to state 0 along the shortest path, -1 where none
// exists; found by relaxing every transition until nothing changes.
ivec distances_to_zero(const zx_convolutional_code_t *code)
{
  ivec d = ivec_new_set(-1, code->nstates);
  d[0] = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (int s = 0; s < code->nstates; s++)
      for (int u = 0; u < code->ninputs; u++) {
        const int t = code->next_state[code->label[u][s]][s];
        if (d[t] >= 0 && (d[s] < 0 || d[t] + 1 < d[s])) {
          d[s] = d[t] + 1;
          changed = true;
        }
      }
  }
  return d;
}

// The tail's input from state s: the smallest that gets one step closer to 0;
// from state 0 that is input 0, which stays there.
int tail_input(const zx_convolutional_code_t *code, ivec d, int s)
{
  const int want = d[s] > 0 ? d[s] - 1 : 0;
  for (int u = 0; u < code->ninputs; u++)
    if (d[zx_convolutional_code_trellis_next(const_cast<zx_convolutional_code_t *>(code), s, u)] == want) return u;
  return 0;
}

int longest(ivec d)
{
  int L = 0;
  for (int s = 0; s < ivec_length(d); s++)
    if (d[s] > L) L = d[s];
  return L;
}

// Entry [l][t] = sum over the step's bits of +x/2 for a 0 and -x/2 for a 1,
// x = scale * soft value.
mat label_metrics(const zx_convolutional_code_t *code, vec soft, double scale)
{
  const int n = code->n, T = vec_length(soft) / n;
  mat m = mat_new_zeros(code->nlabels, T);
  for (int t = 0; t < T; t++)
    for (int j = 0; j < n; j++) {
      const double half = 0.5 * scale * soft[n * t + j];
      const int b = n - 1 - j;  // label bit of coded bit j
      for (int l = 0; l < code->nlabels; l++) m[l][t] += ((l >> b) & 1) ? -half : half;
    }
  return m;
}

}  // namespace

extern "C" {

imat zx_cc_generators_new(const int *g, int k, int n)
{
  imat G = imat_new(k, n);
  for (int i = 0; i < k; i++)
    for (int j = 0; j < n; j++) G[i][j] = g[i * n + j];
  return G;
}

imat zx_cc_generators_new_octal(const char *octal)
{
  // Two passes: the first checks the text and counts rows and columns, the
  // second fills the matrix.
  int rows = 0, cols = -1;
  for (int pass = 0; pass < 2; pass++) {
    imat G = pass ? imat_new(rows, cols) : nullptr;
    int r = 0, c = 0, value = 0, digits = 0;
    for (const char *p = octal;; p++) {
      const char ch = *p;
      if (ch >= '0' && ch <= '7') {
        if (value >= 1 << 27) {
          zx_warning("octal generator too large in \"%s\"\n", octal);
          return nullptr;
        }
        value = value * 8 + (ch - '0');
        digits++;
        continue;
      }
      if (digits) {
        if (G) G[r][c] = value;
        c++;
        value = digits = 0;
      }
      if (ch == ' ' || ch == '\t' || ch == ',' || ch == '\n') continue;
      if (ch != ';' && ch != '\0') {
        zx_warning("invalid character '%c' in octal generators \"%s\"\n", ch, octal);
        return nullptr;
      }
      if (c > 0 || ch == ';') {
        if (!pass) {
          if (cols >= 0 && c != cols) {
            zx_warning("rows of unequal length in octal generators \"%s\"\n", octal);
            return nullptr;
          }
          cols = c;
          rows++;
        }
        r++;
        c = 0;
      }
      if (ch == '\0') break;
    }
    if (!pass && cols <= 0) {
      zx_warning("no generator in \"%s\"\n", octal);
      return nullptr;
    }
    if (G) return G;
  }
  return nullptr;
}

int zx_convolutional_code_tail_length(zx_convolutional_code_t *code)
{
  ivec d = distances_to_zero(code);
  const int L = longest(d);
  ivec_delete(d);
  return L;
}

bvec zx_convolutional_code_encode_terminated(zx_convolutional_code_t *code, bvec bits)
{
  const int k = code->k, T = bvec_length(bits) / k;
  ivec d = distances_to_zero(code);
  const int L = longest(d);
  int s = 0;
  for (int t = 0; t < T; t++) s = zx_convolutional_code_trellis_next(code, s, symbol_of(bits + k * t, k));
  if (d[s] < 0) {
    ivec_delete(d);
    zx_warning("the code cannot return to state 0 from state %d\n", s);
    return bvec_new(0);
  }
  bvec all = bvec_new(k * (T + L));
  for (int i = 0; i < k * T; i++) all[i] = bits[i];
  for (int t = T; t < T + L; t++) {
    const int u = tail_input(code, d, s);
    s = zx_convolutional_code_trellis_next(code, s, u);
    for (int j = 0; j < k; j++) all[k * t + j] = static_cast<byte>((u >> (k - 1 - j)) & 1);
  }
  ivec_delete(d);
  bvec coded = convolutional_code_encode(code, all);
  bvec_delete(all);
  return coded;
}

bvec zx_viterbi_decode_terminated(zx_convolutional_code_t *code, mat metrics)
{
  const int k = code->k, S = code->nstates;
  ivec d = distances_to_zero(code);
  const int L = longest(d), T = mat_height(metrics) > 0 ? mat_width(metrics) : 0;
  if (T < L) {
    ivec_delete(d);
    zx_warning("%d steps cannot hold the %d tail steps of the code\n", T, L);
    return bvec_new(0);
  }
  // The tail from each state is fixed, so the best terminated block is the
  // best path over the data steps plus the metric of the tail that follows
  // its last state: that sum is the end vector of a search over the data
  // steps alone.
  vec tail_metric = vec_new_set(minus_inf, S);
  for (int s0 = 0; s0 < S; s0++) {
    if (d[s0] < 0) continue;
    double sum = 0;
    for (int t = T - L, s = s0; t < T; t++) {
      const int l = zx_convolutional_code_trellis_label(code, s, tail_input(code, d, s));
      sum += metrics[l][t] + code->label_priors[l][s];
      s = code->next_state[l][s];
    }
    tail_metric[s0] = sum;
  }
  ivec_delete(d);
  mat head = mat_new(code->nlabels, T - L);
  for (int l = 0; l < code->nlabels; l++)
    for (int t = 0; t < T - L; t++) head[l][t] = metrics[l][t];
  ivec labels = logviterbi(head, code->next_state, code->label_priors, code->start_metrics, tail_metric);
  mat_delete(head);
  vec_delete(tail_metric);
  if (ivec_length(labels) != T - L) {  // no path reaches state 0; logviterbi warned
    ivec_delete(labels);
    return bvec_new(0);
  }
  bvec out = bvec_new(k * (T - L));
  for (int t = 0, s = 0; t < T - L; t++) {
    const int u = code->input[labels[t]][s];
    s = code->next_state[labels[t]][s];
    for (int j = 0; j < k; j++) out[k * t + j] = static_cast<byte>((u >> (k - 1 - j)) & 1);
  }
  ivec_delete(labels);
  return out;
}

mat zx_convolutional_code_metrics_llr(zx_convolutional_code_t *code, vec llr)
{
  return label_metrics(code, llr, 1.0);
}

mat zx_convolutional_code_metrics_bpsk(zx_convolutional_code_t *code, vec samples, double noise_variance)
{
  if (!(noise_variance > 0)) {
    zx_warning("noise variance %g is not positive\n", noise_variance);
    return mat_new(0, 0);
  }
  return label_metrics(code, samples, 2.0 / noise_variance);
}

}  // extern "C"
