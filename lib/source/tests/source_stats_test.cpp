/*
 * Checks entropies, moments, Markov sources, histograms and plausibility tests against closed
 * forms, long double sums and plain loops. The Markov tests build column-stochastic matrices and
 * compare the repeated squaring of markov_marg_pdf with power_iteration, which walks the chain one
 * step at a time. The last histogram test closes the loop: it draws a sequence from a known chain,
 * counts its transitions and recovers the matrix and its entropy rate. Generators are seeded
 * inside the tests, so results repeat.
 */
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zx_test.hpp"

namespace {

// Copies a list into a library vector and hands it to owned_vec; an empty list gives length 0,
// which the entropy and pdf tables rely on as an edge case.
owned_vec make_vec(const std::vector<double> &a)
{
  vec v = vec_new(static_cast<int>(a.size()));
  for (size_t i = 0; i < a.size(); i++) v[i] = a[i];
  return owned_vec(v);
}

owned_ivec make_ivec(const std::vector<int> &a)
{
  ivec v = ivec_new(static_cast<int>(a.size()));
  for (size_t i = 0; i < a.size(); i++) v[i] = a[i];
  return owned_ivec(v);
}

// A dense random column-stochastic n x n matrix.
owned_mat random_markov(int n, std::mt19937 &gen)
{
  // A column is the distribution of the symbol after symbol i, so the inner loops run over the row
  // index j. The first one fills the column and sums it in long double; the second divides by that
  // sum, after which the column sums to 1 up to rounding.
  std::uniform_real_distribution<double> u(0.0, 1.0);
  mat P = mat_new(n, n);
  for (int i = 0; i < n; i++) {
    long double s = 0;
    for (int j = 0; j < n; j++) s += P[j][i] = u(gen);
    for (int j = 0; j < n; j++) P[j][i] = static_cast<double>(P[j][i] / s);
  }
  return owned_mat(P);
}

using ldvec = std::vector<long double>;

// One step of the chain: (P q)_j = sum over i of P[j][i] q_i.
ldvec chain_step(mat P, const ldvec &q)
{
  // The products are formed in long double, so the reference gathers much less rounding error than
  // the double matrix products under test where long double is the wider type.
  const int n = static_cast<int>(q.size());
  ldvec r(n, 0.0L);
  for (int j = 0; j < n; j++)
    for (int i = 0; i < n; i++) r[j] += static_cast<long double>(P[j][i]) * q[i];
  return r;
}

// Power iteration from the uniform start, for the given number of steps or,
// with steps < 0, until no element moves by more than 1e-19. Each step is
// normalized, as the columns of P sum to 1 only up to rounding.
ldvec power_iteration(mat P, int steps)
{
  const int n = mat_height(P);
  ldvec q(n, 1.0L / n);
  // With steps < 0 the count is capped at 100000, so the loop ends even if rounding keeps the
  // elements moving; the last iterate is then returned. Otherwise exactly the requested number of
  // steps is run.
  for (int k = 0; steps < 0 ? k < 100000 : k < steps; k++) {
    ldvec r = chain_step(P, q);
    long double s = 0, moved = 0;
    for (long double e : r) s += e;
    for (auto &e : r) e /= s;
    // The movement has to be measured before q takes the new values, or it would come out as 0 and
    // stop the iteration at once.
    for (int i = 0; i < n; i++) moved = std::max(moved, std::fabs(r[i] - q[i]));
    q = r;
    if (steps < 0 && moved < 1e-19L) break;
  }
  return q;
}

// Skips non-positive elements as entropy() does, but takes log2 directly instead of converting
// from natural logarithms at the end.
long double ld_entropy_bits(const ldvec &p)
{
  long double s = 0;
  for (long double x : p)
    if (x > 0) s -= x * std::log2(x);
  return s;
}

// ---------------------------------------------------------------- entropy

TEST(Entropy, ClosedForms)
{
  const double third = 1.0 / 3;
  // Row {0.5, 0.25, 0.125, 0.125} by hand: 0.5 * 1 + 0.25 * 2 + 2 * 0.125 * 3 = 1.75 bits. The NaN
  // in a later row is skipped because the comparison NaN > 0 is false.
  const struct {
    std::vector<double> pdf;
    double bits;
  } cases[] = {
      {{0.5, 0.5}, 1.0},
      {{1, 0}, 0.0},
      {{0.25, 0.25, 0.25, 0.25}, 2.0},
      {{}, 0.0},
      {{0.5, 0.25, 0.125, 0.125}, 1.75},
      {{third, third, third}, std::log2(3.0)},
      // Zero and negative elements add nothing, NaN neither.
      {{0.5, 0.0, -0.25, 0.5, NAN}, 1.0},
      // Unnormalized input is taken as it is: -2 (0.25 log2 0.25) = 1.
      {{0.25, 0.25}, 1.0},
  };
  for (const auto &c : cases) {
    owned_vec p = make_vec(c.pdf);
    EXPECT_NEAR(entropy(p.get()), c.bits, 1e-15) << "length " << c.pdf.size();
  }
}

TEST(Entropy, LongVectorMatchesLongDoubleSum)
{
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int n = 1000000;
  owned_vec p(vec_new(n));
  long double s = 0;
  // The chained assignment adds the value as stored in double. Every seventh element is 0, so
  // skipped terms are mixed in with the others.
  for (int i = 0; i < n; i++) s += p.get()[i] = (i % 7 == 3) ? 0.0 : u(gen);
  ldvec q(n);
  // q receives the rounded double, not the long double quotient, so the reference and entropy()
  // work on the same input and differ only in how they sum.
  for (int i = 0; i < n; i++) q[i] = p.get()[i] = static_cast<double>(p.get()[i] / s);
  const long double ref = ld_entropy_bits(q);
  EXPECT_NEAR(entropy(p.get()), static_cast<double>(ref), 1e-12 * static_cast<double>(ref));
  // The uniform distribution over n symbols: log2 n.
  owned_vec uni(vec_new_set(1.0 / n, n));
  EXPECT_NEAR(entropy(uni.get()), std::log2(static_cast<double>(n)), 1e-9);
}

TEST(EntropyBin, EndsAndAgreementWithEntropy)
{
  const struct {
    double p, bits;
  } fixed[] = {{0.5, 1.0}, {0.0, 0.0}, {1.0, 0.0}, {-0.1, 0.0}, {1.5, 0.0}};
  for (const auto &c : fixed) EXPECT_NEAR(entropy_bin(c.p), c.bits, 1e-15) << "p=" << c.p;
  // Asked for exactly, beyond the tolerance above: the two terms at p = 0.5 are equal and come to
  // half a bit each.
  EXPECT_EQ(entropy_bin(0.5), 1.0);
  // p grows sevenfold from 1e-12 until it passes 0.01, reaching 0.0138 after twelve steps, and
  // then advances by 0.0137. This covers the steep end near 0 closely and the rest of the interval
  // evenly.
  for (double p = 1e-12; p < 1; p = p < 0.01 ? p * 7 : p + 0.0137) {
    owned_vec pair = make_vec({p, 1 - p});
    // 1 - lp is formed in long double and so avoids the rounding that 1 - p has in double.
    const long double lp = p, ref = -lp * std::log2(lp) - (1 - lp) * std::log2(1 - lp);
    EXPECT_NEAR(entropy_bin(p), static_cast<double>(ref), 1e-15) << "p=" << p;
    EXPECT_NEAR(entropy_bin(p), entropy(pair.get()), 1e-15) << "p=" << p;
  }
}

// ------------------------------------------------- expectation and variance

TEST(SourceMoments, FairDieAndLongVectors)
{
  // By hand, the deviations from 3.5 are 0.5, 1.5 and 2.5 on either side; their squares sum to
  // 17.5, and 17.5 / 6 = 35 / 12.
  owned_vec die = make_vec({1, 2, 3, 4, 5, 6}), sixth(vec_new_set(1.0 / 6, 6));
  EXPECT_NEAR(source_expectation(sixth.get(), die.get()), 3.5, 1e-15);
  EXPECT_NEAR(source_variance(sixth.get(), die.get()), 35.0 / 12, 1e-14);
  // Symmetric roles of the two vectors.
  EXPECT_EQ(source_expectation(die.get(), sixth.get()), source_expectation(sixth.get(), die.get()));

  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(0.0, 1.0), v(-40.0, 60.0);
  const int n = 1000000;
  owned_vec p(vec_new(n)), x(vec_new(n));
  long double s = 0;
  for (int i = 0; i < n; i++) {
    s += p.get()[i] = u(gen);
    x.get()[i] = v(gen);
  }
  // Division by the sum comes before the reference moments are computed, so E and V below use the
  // same rounded probabilities as the functions under test.
  for (int i = 0; i < n; i++) p.get()[i] = static_cast<double>(p.get()[i] / s);
  long double E = 0, V = 0;
  for (int i = 0; i < n; i++) E += static_cast<long double>(p.get()[i]) * x.get()[i];
  // E is long double, which lifts both differences and the product to long double as well.
  for (int i = 0; i < n; i++) V += p.get()[i] * (x.get()[i] - E) * (x.get()[i] - E);
  EXPECT_NEAR(source_expectation(p.get(), x.get()), static_cast<double>(E), 1e-10);
  EXPECT_NEAR(source_variance(p.get(), x.get()), static_cast<double>(V), 1e-10 * static_cast<double>(V));
}

// ------------------------------------------------------------ Markov sources

TEST(MarkovMarginal, WorkedExampleAndPeriodicChains)
{
  owned_mat P = mat_of({{0.9, 0.5}, {0.1, 0.5}});
  // Balance between the states requires 0.1 pi_0 = 0.5 pi_1, hence 5/6 and 1/6. The second
  // eigenvalue is 0.9 + 0.5 - 1 = 0.4, and 0.4^128 is far below double precision, so 128 steps
  // reach the limit.
  owned_vec pi(markov_marg_pdf(P.get()));
  ASSERT_EQ(vec_length(pi.get()), 2);
  EXPECT_NEAR(pi.get()[0], 5.0 / 6, 1e-15);
  EXPECT_NEAR(pi.get()[1], 1.0 / 6, 1e-15);
  // Column 0 has the entropy of a 0.1 / 0.9 choice, 0.469 bits, and column 1 that of a fair one, 1
  // bit: 5/6 * 0.469 + 1/6 = 0.5575.
  EXPECT_NEAR(entropy_markov(P.get()), 5.0 / 6 * entropy_bin(0.1) + 1.0 / 6, 1e-15);
  EXPECT_NEAR(entropy_markov(P.get()), 0.5575, 5e-5);

  // The swap and the 3-cycle never settle, but uniform is their stationary
  // distribution; their transitions are certain, so the rate is 0.
  for (const auto &rows : {std::vector<std::vector<double>>{{0, 1}, {1, 0}},
                           std::vector<std::vector<double>>{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                           std::vector<std::vector<double>>{{1}}}) {
    owned_mat C = mat_of(rows);
    const int n = static_cast<int>(rows.size());
    owned_vec u(markov_marg_pdf(C.get()));
    ASSERT_EQ(vec_length(u.get()), n);
    // Powers of a permutation matrix are permutation matrices, so the row sums are exactly 1 and
    // exact equality holds. For the 3-cycle, P^128 equals P^2, as 128 mod 3 = 2.
    for (int i = 0; i < n; i++) EXPECT_EQ(u.get()[i], 1.0 / n) << "n=" << n << " i=" << i;
    EXPECT_EQ(entropy_markov(C.get()), 0.0);
  }
}

// The parameter is the number of states n.
class MarkovRandom : public ::testing::TestWithParam<int> {};

TEST_P(MarkovRandom, MatchesPowerIterationAndLeavesPUnchanged)
{
  const int n = GetParam();
  std::mt19937 gen(100 + n);
  owned_mat P = random_markov(n, gen);
  // The copy shows that the squaring works on a clone and leaves the caller's matrix untouched.
  owned_mat keep(mat_clone(P.get()));
  owned_vec pi(markov_marg_pdf(P.get()));
  EXPECT_TRUE(Mat_eq(P.get(), keep.get()));
  ASSERT_EQ(vec_length(pi.get()), n);
  // The reference is the limit, not the state after 128 steps. The two agree here because dense
  // random columns mix long before step 128; SlowChainGivesWhere128StepsLead covers the opposite
  // case.
  const ldvec ref = power_iteration(P.get(), -1);
  for (int i = 0; i < n; i++) EXPECT_NEAR(pi.get()[i], static_cast<double>(ref[i]), 1e-13) << "i=" << i;
  EXPECT_NEAR(vec_sum(pi.get()), 1.0, 1e-13);

  // Entropy rate: the entropies of the columns weighted by pi.
  long double rate = 0;
  // Weights whole column entropies by the reference distribution, whereas entropy_markov adds
  // single terms row by row, so a mix-up of rows and columns would show.
  for (int i = 0; i < n; i++) {
    ldvec col(n);
    for (int j = 0; j < n; j++) col[j] = P.get()[j][i];
    rate += ref[i] * ld_entropy_bits(col);
  }
  EXPECT_NEAR(entropy_markov(P.get()), static_cast<double>(rate), 1e-12 * static_cast<double>(rate));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MarkovRandom, ::testing::Values(2, 3, 17, 64, 200));

TEST(MarkovMarginal, SlowChainGivesWhere128StepsLead)
{
  // A lazy chain far from mixed after 128 steps: the result is the chain's
  // state after 128 steps from the uniform start, not its limit.
  owned_mat P = mat_of({{0.999, 0.0, 0.002}, {0.001, 0.99, 0.0}, {0.0, 0.01, 0.998}});
  owned_vec pi(markov_marg_pdf(P.get()));
  // The chain moves 0 to 1 to 2 to 0 with exit probabilities 0.001, 0.01 and 0.002. In the limit
  // the flow through the states is equal, so the weights are as 1000 : 100 : 500, or 0.625, 0.0625
  // and 0.3125, while the start is 1/3 each.
  const ldvec at128 = power_iteration(P.get(), 128), limit = power_iteration(P.get(), -1);
  long double far = 0;
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(pi.get()[i], static_cast<double>(at128[i]), 1e-13) << "i=" << i;
    far = std::max(far, std::fabs(at128[i] - limit[i]));
  }
  // Confirms that the two references really differ; without this gap the comparison above could
  // not tell 128 steps from the limit.
  EXPECT_GT(far, 0.01L);
}

TEST(MarkovMarginal, IndependentSourceRateIsItsEntropy)
{
  // Every column the same pdf: symbols are independent draws from it.
  const std::vector<double> p = {0.5, 0.2, 0.2, 0.1};
  // With identical columns that sum to 1, P * P = P, so the row sums of any power are 4 p[j] and
  // normalizing gives p back.
  std::vector<std::vector<double>> rows(4, std::vector<double>(4));
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 4; i++) rows[j][i] = p[j];
  owned_mat P = mat_of(rows);
  owned_vec pi(markov_marg_pdf(P.get())), pv = make_vec(p);
  for (int i = 0; i < 4; i++) EXPECT_NEAR(pi.get()[i], p[i], 1e-15);
  EXPECT_NEAR(entropy_markov(P.get()), entropy(pv.get()), 1e-15);
}

