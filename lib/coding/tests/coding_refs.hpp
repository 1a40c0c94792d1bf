// Slow, plainly right references for the coding tests: trellises built from
// tables, exhaustive search over every path, a literal Viterbi over the whole
// next-state table, a log-domain forward-backward in long double, a textbook
// shift-register encoder and BPSK soft metrics.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "zx_test.hpp"

namespace coding_test {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A trellis held as plain tables: next[l][s] (NULL_INDEX when absent),
// prior[l][s], start[s], stop[s], obs[l][t].
struct Trellis {
  int S = 0, L = 0, T = 0;
  std::vector<std::vector<int>> next;
  std::vector<std::vector<double>> prior, obs;
  std::vector<double> start, stop;

  owned_imat next_imat() const
  {
    imat m = imat_new(L, S);
    for (int l = 0; l < L; l++)
      for (int s = 0; s < S; s++) m[l][s] = next[l][s];
    return owned_imat{m};
  }
  static owned_mat to_mat(const std::vector<std::vector<double>> &a, int h, int w,
                          double (*f)(double) = nullptr)
  {
    mat m = mat_new(h, w);
    for (int i = 0; i < h; i++)
      for (int j = 0; j < w; j++) m[i][j] = f ? f(a[i][j]) : a[i][j];
    return owned_mat{m};
  }
  static owned_vec to_vec(const std::vector<double> &a, double (*f)(double) = nullptr)
  {
    vec v = vec_new(static_cast<int>(a.size()));
    for (size_t i = 0; i < a.size(); i++) v[i] = f ? f(a[i]) : a[i];
    return owned_vec{v};
  }
};

inline double exp_of(double x) { return std::exp(x); }
inline double log_of(double x) { return std::log(x); }

// A random trellis: each (s, l) present with probability density, a random
// successor, probabilities in (0.05, 1).
inline Trellis random_trellis(int S, int L, int T, double density, unsigned seed)
{
  zx_seed(static_cast<int>(seed));
  Trellis tr;
  tr.S = S;
  tr.L = L;
  tr.T = T;
  tr.next.assign(L, std::vector<int>(S, NULL_INDEX));
  tr.prior.assign(L, std::vector<double>(S, 0));
  tr.obs.assign(L, std::vector<double>(T, 0));
  for (int s = 0; s < S; s++)
    for (int l = 0; l < L; l++) {
      tr.prior[l][s] = 0.05 + 0.95 * zx_rand();
      if (zx_rand() < density) tr.next[l][s] = static_cast<int>(zx_rand() * S) % S;
    }
  for (int l = 0; l < L; l++)
    for (int t = 0; t < T; t++) tr.obs[l][t] = 0.05 + 0.95 * zx_rand();
  for (int s = 0; s < S; s++) {
    tr.start.push_back(0.05 + 0.95 * zx_rand());
    tr.stop.push_back(0.05 + 0.95 * zx_rand());
  }
  return tr;
}

// Calls visit(states, labels) for every path of T steps from every state,
// states holding T + 1 entries.
inline void for_each_path(const Trellis &tr,
                          const std::function<void(const std::vector<int> &, const std::vector<int> &)> &visit)
{
  std::vector<int> states(tr.T + 1), labels(tr.T);
  std::function<void(int)> walk = [&](int t) {
    if (t == tr.T) {
      visit(states, labels);
      return;
    }
    for (int l = 0; l < tr.L; l++) {
      const int n = tr.next[l][states[t]];
      if (n == NULL_INDEX) continue;
      labels[t] = l;
      states[t + 1] = n;
      walk(t + 1);
    }
  };
  for (int s = 0; s < tr.S; s++) {
    states[0] = s;
    walk(0);
  }
}

// Side information on states: (position, probabilities of each state).
struct SideEntry {
  int position;
  std::vector<double> p;
};

// Most likely label path by exhaustive search, with probabilities as given
// (log-likelihood sum in long double); stop is ignored when with_stop is false.
inline std::vector<int> brute_force_path(const Trellis &tr, bool with_stop,
                                         const std::vector<SideEntry> &side = {})
{
  long double best = -std::numeric_limits<long double>::infinity();
  std::vector<int> arg;
  for_each_path(tr, [&](const std::vector<int> &st, const std::vector<int> &lab) {
    long double m = std::log(static_cast<long double>(tr.start[st[0]]));
    for (int t = 0; t < tr.T; t++)
      m += std::log(static_cast<long double>(tr.prior[lab[t]][st[t]]) * tr.obs[lab[t]][t]);
    for (const auto &e : side) m += std::log(static_cast<long double>(e.p[st[e.position]]));
    if (with_stop) m += std::log(static_cast<long double>(tr.stop[st[tr.T]]));
    if (m > best) {
      best = m;
      arg = lab;
    }
  });
  return arg;
}

// A-posteriori label probabilities by summing the weights of every path.
inline std::vector<std::vector<double>> brute_force_marginals(const Trellis &tr, const std::vector<double> &stop,
                                                              const std::vector<SideEntry> &side = {})
{
  std::vector<std::vector<long double>> acc(tr.L, std::vector<long double>(tr.T, 0));
  std::vector<long double> total(tr.T, 0);
  for_each_path(tr, [&](const std::vector<int> &st, const std::vector<int> &lab) {
    long double w = tr.start[st[0]] * static_cast<long double>(stop[st[tr.T]]);
    for (int t = 0; t < tr.T; t++) w *= static_cast<long double>(tr.prior[lab[t]][st[t]]) * tr.obs[lab[t]][t];
    for (const auto &e : side) w *= e.p[st[e.position]];
    for (int t = 0; t < tr.T; t++) acc[lab[t]][t] += w;
  });
  std::vector<std::vector<double>> r(tr.L, std::vector<double>(tr.T));
  for (int t = 0; t < tr.T; t++) {
    long double z = 0;
    for (int l = 0; l < tr.L; l++) z += acc[l][t];
    for (int l = 0; l < tr.L; l++) r[l][t] = static_cast<double>(acc[l][t] / z);
  }
  return r;
}

// Literal Viterbi: every (s, l) of the table tried each step with a
// NULL_INDEX test, (T + 1) x S tables of labels and predecessors. Log domain
// by default; with probabilities, every argument is a probability and the
// weight of a transition is the logarithm of prior times observation.
inline std::vector<int> reference_logviterbi(mat obs, imat next, mat prior, vec start, vec stop,
                                             bool probabilities = false)
{
  const int L = imat_height(next), S = imat_width(next), T = mat_width(obs);
  std::vector<double> cur(S), nxt(S), fin(S);
  for (int s = 0; s < S; s++) {
    cur[s] = probabilities ? std::log(start[s]) : start[s];
    fin[s] = probabilities ? std::log(stop[s]) : stop[s];
  }
  std::vector<std::vector<int>> lab(T + 1, std::vector<int>(S, NULL_INDEX)), pred = lab;
  for (int t = 1; t <= T; t++) {
    std::fill(nxt.begin(), nxt.end(), -kInf);
    for (int s = 0; s < S; s++)
      for (int l = 0; l < L; l++) {
        const int d = next[l][s];
        if (d == NULL_INDEX) continue;
        const double m = cur[s] + (probabilities ? std::log(prior[l][s] * obs[l][t - 1])
                                                 : prior[l][s] + obs[l][t - 1]);
        if (m > nxt[d]) {
          nxt[d] = m;
          lab[t][d] = l;
          pred[t][d] = s;
        }
      }
    cur.swap(nxt);
  }
  int best = -1;
  double bm = -kInf;
  for (int s = 0; s < S; s++)
    if (cur[s] + fin[s] > bm) {
      bm = cur[s] + fin[s];
      best = s;
    }
  std::vector<int> out(T);
  for (int t = T - 1; t >= 0; t--) {
    out[t] = lab[t + 1][best];
    best = pred[t + 1][best];
  }
  return out;
}

inline long double log_add(long double a, long double b)
{
  if (a == -std::numeric_limits<long double>::infinity()) return b;
  if (b == -std::numeric_limits<long double>::infinity()) return a;
  const long double m = std::max(a, b);
  return m + std::log1p(std::exp(-std::fabs(a - b)));
}

// A-posteriori label probabilities by a forward-backward recursion on
// logarithms in long double, without any rescaling.
inline std::vector<std::vector<double>> reference_log_bcjr(mat obs, imat next, mat prior, vec start, vec stop)
{
  const int L = imat_height(next), S = imat_width(next), T = mat_width(obs);
  const long double ninf = -std::numeric_limits<long double>::infinity();
  auto lg = [](double x) { return std::log(static_cast<long double>(x)); };
  std::vector<std::vector<long double>> a(T + 1, std::vector<long double>(S, ninf)), b = a;
  for (int s = 0; s < S; s++) a[0][s] = lg(start[s]), b[T][s] = lg(stop[s]);
  for (int t = 1; t <= T; t++)
    for (int s = 0; s < S; s++)
      for (int l = 0; l < L; l++)
        if (next[l][s] != NULL_INDEX)
          a[t][next[l][s]] = log_add(a[t][next[l][s]], a[t - 1][s] + lg(obs[l][t - 1] * prior[l][s]));
  for (int t = T - 1; t >= 1; t--)
    for (int s = 0; s < S; s++)
      for (int l = 0; l < L; l++)
        if (next[l][s] != NULL_INDEX) b[t][s] = log_add(b[t][s], b[t + 1][next[l][s]] + lg(obs[l][t] * prior[l][s]));
  std::vector<std::vector<double>> r(L, std::vector<double>(T));
  for (int t = 1; t <= T; t++) {
    std::vector<long double> la(L, ninf);
    long double z = ninf;
    for (int s = 0; s < S; s++)
      for (int l = 0; l < L; l++)
        if (next[l][s] != NULL_INDEX) {
          const long double w = a[t - 1][s] + b[t][next[l][s]] + lg(obs[l][t - 1] * prior[l][s]);
          la[l] = log_add(la[l], w);
          z = log_add(z, w);
        }
    for (int l = 0; l < L; l++) r[l][t - 1] = static_cast<double>(std::exp(la[l] - z));
  }
  return r;
}

// Textbook shift-register encoder, one register per input: reg[i][b] with
// b = m_i - 1 the most recent bit; feedback taps b < m_i. The first bit of a
// group of k is input k - 1; a step's first output bit is output n - 1.
inline std::vector<int> reference_encode(const std::vector<std::vector<int>> &G, int feedback,
                                         const std::vector<int> &bits)
{
  const int k = static_cast<int>(G.size()), n = static_cast<int>(G[0].size());
  std::vector<int> m(k);
  for (int i = 0; i < k; i++) {
    int taps = feedback, len = 0;
    for (int j = 0; j < n; j++) taps |= G[i][j];
    while (taps >> len) len++;
    m[i] = len - 1;
  }
  std::vector<std::vector<int>> reg(k);
  for (int i = 0; i < k; i++) reg[i].assign(m[i], 0);
  std::vector<int> out;
  for (size_t t = 0; t + k <= bits.size(); t += k) {
    std::vector<int> o(n, 0);
    for (int i = 0; i < k; i++) {
      int w = bits[t + (k - 1 - i)];
      for (int b = 0; b < m[i]; b++) w ^= ((feedback >> b) & 1) & reg[i][b];
      for (int j = 0; j < n; j++) {
        o[j] ^= ((G[i][j] >> m[i]) & 1) & w;
        for (int b = 0; b < m[i]; b++) o[j] ^= ((G[i][j] >> b) & 1) & reg[i][b];
      }
      if (m[i] > 0) {
        reg[i].erase(reg[i].begin());
        reg[i].push_back(w);
      }
    }
    for (int j = n - 1; j >= 0; j--) out.push_back(o[j]);
  }
  return out;
}

// BPSK (bit b sent as 1 - 2b) over white Gaussian noise of deviation sigma.
inline std::vector<double> bpsk_channel(const std::vector<int> &coded, double sigma)
{
  std::vector<double> y(coded.size());
  for (size_t i = 0; i < coded.size(); i++) y[i] = (1.0 - 2.0 * coded[i]) + sigma * zx_randn();
  return y;
}

// Label log-likelihoods (up to a constant) of n received values per step:
// label bit n - 1 - j is the j-th value of its step.
inline owned_mat label_metrics(const std::vector<double> &y, int n, double sigma)
{
  const int T = static_cast<int>(y.size()) / n, L = 1 << n;
  mat m = mat_new(L, T);
  for (int t = 0; t < T; t++)
    for (int l = 0; l < L; l++) {
      double s = 0;
      for (int j = 0; j < n; j++) {
        const double x = 1.0 - 2.0 * ((l >> (n - 1 - j)) & 1), d = y[n * t + j] - x;
        s -= d * d / (2 * sigma * sigma);
      }
      m[l][t] = s;
    }
  return owned_mat{m};
}

// Owning holder of a code, built from a generator table.
struct CodeDelete {
  void operator()(zx_convolutional_code_t *c) const { zx_delete(c); }
};
using owned_code = std::unique_ptr<zx_convolutional_code_t, CodeDelete>;

inline owned_code make_code(const std::vector<std::vector<int>> &G, int feedback)
{
  const int k = static_cast<int>(G.size()), n = static_cast<int>(G[0].size());
  owned_imat g{imat_new(k, n)};
  for (int i = 0; i < k; i++)
    for (int j = 0; j < n; j++) g.get()[i][j] = G[i][j];
  // The object keeps its own copy; ours is released at once.
  return owned_code{zx_new(zx_convolutional_code_t, g.get(), feedback)};
}

inline owned_bvec to_bvec(const std::vector<int> &bits)
{
  bvec b = bvec_new(static_cast<int>(bits.size()));
  for (size_t i = 0; i < bits.size(); i++) b[i] = static_cast<byte>(bits[i]);
  return owned_bvec{b};
}

inline std::vector<int> to_std(bvec b) { return std::vector<int>(b, b + bvec_length(b)); }
inline std::vector<int> to_std(ivec v) { return std::vector<int>(v, v + ivec_length(v)); }

}  // namespace coding_test
