/*
 * Compares the model, the divergence and the fit with worked values, long double sums and a second
 * copy of the descent. Most fit tests build their histogram with source_pdf_GG on the grid -40 ..
 * 40, so the true alpha and beta are known and the fit can be judged by how near it returns. The
 * local divergence() scores a parameter pair before and after a fit. Randomized tests seed their
 * own generator, so runs repeat and tests do not depend on each other's order.
 */
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zx_test.hpp"

namespace {

owned_vec make_vec(const std::vector<double> &a)
{
  // The raw handle is kept for plain indexing and passes to owned_vec on return. An empty list
  // gives a vector of length 0, which the divergence table uses.
  vec v = vec_new(static_cast<int>(a.size()));
  for (size_t i = 0; i < a.size(); i++) v[i] = a[i];
  return owned_vec(v);
}

// Symbol values -K .. K.
owned_vec symbol_grid(int K)
{
  // Index i holds i - K, so with K = 40 there are 81 values, x = 0 sits at index 40 and x = 40 at
  // index 80.
  vec x = vec_new(2 * K + 1);
  for (int i = 0; i <= 2 * K; i++) x[i] = i - K;
  return owned_vec(x);
}

// The model in long double, straight from its definition.
std::vector<long double> ld_model(vec x, double alpha, double beta)
{
  const int n = vec_length(x);
  std::vector<long double> p(n);
  long double s = 0;
  // The inner assignment stores the weight and adds it to s in the same pass. At x = 0 the
  // exponent is 0 and the weight is 1, so s is positive for a grid that contains 0.
  for (int i = 0; i < n; i++) s += p[i] = std::exp(-std::pow(std::fabs(static_cast<long double>(x[i])) / alpha, beta));
  for (auto &e : p) e /= s;
  return p;
}

// Makes the same two calls in the same order as the estimator's own evaluation of D, which lets
// FollowsTheDescentStepByStep ask for bit-equal results. The histogram goes first and the model
// second; the divergence is not symmetric.
double divergence(vec h, vec x, double alpha, double beta)
{
  owned_vec m(source_pdf_GG(x, alpha, beta));
  return vec_distance_kullback_leibler(h, m.get());
}

// ------------------------------------------------------------------ the model

TEST(SourcePdfGG, WorkedValuesSumAndSymmetry)
{
  // First row by hand: the weights are exp(-1) = 0.3679, 1 and 0.3679 with sum 1.7358, which gives
  // 0.2119, 0.5761 and 0.2119.
  const struct {
    std::vector<double> x;
    double alpha, beta;
    std::vector<double> approx;
  } cases[] = {
      {{-1, 0, 1}, 1, 2, {0.2119, 0.5761, 0.2119}},
      {{-2, -1, 0, 1, 2}, 2, 1, {0.1248, 0.2057, 0.3391, 0.2057, 0.1248}},
  };
  for (const auto &c : cases) {
    owned_vec x = make_vec(c.x), p(source_pdf_GG(x.get(), c.alpha, c.beta));
    ASSERT_EQ(vec_length(p.get()), vec_length(x.get()));
    const auto ref = ld_model(x.get(), c.alpha, c.beta);
    for (size_t i = 0; i < c.x.size(); i++) {
      EXPECT_NEAR(p.get()[i], c.approx[i], 5e-5) << i;
      // Doubles in [0.5, 1) lie 1.1e-16 apart, so the middle value 0.5761 has to equal the rounded
      // reference exactly; smaller values may be a unit or so off.
      EXPECT_NEAR(p.get()[i], static_cast<double>(ref[i]), 1e-16) << i;
    }
  }
  owned_vec none(vec_new(0)), p(source_pdf_GG(none.get(), 1, 2));
  EXPECT_EQ(vec_length(p.get()), 0);
}

TEST(SourcePdfGG, MillionValuesMatchLongDoubleModel)
{
  // A fine grid over [-50, 50] with a Laplacian-like and a flat-topped shape.
  const int n = 1000000;
  owned_vec x(vec_new(n));
  // The right half is the negated left half instead of a second evaluation of the formula, whose
  // rounding could differ. This exact symmetry is what the equality checks on the end elements
  // below rely on.
  for (int i = 0; i < n / 2; i++) x.get()[n - 1 - i] = -(x.get()[i] = -50 + 100.0 * i / (n - 1));
  for (double beta : {0.7, 1.0, 2.0, 6.0}) {
    owned_vec p(source_pdf_GG(x.get(), 12.5, beta));
    const auto ref = ld_model(x.get(), 12.5, beta);
    double worst = 0;
    // Relative error, down to where the values turn subnormal.
    for (int i = 0; i < n; i++) {
      const long double r = ref[i];
      // The floor of 1e-290 keeps the quotient meaningful where the double result is 0: with beta
      // = 6 the end point x = 50 has weight exp(-4^6) = exp(-4096), far below the double range.
      worst = std::max(worst, static_cast<double>(std::fabs(p.get()[i] - r) / std::max(r, 1e-290L)));
    }
    EXPECT_LT(worst, 1e-12) << "beta=" << beta;
    EXPECT_NEAR(vec_sum(p.get()), 1.0, 1e-12) << "beta=" << beta;
    EXPECT_EQ(p.get()[0], p.get()[n - 1]) << "beta=" << beta;
    EXPECT_EQ(p.get()[1], p.get()[n - 2]) << "beta=" << beta;
  }
}

// ------------------------------------------------------------- the divergence

TEST(KullbackLeibler, BitsZerosAndFloor)
{
  // A model probability below 2^-1022 counts as 2^-1022: 1022 bits per unit.
  const double floor_bits = 1022;
  // Row {0.5, 0.5} against {1, 0}: the first element gives 0.5 log2(0.5) = -0.5, the second 0.5
  // (1022 - 1) = 510.5, together 510 bits. In row {8} the ratio 2^3 / 2^-1022 = 2^1025 overflows,
  // so the difference of logs is used: 8 * 1025 = 8200 bits.
  const struct {
    std::vector<double> p, q;
    double bits;
  } cases[] = {
      {{}, {}, 0},
      {{0.3, 0.7}, {0.3, 0.7}, 0},
      {{1, 0}, {0.5, 0.5}, 1},
      {{0.5, 0.5}, {0.25, 0.75}, 1 - 0.5 * std::log2(3.0)},
      {{0.25, 0.25, 0.5}, {0.5, 0.25, 0.25}, -0.25 + 0.5},
      {{0, 1}, {0, 1}, 0},                                  // p = 0 adds nothing, even with q = 0
      {{0, -0.5, 1}, {0.5, 0.5, 0.5}, 1},                   // nor does p < 0
      {{0.5, 0.5}, {1, 0}, -0.5 + 0.5 * (floor_bits - 1)},
      {{0.5, 0.5}, {1, 1e-320}, -0.5 + 0.5 * (floor_bits - 1)},  // subnormal model value
      {{0.5, 0.5}, {1, -0.2}, -0.5 + 0.5 * (floor_bits - 1)},
      {{8}, {1e-310}, 8 * (3 + floor_bits)},                // p / q overflows; still finite
      {{0.5}, {DBL_MIN}, 0.5 * (floor_bits - 1)},
  };
  for (const auto &c : cases) {
    owned_vec p = make_vec(c.p), q = make_vec(c.q);
    // Relative tolerance for the rows of hundreds or thousands of bits, absolute 1e-12 for those
    // near 0.
    EXPECT_NEAR(vec_distance_kullback_leibler(p.get(), q.get()), c.bits, 1e-12 * std::max(1.0, c.bits))
        << "length " << c.p.size();
  }
}

TEST(KullbackLeibler, NaNPropagates)
{
  owned_vec p = make_vec({0.5, 0.5}), q = make_vec({0.5, NAN});
  // A NaN in q fails the comparison with DBL_MIN and so is not replaced by the floor; the swapped
  // call checks that a NaN in p fails the p <= 0 test and is not skipped.
  EXPECT_TRUE(std::isnan(vec_distance_kullback_leibler(p.get(), q.get())));
  EXPECT_TRUE(std::isnan(vec_distance_kullback_leibler(q.get(), p.get())));
}

TEST(KullbackLeibler, MillionElementsMatchLongDoubleSumAndOrderFits)
{
  const int n = 1000000;
  std::mt19937 gen(21);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  owned_vec p(vec_new(n)), q(vec_new(n));
  for (int i = 0; i < n; i++) {
    // Every tenth p is 0 to exercise the skipped terms, while the offset of 1e-3 keeps q far above
    // the 2^-1022 floor, so the plain formula below is a valid reference.
    p.get()[i] = i % 10 == 0 ? 0.0 : u(gen);
    q.get()[i] = u(gen) + 1e-3;
  }
  vec_normalize(p.get(), 1);
  vec_normalize(q.get(), 1);
  long double ref = 0;
  for (int i = 0; i < n; i++)
    if (p.get()[i] > 0) ref += p.get()[i] * std::log2(static_cast<long double>(p.get()[i]) / q.get()[i]);
  const double d = vec_distance_kullback_leibler(p.get(), q.get());
  EXPECT_NEAR(d, static_cast<double>(ref), 1e-12 * static_cast<double>(ref));
  EXPECT_GT(d, 0);

  // Mixtures moving from p towards q fit p worse and worse.
  owned_vec m(vec_new(n));
  // Starts below 0 so that the first mixture, whose divergence is 0 up to rounding, passes the
  // strict comparison.
  double last = -1;
  // Steps of 0.125 are exact in binary, so nine mixtures are tried and the last is q itself. D(p
  // || m) is convex in t with its minimum 0 at t = 0, hence strictly growing here.
  for (double t = 0; t <= 1.0001; t += 0.125) {
    for (int i = 0; i < n; i++) m.get()[i] = (1 - t) * p.get()[i] + t * q.get()[i];
    const double dt = vec_distance_kullback_leibler(p.get(), m.get());
    if (t == 0) {
      EXPECT_NEAR(dt, 0, 1e-15);
    }
    EXPECT_GT(dt, last) << "t=" << t;
    last = dt;
  }
}

// -------------------------------------------------------------- the estimator

struct Params {
  // Holds the true parameters of a test case and, in NearbyStartsMoveTowardsTheTruth, a pair of
  // factors applied to them.
  double alpha, beta;
};

class EstimGG : public ::testing::TestWithParam<Params> {};

// Even from the exact optimum the descent takes at least one step per pass. Rounding errors in D
// are divided by 1e-10 in the gradient, so a and b may drift a little and are compared with a
// tolerance.
TEST_P(EstimGG, ExactModelStartStaysPut)
{
  const Params t = GetParam();
  owned_vec x = symbol_grid(40), h(source_pdf_GG(x.get(), t.alpha, t.beta));
  double a = t.alpha, b = t.beta;
  source_estim_GG_from_histo(h.get(), x.get(), &a, &b);
  EXPECT_NEAR(a, t.alpha, 1e-5 * t.alpha);
  EXPECT_NEAR(b, t.beta, 1e-5 * t.beta);
  EXPECT_LT(divergence(h.get(), x.get(), a, b), 1e-10);
}

TEST_P(EstimGG, NearbyStartsMoveTowardsTheTruth)
{
  const Params t = GetParam();
  owned_vec x = symbol_grid(40), h(source_pdf_GG(x.get(), t.alpha, t.beta));
  for (const Params f : {Params{1.1, 0.9}, Params{0.9, 1.1}, Params{1.15, 1.1}}) {
    // The start is kept in a0 and b0 because the fit overwrites a and b, and both divergences are
    // needed for the comparison.
    const double a0 = t.alpha * f.alpha, b0 = t.beta * f.beta;
    double a = a0, b = b0;
    source_estim_GG_from_histo(h.get(), x.get(), &a, &b);
    const double d0 = divergence(h.get(), x.get(), a0, b0), d = divergence(h.get(), x.get(), a, b);
    EXPECT_LT(d, d0 / 100) << "start " << a0 << ", " << b0;
    EXPECT_NEAR(a, t.alpha, 0.02 * t.alpha) << "start " << a0 << ", " << b0;
    EXPECT_NEAR(b, t.beta, 0.02 * t.beta) << "start " << a0 << ", " << b0;
    EXPECT_LT(std::fabs(a - t.alpha), std::fabs(a0 - t.alpha) / 3) << "start " << a0 << ", " << b0;
    EXPECT_LT(std::fabs(b - t.beta), std::fabs(b0 - t.beta) / 3) << "start " << a0 << ", " << b0;
  }
}

TEST_P(EstimGG, FollowsTheDescentStepByStep)
{
  // The descent written out over the public model and divergence: forward
  // differences of 1e-10 at one point, a simultaneous step of a tenth of the
  // start, five passes that each end on a gain of at most 1e-7 and then halve
  // the steps. Same operations in the same order, so the results are equal.
  const Params t = GetParam();
  owned_vec x = symbol_grid(40), h(source_pdf_GG(x.get(), t.alpha, t.beta));
  // ra and rb copy the start before the call below replaces a and b with the estimate.
  double a = 1.1 * t.alpha, b = 0.9 * t.beta, ra = a, rb = b;
  source_estim_GG_from_histo(h.get(), x.get(), &a, &b);
  double sa = ra / 10, sb = rb / 10, cur = divergence(h.get(), x.get(), ra, rb);
  int steps = 0;
  for (int pass = 0; pass < 5; pass++, sa /= 2, sb /= 2) {
    // The infinite prev forces a first step in each pass, as the do-while of the estimator does.
    for (double prev = INFINITY; !(prev <= cur + 1e-7); steps++) {
      // Both gradients are taken before ra or rb changes; updating ra first would alter gb and
      // break the exact equality below.
      const double ga = (divergence(h.get(), x.get(), ra + 1e-10, rb) - cur) / 1e-10;
      const double gb = (divergence(h.get(), x.get(), ra, rb + 1e-10) - cur) / 1e-10;
      ra -= ga * sa;
      rb -= gb * sb;
      prev = cur;
      cur = divergence(h.get(), x.get(), ra, rb);
    }
  }
  EXPECT_EQ(a, ra);
  EXPECT_EQ(b, rb);
  // Five steps is the minimum, one per pass, so a larger count shows that some pass really
  // iterated.
  EXPECT_GT(steps, 5);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EstimGG,
                         ::testing::Values(Params{2, 1}, Params{1.5, 2}, Params{4, 0.8}, Params{8, 1.5},
                                           Params{0.7, 1}, Params{20, 3}));

TEST(EstimGGOutlier, SymbolTheModelUnderflowsOnLeavesTheFitFinite)
{
  // 1e-4 of the mass at x = 40, where exp(-(40 / 1.1)^1.9) underflows to 0:
  // the divergence stays finite and the fit lands near the bulk's parameters.
  owned_vec x = symbol_grid(40), h(source_pdf_GG(x.get(), 1.2, 2));
  // Index 80 is x = 40. The added mass costs about 1e-4 * (1022 - 13.3) = 0.1 bits, and as the
  // model value there stays at the floor for nearby parameters, it hardly affects the gradient.
  h.get()[80] += 1e-4;
  vec_normalize(h.get(), 1);
  double a = 1.1, b = 1.9;
  owned_vec m(source_pdf_GG(x.get(), a, b));
  // Guards the premise: if the model did not underflow here, the test would no longer reach the
  // floor.
  ASSERT_EQ(m.get()[80], 0.0);
  source_estim_GG_from_histo(h.get(), x.get(), &a, &b);
  EXPECT_NEAR(a, 1.2, 0.01);
  EXPECT_NEAR(b, 2, 0.02);
}

TEST(EstimGGSampled, MillionDrawsGiveTheParametersBack)
{
  // Quantized Laplacian-like coefficients: the normalized histogram of 10^6
  // draws from the model, fitted from a start 10% off.
  const double alpha = 4, beta = 0.8;
  const int K = 40;
  owned_vec x = symbol_grid(K), g(source_pdf_GG(x.get(), alpha, beta));
  // Draws are indices 0 .. 80, not symbol values, so bin i of the histogram lines up with x[i] = i
  // - 40.
  std::discrete_distribution<int> d(g.get(), g.get() + 2 * K + 1);
  std::mt19937 gen(1);
  owned_ivec s(ivec_new(1000000));
  for (int k = 0; k < 1000000; k++) s.get()[k] = d(gen);
  owned_vec h(histogram_normalized(2 * K + 1, s.get()));
  double a = 1.1 * alpha, b = 0.9 * beta;
  const double d0 = divergence(h.get(), x.get(), a, b);
  source_estim_GG_from_histo(h.get(), x.get(), &a, &b);
  EXPECT_NEAR(a, alpha, 0.03 * alpha);
  EXPECT_NEAR(b, beta, 0.03 * beta);
  // Sampling noise keeps the divergence from the histogram above 0 even at the best fit, so the
  // gain over the start is checked instead of a value near 0.
  EXPECT_LT(divergence(h.get(), x.get(), a, b), d0 / 100);
}

}  // namespace