TEST(MarkovDeathTest, NonSquareMatrixEndsTheProcess)
{
  // The matrix is 2 x 3 and its columns sum to 1, so the shape is the one thing wrong with it.
  owned_mat P = mat_of({{0.5, 0.5, 1.0}, {0.5, 0.5, 0.0}});
  const char *line = "## ZX Error : .*Numbers of columns and rows don't match, return void vector\n";
  // EXPECT_EXIT runs the call in a child process and matches its standard error against the
  // pattern, so the exit does not end the test run. entropy_markov gets to the same check through
  // markov_marg_pdf.
  EXPECT_EXIT(markov_marg_pdf(P.get()), ::testing::ExitedWithCode(1), line);
  EXPECT_EXIT(entropy_markov(P.get()), ::testing::ExitedWithCode(1), line);
}

// ---------------------------------------------------------------- histograms

TEST(Histograms, SmallCases)
{
  // In the first row the symbol 5 is left out of the bins but still counts in the length 4, so the
  // frequencies sum to 0.75. The third row puts -1 and n = 4 just outside the range, along with
  // the largest and smallest int.
  const struct {
    int n;
    std::vector<int> symbols;
    std::vector<int> counts;
    std::vector<double> freqs;
  } cases[] = {
      {3, {0, 2, 2, 5}, {1, 0, 2}, {0.25, 0, 0.5}},
      {2, {}, {0, 0}, {0, 0}},
      {4, {-1, 4, 3, 0, 2147483647, -2147483647 - 1}, {1, 0, 0, 1}, {1.0 / 6, 0, 0, 1.0 / 6}},
      {0, {0, 1}, {}, {}},
      {1, {0, 0, 0}, {3}, {1.0}},
  };
  for (const auto &c : cases) {
    owned_ivec s = make_ivec(c.symbols);
    owned_ivec h(histogram(c.n, s.get()));
    owned_vec f(histogram_normalized(c.n, s.get()));
    ASSERT_EQ(ivec_length(h.get()), c.n);
    ASSERT_EQ(vec_length(f.get()), c.n);
    for (int i = 0; i < c.n; i++) {
      EXPECT_EQ(h.get()[i], c.counts[i]) << "n=" << c.n << " bin " << i;
      // Frequencies are built by adding 1 / L repeatedly, as in 1/3 + 1/3 + 1/3, so a few units of
      // rounding are allowed.
      EXPECT_DOUBLE_EQ(f.get()[i], c.freqs[i]) << "n=" << c.n << " bin " << i;
    }
  }
}

