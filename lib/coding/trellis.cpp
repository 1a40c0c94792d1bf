// Viterbi and BCJR decoding over a trellis given as a next-state table.
//
// Each call first lists the transitions present in the table once, grouped
// by the state they enter or leave in the order the recursions consume them,
// so the per-step loops touch only valid transitions and allocate nothing.
// Candidates into one state are compared in (source state, label) order with
// a strict test, so the first of equal candidates wins; sums accumulate in the
// order (label, source state) from 0, and the forward and backward vectors are
// divided by their plain sums after each step. This unit also ships as a
// standalone object: it calls only public functions of the library.
#include "coding/trellis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <initializer_list>
#include <utility>

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "containers/mat_arith.h"
#include "containers/mat_stats.h"
#include "io/io.h"

namespace {

constexpr double minus_inf = -std::numeric_limits<double>::infinity();

// Working storage from malloc; every caller frees what it took before it
// returns. Plain pointers rather than owning holders keep this unit free of
// C++ runtime support, so its standalone object links into C programs.
// Running out of memory ends the process through zx_error.
template <class T>
T *alloc(size_t n)
{
  T *p = static_cast<T *>(std::malloc(n ? n * sizeof(T) : 1));
  if (!p) zx_error("Out of memory for the working storage of a trellis decoder\n");
  return p;
}

struct Edge {
  int from, to, label;
  double prior;
};

// The transitions of a trellis grouped by one end: the edges of group g are
// edges[off[g]] .. edges[off[g + 1] - 1], in the order they were listed.
struct Groups {
  Edge *edges;
  int *off;
  int count;
  void release() const
  {
    std::free(edges);
    std::free(off);
  }
};

// Every (s, l) with next[l][s] present, states outer and labels inner
// (state_major) or labels outer and states inner.
Groups list_transitions(imat next, mat priors, bool state_major)
{
  const int L = imat_height(next), S = imat_width(next);
  int n = 0;
  for (int l = 0; l < L; l++)
    for (int s = 0; s < S; s++) n += next[l][s] != NULL_INDEX;
  Groups g{alloc<Edge>(static_cast<size_t>(n)), alloc<int>(1), n};
  g.off[0] = 0;
  int k = 0;
  const int outer = state_major ? S : L, inner = state_major ? L : S;
  for (int a = 0; a < outer; a++)
    for (int b = 0; b < inner; b++) {
      const int s = state_major ? a : b, l = state_major ? b : a;
      if (next[l][s] != NULL_INDEX) g.edges[k++] = Edge{s, next[l][s], l, priors[l][s]};
    }
  return g;
}

// Stable counting sort of a listing into S groups keyed by from, to or
// label; the listing is released.
Groups group_by(const Groups &list, int S, int Edge::*key)
{
  Groups g{alloc<Edge>(static_cast<size_t>(list.count)), alloc<int>(static_cast<size_t>(S) + 1), list.count};
  for (int s = 0; s <= S; s++) g.off[s] = 0;
  for (int k = 0; k < list.count; k++) g.off[list.edges[k].*key + 1]++;
  for (int s = 0; s < S; s++) g.off[s + 1] += g.off[s];
  int *fill = alloc<int>(static_cast<size_t>(S));
  for (int s = 0; s < S; s++) fill[s] = g.off[s];
  for (int k = 0; k < list.count; k++) g.edges[fill[list.edges[k].*key]++] = list.edges[k];
  std::free(fill);
  list.release();
  return g;
}

int largest_group(const Groups &g, int S)
{
  int m = 0;
  for (int s = 0; s < S; s++) m = std::max(m, g.off[s + 1] - g.off[s]);
  return m;
}

// Column t of obs into bm, one value per label.
void load_column(double *bm, mat obs, int L, int t)
{
  for (int l = 0; l < L; l++) bm[l] = obs[l][t];
}

// ---- Viterbi ---------------------------------------------------------------

enum class Domain { log, prob };

template <Domain D>
double log_of(double p)
{
  if constexpr (D == Domain::log) return p;
  else return std::log(p);
}

// Weight of a transition of the given prior whose label has observation o:
// the log-domain sum, rounded before it is added to a path metric, or the
// logarithm of the product of probabilities.
template <Domain D>
double weight(double prior, double o)
{
  if constexpr (D == Domain::log) return prior + o;
  else return std::log(prior * o);
}

// Path metric through transition e given the source metric.
template <Domain D>
double extend(double from_metric, const Edge &e, const double *bm)
{
  return from_metric + weight<D>(e.prior, bm[e.label]);
}

// Side information of viterbi_side: every unused entry at or before step t.
struct ViterbiSide {
  ivec positions;
  mat side;
  int next = 0;
  void apply(double *metric, int S, int t)
  {
    for (const int N = ivec_length(positions); next < N && positions[next] <= t; next++)
      for (int s = 0; s < S; s++) metric[s] += std::log(side[next][s]);
  }
};

// Fan-in of every state when all states are entered by the same number of
// transitions, else 0.
int uniform_fan_in(const Groups &g, int S)
{
  const int f = S > 0 ? g.off[1] - g.off[0] : 0;
  for (int s = 1; s < S; s++)
    if (g.off[s + 1] - g.off[s] != f) return 0;
  return f;
}

// Steps 1 .. T of the recursion: metrics c of the states before the step, x
// after it; row t - 1 of from_table receives, for each state, the position of
// its winning candidate among the transitions entering it (none when no
// candidate beat -inf). Fan > 0 is the fan-in of every state, fixed at
// compile time so that the candidates of one state unroll; 0 reads it from
// the group offsets. Returns the metrics after step T (c or x).
template <Domain D, class Index, int Fan>
double *viterbi_steps(mat obs, const Groups &in, int S, double *c, double *x, double *bm, Index *from_table,
                      ViterbiSide *side)
{
  const int L = mat_height(obs), T = mat_width(obs);
  const Index none = std::numeric_limits<Index>::max();
  const Edge *edges = in.edges;
  const int *off = in.off;
  for (int t = 1; t <= T; t++) {
    load_column(bm, obs, L, t - 1);
    Index *row = from_table + static_cast<size_t>(t - 1) * static_cast<size_t>(S);
    for (int d = 0; d < S; d++) {
      const int first = Fan ? Fan * d : off[d], n = Fan ? Fan : off[d + 1] - off[d];
      const Edge *e = edges + first;
      double best = minus_inf;
      Index arg = none;
      for (int k = 0; k < n; k++) {
        const double m = extend<D>(c[e[k].from], e[k], bm);
        // Strictly greater: the first of equal candidates stays. Written as
        // a select and a mask, since the outcome is unpredictable.
        const bool take = m > best;
        best = take ? m : best;
        arg = static_cast<Index>(arg ^ ((arg ^ static_cast<Index>(k)) & (Index(0) - static_cast<Index>(take))));
      }
      x[d] = best;
      row[d] = arg;
    }
    if (side) side->apply(x, S, t);
    std::swap(c, x);
  }
  return c;
}

// True when states 2j and 2j + 1 are the two sources of both j and j + S/2,
// the lower first, for every j: the trellis of a shift register that takes
// one input bit per step, where each pair of sources and pair of targets form
// a butterfly.
bool is_butterfly(const Groups &in, int S)
{
  if (S < 2 || S % 2 != 0 || uniform_fan_in(in, S) != 2) return false;
  for (int d = 0; d < S; d++) {
    const int s0 = 2 * (d % (S / 2));
    if (in.edges[2 * d].from != s0 || in.edges[2 * d + 1].from != s0 + 1) return false;
  }
  return true;
}

// Selection into one state of a butterfly trellis from sources of metrics a
// (first candidate) and b, with weights w0 and w1: the general loop's strict
// comparisons starting from -inf; the metric goes to x. Returns whether the
// second candidate won.
inline bool butterfly_select(double a, double b, double w0, double w1, double *x)
{
  const double m0 = a + w0, m1 = b + w1;
  const double first = m0 > minus_inf ? m0 : minus_inf;
  const bool take = m1 > first;
  *x = take ? m1 : first;
  return take;
}

// One step of a butterfly trellis of 2h states: metrics c before, x after;
// w0[d] and w1[d] are the weights of the first and second candidates into d;
// bit d % 8 of bits[d / 8] receives 1 when the second won, else 0. Sources 2j
// and 2j + 1 are read once for both of their targets j and j + h. A state no
// candidate reached records 0 rather than a mark: its metric stays -inf, so
// no traceback passes through it.
void butterfly_step(const double *c, const double *w0, const double *w1, double *x, uint8_t *bits, int h)
{
  std::memset(bits, 0, (2 * static_cast<size_t>(h) + 7) / 8);
  for (int j = 0; j < h; j++) {
    const double a = c[2 * j], b = c[2 * j + 1];
    for (const int d : {j, j + h})
      bits[d / 8] = static_cast<uint8_t>(bits[d / 8] | butterfly_select(a, b, w0[d], w1[d], x + d) << (d % 8));
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZX_TRELLIS_AVX2 1

// butterfly_step with four states per register, for 2h states with h a
// multiple of 4. With lookup, the weights are formed here in the log domain
// from the step's observations bm of at most 4 labels: lanes (2l, 2l + 1) of
// pick[k] name label l of transition k, so one permutation gathers four
// observations; else w holds them already.
[[gnu::target("avx2")]] void butterfly_step_avx2(const double *c, const double *bm, int L, const int32_t *pick,
                                                 const double *pri, bool lookup, double *w, double *x,
                                                 uint8_t *bits, int h)
{
  const int S = 2 * h;
  if (lookup) {
    double t4[4] = {0, 0, 0, 0};
    for (int l = 0; l < L; l++) t4[l] = bm[l];
    const __m256 table = _mm256_castpd_ps(_mm256_loadu_pd(t4));
    for (int k = 0; k < 2 * S; k += 4) {
      const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pick + 2 * k));
      const __m256d o = _mm256_castps_pd(_mm256_permutevar8x32_ps(table, at));
      _mm256_storeu_pd(w + k, _mm256_add_pd(_mm256_loadu_pd(pri + k), o));
    }
  }
  const double *w0 = w, *w1 = w + S;
  const __m256d floor = _mm256_set1_pd(minus_inf);
  std::memset(bits, 0, (static_cast<size_t>(S) + 7) / 8);
  for (int j = 0; j < h; j += 4) {
    const __m256d lo = _mm256_loadu_pd(c + 2 * j), hi = _mm256_loadu_pd(c + 2 * j + 4);
    // Sources 2j, 2j + 2, 2j + 4, 2j + 6 and the odd ones, in order.
    const __m256d a = _mm256_permute4x64_pd(_mm256_unpacklo_pd(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
    const __m256d b = _mm256_permute4x64_pd(_mm256_unpackhi_pd(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
    for (int d = j; d < S; d += h) {
      const __m256d m0 = _mm256_add_pd(a, _mm256_loadu_pd(w0 + d)), m1 = _mm256_add_pd(b, _mm256_loadu_pd(w1 + d));
      const __m256d first = _mm256_max_pd(m0, floor);
      _mm256_storeu_pd(x + d, _mm256_max_pd(m1, first));
      const int mask = _mm256_movemask_pd(_mm256_cmp_pd(m1, first, _CMP_GT_OQ));
      bits[d / 8] = static_cast<uint8_t>(bits[d / 8] | mask << (d % 8));  // d % 8 is 0 or 4
    }
  }
}
#endif

// The recursion of viterbi_steps on a butterfly trellis, one bit per state
// and step in from_table: the weights of the step are formed first, then
// butterfly_step (or its AVX2 form, chosen when the processor has it) selects
// without a branch. Each
// state sees exactly the sums and strict comparisons of the general loop, in
// the same order, and a state on a traceback records the same choice.
template <Domain D>
double *butterfly_steps(mat obs, const Groups &in, int S, double *c, double *x, double *bm,
                        uint8_t *from_table, ViterbiSide *side)
{
  const int L = mat_height(obs), T = mat_width(obs), h = S / 2;
  // Labels and priors of the first (0) and second (1) candidate into each
  // state, and the step's weights.
  int *lab = alloc<int>(2 * static_cast<size_t>(S));
  double *pri = alloc<double>(2 * static_cast<size_t>(S)), *w = alloc<double>(2 * static_cast<size_t>(S));
  for (int d = 0; d < S; d++)
    for (int k = 0; k < 2; k++) {
      lab[k * S + d] = in.edges[2 * d + k].label;
      pri[k * S + d] = in.edges[2 * d + k].prior;
    }
#ifdef ZX_TRELLIS_AVX2
  const bool avx2 = h % 4 == 0 && __builtin_cpu_supports("avx2");
  const bool lookup = avx2 && D == Domain::log && L <= 4;
  int32_t *pick = alloc<int32_t>(4 * static_cast<size_t>(S));  // lanes of each label's observation
  for (int k = 0; k < 2 * S; k++) {
    pick[2 * k] = 2 * lab[k];
    pick[2 * k + 1] = 2 * lab[k] + 1;
  }
#endif
  for (int t = 1; t <= T; t++) {
    load_column(bm, obs, L, t - 1);
    uint8_t *row = from_table + static_cast<size_t>(t - 1) * ((static_cast<size_t>(S) + 7) / 8);
#ifdef ZX_TRELLIS_AVX2
    if (!lookup)
#endif
      for (int k = 0; k < 2 * S; k++) w[k] = weight<D>(pri[k], bm[lab[k]]);
#ifdef ZX_TRELLIS_AVX2
    if (avx2) butterfly_step_avx2(c, bm, L, pick, pri, lookup, w, x, row, h);
    else
#endif
      butterfly_step(c, w, w + S, x, row, h);
    if (side) side->apply(x, S, t);
    std::swap(c, x);
  }
#ifdef ZX_TRELLIS_AVX2
  std::free(pick);
#endif
  std::free(lab);
  std::free(pri);
  std::free(w);
  return c;
}

// The decoder proper. Index is wide enough for the position of a winning
// candidate within the transitions entering one state; its largest value
// marks a state that no candidate reached. stop is null for the side variant,
// whose final state is the one with the best metric.
template <Domain D, class Index>
ivec viterbi_run(mat obs, const Groups &in, int S, vec start, vec stop, ViterbiSide *side)
{
  const int L = mat_height(obs), T = mat_width(obs);
  double *cur = alloc<double>(static_cast<size_t>(S)), *nxt = alloc<double>(static_cast<size_t>(S)),
         *bm = alloc<double>(static_cast<size_t>(L));
  const int fan = uniform_fan_in(in, S);
  // A butterfly trellis keeps one bit per state and step, the others one
  // Index; width is the table's entries per step.
  const bool butterfly = sizeof(Index) == 1 && fan == 2 && is_butterfly(in, S);
  const size_t width = butterfly ? (static_cast<size_t>(S) + 7) / 8 : static_cast<size_t>(S);
  Index *from_table = alloc<Index>(static_cast<size_t>(T) * width);
  for (int s = 0; s < S; s++) cur[s] = log_of<D>(start[s]);
  const double *c = 0;
  if constexpr (sizeof(Index) == 1)
    if (butterfly) c = butterfly_steps<D>(obs, in, S, cur, nxt, bm, from_table, side);
  if (!c)
    c = fan == 2   ? viterbi_steps<D, Index, 2>(obs, in, S, cur, nxt, bm, from_table, side)
        : fan == 4 ? viterbi_steps<D, Index, 4>(obs, in, S, cur, nxt, bm, from_table, side)
                   : viterbi_steps<D, Index, 0>(obs, in, S, cur, nxt, bm, from_table, side);
  int best = -1;
  double bm_final = minus_inf;
  for (int s = 0; s < S; s++) {
    const double m = stop ? c[s] + log_of<D>(stop[s]) : c[s];
    if (m > bm_final) {
      best = s;
      bm_final = m;
    }
  }
  std::free(cur);
  std::free(nxt);
  std::free(bm);
  if (best < 0) {
    std::free(from_table);
    zx_warning("No final state of the trellis is reachable (every path metric is -inf); "
               "returning an empty path\n");
    return ivec_new(0);
  }
  ivec out = ivec_new(T);
  for (int t = T - 1; t >= 0; t--) {
    const Index *row = from_table + static_cast<size_t>(t) * width;
    const int arg = butterfly ? (row[best / 8] >> (best % 8)) & 1 : row[best];
    const Edge &e = in.edges[in.off[best] + arg];
    out[t] = e.label;
    best = e.from;
  }
  std::free(from_table);
  return out;
}

template <Domain D>
ivec viterbi_decode(mat obs, imat next, mat priors, vec start, vec stop, ViterbiSide *side)
{
  const int S = imat_width(next);
  const Groups in = group_by(list_transitions(next, priors, true), S, &Edge::to);
  // One byte per state and step whenever no state has 255 or more entries.
  const ivec path = largest_group(in, S) < std::numeric_limits<uint8_t>::max()
                        ? viterbi_run<D, uint8_t>(obs, in, S, start, stop, side)
                        : viterbi_run<D, uint32_t>(obs, in, S, start, stop, side);
  in.release();
  return path;
}

// ---- BCJR ------------------------------------------------------------------

// Divides v by its plain sum, taken from element 0 upwards; a zero sum leaves
// v unchanged (as vec_normalize with p = 1).
void normalize(double *v, int n)
{
  double s = 0;
  for (int i = 0; i < n; i++) s += v[i];
  if (s == 0) return;
  for (int i = 0; i < n; i++) v[i] /= s;
}

// Scans of bcjr_side: an entry applies at step t only when its position is t.
struct BcjrSide {
  ivec positions;
  mat side;
  int forward = 0, backward = 0;
  static void multiply(double *v, vec p, int S)
  {
    for (int s = 0; s < S; s++) v[s] *= p[s];
  }
  void apply_forward(double *alpha, int S, int t)
  {
    for (const int N = ivec_length(positions); forward < N && positions[forward] == t; forward++)
      multiply(alpha, side[forward], S);
  }
  void apply_backward(double *beta, int S, int t)
  {
    for (; backward >= 0 && positions[backward] == t; backward--) multiply(beta, side[backward], S);
  }
};

// stop is null for the side variant, whose backward pass starts from 1/S.
mat bcjr_run(mat obs, imat next, mat priors, vec start, vec stop, BcjrSide *side)
{
  const int L = imat_height(next), S = imat_width(next), T = mat_width(obs);
  const size_t SS = static_cast<size_t>(S);
  // Forward: into each state, labels outer and states inner. A-posteriori:
  // by label, states ascending. Backward: out of each state, labels ascending.
  const Groups by_label = group_by(list_transitions(next, priors, false), L, &Edge::label);
  const Groups in = group_by(list_transitions(next, priors, false), S, &Edge::to);
  const Groups out = group_by(list_transitions(next, priors, true), S, &Edge::from);
  double *alpha = alloc<double>((static_cast<size_t>(T) + 1) * SS), *b1 = alloc<double>(SS),
         *b0 = alloc<double>(SS), *bm = alloc<double>(static_cast<size_t>(L));

  for (int s = 0; s < S; s++) alpha[s] = start[s];
  for (int t = 1; t <= T; t++) {
    load_column(bm, obs, L, t - 1);
    const double *a0 = alpha + (t - 1) * SS;
    double *a1 = alpha + t * SS;
    for (int d = 0; d < S; d++) {
      double acc = 0;
      for (int k = in.off[d], e = in.off[d + 1]; k < e; k++) {
        const Edge &g = in.edges[k];
        acc += a0[g.from] * (bm[g.label] * g.prior);
      }
      a1[d] = acc;
    }
    if (side) side->apply_forward(a1, S, t);
    normalize(a1, S);
  }

  // b1 holds beta at step t, b0 receives it at step t - 1.
  if (side) {
    for (int s = 0; s < S; s++) b1[s] = 1.0 / S;
    side->backward = ivec_length(side->positions) - 1;
    side->apply_backward(b1, S, T);
  } else {
    for (int s = 0; s < S; s++) b1[s] = stop[s];
  }
  mat A = mat_new_zeros(L, T);
  for (int t = T; t >= 1; t--) {
    load_column(bm, obs, L, t - 1);
    const double *a0 = alpha + (t - 1) * SS;
    for (int l = 0; l < L; l++) {
      double acc = 0;
      for (int k = by_label.off[l], e = by_label.off[l + 1]; k < e; k++) {
        const Edge &g = by_label.edges[k];
        acc += a0[g.from] * b1[g.to] * (bm[l] * g.prior);
      }
      A[l][t - 1] = acc;
    }
    if (t == 1) break;  // beta at step 0 is never needed
    for (int s = 0; s < S; s++) {
      double acc = 0;
      for (int k = out.off[s], e = out.off[s + 1]; k < e; k++) {
        const Edge &g = out.edges[k];
        acc += b1[g.to] * (bm[g.label] * g.prior);
      }
      b0[s] = acc;
    }
    if (side) side->apply_backward(b0, S, t - 1);
    normalize(b0, S);
    std::swap(b0, b1);
  }
  for (double *p : {alpha, b0, b1, bm}) std::free(p);
  by_label.release();
  in.release();
  out.release();

  vec sums = mat_cols_sum(A);
  int empty = 0;
  for (int t = 0; t < T; t++) {
    if (sums[t] != 0) {
      mat_col_div_by(A, t, sums[t]);
      continue;
    }
    for (int l = 0; l < L; l++) A[l][t] = 1.0 / L;
    empty++;
  }
  vec_delete(sums);
  if (empty)
    zx_warning("%d of %d trellis steps carry no a-posteriori weight; their label probabilities "
               "are left uniform\n",
               empty, T);
  return A;
}

}  // namespace

extern "C" {

ivec viterbi(mat obs, imat next, mat priors, vec start, vec stop)
{
  return viterbi_decode<Domain::prob>(obs, next, priors, start, stop, nullptr);
}

ivec logviterbi(mat obs, imat next, mat priors, vec start, vec stop)
{
  return viterbi_decode<Domain::log>(obs, next, priors, start, stop, nullptr);
}

ivec viterbi_side(mat obs, imat next, mat priors, vec start, ivec positions, mat side)
{
  ViterbiSide s{positions, side};
  return viterbi_decode<Domain::prob>(obs, next, priors, start, nullptr, &s);
}

mat bcjr(mat obs, imat next, mat priors, vec start, vec stop)
{
  return bcjr_run(obs, next, priors, start, stop, nullptr);
}

mat bcjr_side(mat obs, imat next, mat priors, vec start, ivec positions, mat side)
{
  BcjrSide s{positions, side};
  return bcjr_run(obs, next, priors, start, nullptr, &s);
}

}  // extern "C"