TEST(Histograms, MillionSymbolsMatchPlainLoopsAtTheEdges)
{
  // Symbols from -3 to n + 2: both edges, and out-of-range ones either side.
  const int n = 256, L = 1000000;
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> d(-3, n + 2);
  owned_ivec s(ivec_new(L));
  for (int k = 0; k < L; k++) s.get()[k] = d(gen);
  std::vector<int> counts(n, 0);
  std::vector<double> freqs(n, 0.0);
  int outside = 0;
  for (int k = 0; k < L; k++) {
    const int x = s.get()[k];
    if (x < 0 || x >= n) {
      outside++;
      continue;
    }
    counts[x]++;
    // Adds 1.0 / L once per symbol, as the function does, so the sums round alike and can be
    // compared exactly. The later check against counts[i] / L allows for the rounding this builds
    // up.
    freqs[x] += 1.0 / L;
  }
  owned_ivec h(histogram(n, s.get()));
  owned_vec f(histogram_normalized(n, s.get()));
  for (int i = 0; i < n; i++) {
    ASSERT_EQ(h.get()[i], counts[i]) << "bin " << i;
    ASSERT_EQ(f.get()[i], freqs[i]) << "bin " << i;
    ASSERT_NEAR(f.get()[i], counts[i] / static_cast<double>(L), 1e-13) << "bin " << i;
  }
  // Makes sure that the first and last bins were hit, so the comparison above did cover the edges.
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[n - 1], 0);
  EXPECT_EQ(ivec_sum(h.get()), L - outside);
  EXPECT_NEAR(vec_sum(f.get()), (L - outside) / static_cast<double>(L), 1e-9);
}

TEST(HistogramCond, SmallCases)
{
  // In {0, 1, 1, 0} the pairs are 1 after 0, 1 after 1 and 0 after 1, which count at [1][0],
  // [1][1] and [0][1]. In the last row the symbols around -1 are not joined into a pair, so 0
  // after 1 at the end is the sole count.
  const struct {
    int n;
    std::vector<int> symbols;
    std::vector<std::vector<int>> counts;  // [row = current][column = previous]
  } cases[] = {
      {2, {0, 1, 1, 0}, {{0, 1}, {1, 1}}},
      {2, {}, {{0, 0}, {0, 0}}},
      {2, {1}, {{0, 0}, {0, 0}}},
      {3, {2, 2, 2}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 2}}},
      // Pairs with a symbol outside 0 .. n - 1 are left out.
      {2, {0, 2, 1, -1, 1, 0}, {{0, 1}, {0, 0}}},
  };
  for (const auto &c : cases) {
    owned_ivec s = make_ivec(c.symbols);
    owned_imat h(histogram_cond(c.n, s.get()));
    ASSERT_EQ(imat_height(h.get()), c.n);
    ASSERT_EQ(imat_width(h.get()), c.n);
    for (int r = 0; r < c.n; r++)
      for (int q = 0; q < c.n; q++)
        EXPECT_EQ(h.get()[r][q], c.counts[r][q]) << "sequence of " << c.symbols.size() << ", (" << r << ", " << q << ")";
  }
}

TEST(HistogramCond, MillionSymbolsMatchPlainLoopAndEstimateTheChain)
{
  // A sequence drawn from a known chain: the counts match a plain loop, and
  // their normalized columns give the chain back.
  const int n = 5, L = 1000000;
  std::mt19937 gen(8);
  owned_mat P = random_markov(n, gen);
  // next[i] draws the successor of symbol i from column i of P.
  std::vector<std::discrete_distribution<int>> next;
  for (int i = 0; i < n; i++) {
    std::vector<double> col(n);
    for (int j = 0; j < n; j++) col[j] = P.get()[j][i];
    next.emplace_back(col.begin(), col.end());
  }
  owned_ivec s(ivec_new(L));
  s.get()[0] = n - 1;
  // The previous symbol selects the distribution, so the sequence has to be filled in order from
  // the fixed first symbol.
  for (int k = 1; k < L; k++) s.get()[k] = next[s.get()[k - 1]](gen);
  std::vector<std::vector<int>> ref(n, std::vector<int>(n, 0));
  for (int k = 1; k < L; k++) ref[s.get()[k]][s.get()[k - 1]]++;
  owned_imat h(histogram_cond(n, s.get()));
  for (int r = 0; r < n; r++)
    for (int q = 0; q < n; q++) ASSERT_EQ(h.get()[r][q], ref[r][q]) << r << ", " << q;
  // L symbols form L - 1 pairs, and none is dropped because the drawn symbols lie in 0 .. n - 1.
  EXPECT_EQ(imat_sum(h.get()), L - 1);

  owned_mat est(mat_new(n, n));
  for (int q = 0; q < n; q++) {
    // The column sum is the number of times q was followed by another symbol. Holding it as a
    // double keeps the division below from truncating to 0.
    const double col = imat_col_sum(h.get(), q);
    for (int r = 0; r < n; r++) est.get()[r][q] = h.get()[r][q] / col;
  }
  EXPECT_TRUE(is_valid_markov_matrix(est.get(), 1e-12));
  // The tolerance of 0.01 covers sampling error: a frequency from N draws has a standard deviation
  // of at most 0.5 / sqrt(N), about 0.001 for N = 200000.
  for (int r = 0; r < n; r++)
    for (int q = 0; q < n; q++) EXPECT_NEAR(est.get()[r][q], P.get()[r][q], 0.01) << r << ", " << q;
  EXPECT_NEAR(entropy_markov(est.get()), entropy_markov(P.get()), 0.01);
}

// --------------------------------------------------------- plausibility tests

TEST(Plausibility, PdfSums)
{
  // 0.25 and 0.75 are exact in binary, so the rows at exactly the tolerance test the strict
  // comparison without rounding. The empty vector sums to 0 and misses 1 by more than 0.5; a NaN
  // sum fails whatever the tolerance.
  const struct {
    std::vector<double> pdf;
    double tolerance;
    int valid;
  } cases[] = {
      {{0.5, 0.5}, 1e-6, 1},
      {{0.5, 0.6}, 0.05, 0},
      {{0.5, 0.25}, 0.25, 0},        // misses 1 by exactly the tolerance
      {{0.5, 0.25}, 0.2500001, 1},
      {{0.5, 0.75}, 0.25, 0},        // the same from above
      {{1.5, -0.5}, 1e-12, 1},       // signs are not looked at
      {{}, 0.5, 0},
      {{NAN, 1}, 10, 0},
  };
  for (const auto &c : cases) {
    owned_vec p = make_vec(c.pdf);
    EXPECT_EQ(is_valid_pdf(p.get(), c.tolerance), c.valid)
        << "sum " << vec_sum(p.get()) << " tolerance " << c.tolerance;
  }
}

TEST(Plausibility, MarkovColumns)
{
  // Rows are written as in the matrix, so column i is read downwards. Separate cases put the wrong
  // sum in column 0 and in column 1, which shows that the test neither stops early nor skips the
  // first.
  const struct {
    std::vector<std::vector<double>> rows;
    double tolerance;
    int valid;
  } cases[] = {
      {{{0.9, 0.5}, {0.1, 0.5}}, 1e-9, 1},
      {{{0.9, 0.5}, {0.1, 0.4}}, 0.05, 0},          // column 1 sums to 0.9
      {{{0.4, 0.5}, {0.5, 0.5}}, 0.05, 0},          // column 0 sums to 0.9
      {{{0.9, 0.5}, {0.1, 0.4}}, 0.1000001, 1},
      {{{0.5, 1.0, 0.0}, {0.5, 0.0, 1.0}}, 1e-12, 1},  // not square
      {{{0.5, 0.25}, {0.5, 0.5}}, 0.25, 0},         // exactly the tolerance off
      {{{2.0}, {-1.0}}, 1e-12, 1},                  // signs are not looked at
      // The rows are the matrix; swapping them leaves the column sums.
      {{{0.1, 0.5}, {0.9, 0.5}}, 1e-9, 1},
      // Rows summing to 1 but columns not.
      {{{0.9, 0.1}, {0.5, 0.5}}, 0.05, 0},
  };
  for (const auto &c : cases) {
    owned_mat P = mat_of(c.rows);
    EXPECT_EQ(is_valid_markov_matrix(P.get(), c.tolerance), c.valid)
        << mat_height(P.get()) << " x " << mat_width(P.get()) << " tolerance " << c.tolerance;
  }
  // A long random chain passes; one element changed by 1e-6 fails at 1e-9.
  std::mt19937 gen(4);
  owned_mat P = random_markov(300, gen);
  EXPECT_EQ(is_valid_markov_matrix(P.get(), 1e-12), 1);
  // Column 299 is the last one, so the change is found only if the check runs to the end of the
  // width.
  P.get()[150][299] += 1e-6;
  EXPECT_EQ(is_valid_markov_matrix(P.get(), 1e-9), 0);
}

}  // namespace
