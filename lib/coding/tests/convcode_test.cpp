// Convolutional codes: the worked trellis of {5, 7}, the register layout
// against a textbook shift-register encoder for feed-forward, recursive and
// two-input codes, noise-free and noisy decoding, exhaustive maximum
// likelihood on short blocks, and the object's type words.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "coding_refs.hpp"

namespace {

using namespace coding_test;

// Draws from the shared zx_rand stream without seeding it, so a test calls zx_seed first to be
// repeatable; later calls continue the stream, which gives each trial of a loop a new block.
std::vector<int> random_bits(int n)
{
  std::vector<int> b(n);
  for (int &x : b) x = zx_rand() < 0.5;
  return b;
}

// Label log-likelihoods of a noise-free transmission: 0 for the label sent,
// `other` for the rest.
owned_mat exact_metrics(const std::vector<int> &coded, int n, double other)
{
  // Integer division drops a trailing group shorter than n.
  const int T = static_cast<int>(coded.size()) / n;
  owned_mat m{mat_new_set(other, 1 << n, T)};
  for (int t = 0; t < T; t++) {
    int l = 0;
    // The first coded bit of a step becomes the label's highest bit: with n = 2, the bits 1, 0
    // give l = 2. This must match the order in which the encoder writes its outputs.
    for (int j = 0; j < n; j++) l |= coded[n * t + j] << (n - 1 - j);
    m.get()[l][t] = 0;
  }
  return m;
}

// Checks the tables against a path worked by hand. With taps 5 = 101 and 7 = 111 the newest bit
// sits at the top of the 2-bit state, so input 1 from state 0 leads to state 2 and sets both
// outputs (label 3). Two zeros then shift the bit down and out, 2 -> 1 -> 0, with labels 2 and 3.
TEST(ConvolutionalCode, WorkedTrellisOf57)
{
  owned_code c = make_code({{5, 7}}, 0);
  zx_convolutional_code_t *cc = c.get();
  EXPECT_EQ(cc->k, 1);
  EXPECT_EQ(cc->n, 2);
  EXPECT_EQ(cc->memory, 2);
  EXPECT_EQ(cc->nstates, 4);
  EXPECT_EQ(cc->ninputs, 2);
  EXPECT_EQ(cc->nlabels, 4);
  const struct {
    int state, input, label, next;
  } steps[] = {{0, 1, 3, 2}, {2, 0, 2, 1}, {1, 0, 3, 0}, {0, 0, 0, 0}};
  for (const auto &s : steps) {
    EXPECT_EQ(zx_convolutional_code_trellis_label(cc, s.state, s.input), s.label);
    EXPECT_EQ(zx_convolutional_code_trellis_next(cc, s.state, s.input), s.next);
  }
  // State 0 emits only labels 0 and 3.
  for (int l : {1, 2}) {
    EXPECT_EQ(cc->next_state[l][0], NULL_INDEX);
    EXPECT_EQ(cc->input[l][0], NULL_INDEX);
  }
  EXPECT_EQ(cc->input[3][0], 1);
  // Start metrics are logarithms: 0 is ln 1 and -infinity is ln 0, so a path can begin in state 0
  // only.
  EXPECT_EQ(cc->start_metrics[0], 0);
  for (int s = 1; s < 4; s++) EXPECT_EQ(cc->start_metrics[s], -kInf);
  owned_bvec out{cc->encode(cc, to_bvec({1, 0, 0}).get())};
  // Labels 3, 2, 3 written high bit first: 11 10 11.
  EXPECT_EQ(to_std(out.get()), (std::vector<int>{1, 1, 1, 0, 1, 1}));
  owned_ivec in{ivec_new(3)};
  in.get()[0] = 1;
  in.get()[1] = in.get()[2] = 0;
  owned_ivec labels{cc->encode_symbolic(cc, in.get())};
  EXPECT_EQ(to_std(labels.get()), (std::vector<int>{3, 2, 3}));
}

TEST(ConvolutionalCode, TrellisDecodersOnTheWorkedPath)
{
  owned_code c = make_code({{5, 7}}, 0);
  zx_convolutional_code_t *cc = c.get();
  // With -infinity on the other labels, the path 3, 2, 3 is the only one left with a finite score.
  owned_mat m = exact_metrics({1, 1, 1, 0, 1, 1}, 2, -kInf);
  owned_ivec path{logviterbi(m.get(), cc->next_state, cc->label_priors, cc->start_metrics, cc->end_metrics)};
  EXPECT_EQ(to_std(path.get()), (std::vector<int>{3, 2, 3}));
  // The same trellis in probabilities: one-hot columns on 3, 2, 3.
  owned_mat p{mat_new(4, 3)}, pri{mat_new_ones(4, 4)};
  // logviterbi takes logarithms but bcjr takes probabilities; exp turns the metric 0 into 1 and
  // -infinity into 0.
  for (int l = 0; l < 4; l++)
    for (int t = 0; t < 3; t++) p.get()[l][t] = std::exp(m.get()[l][t]);
  // The start is pinned to state 0, while the ones in sp leave the final state open.
  owned_vec st{vec_new_zeros(4)}, sp{vec_new_ones(4)};
  st.get()[0] = 1;
  owned_mat A{bcjr(p.get(), cc->next_state, pri.get(), st.get(), sp.get())};
  const int sent[] = {3, 2, 3};
  // Exact equality is meant: a single path has nonzero weight, so its labels get the whole
  // posterior and the rest get none.
  for (int t = 0; t < 3; t++)
    for (int l = 0; l < 4; l++) EXPECT_EQ(A.get()[l][t], l == sent[t] ? 1.0 : 0.0) << l << "," << t;
}

// Codes whose encoder is checked against the textbook shift register.
struct CodeCase {
  const char *name;
  std::vector<std::vector<int>> G;
  // memory is the sum of the register lengths over the inputs, not the longest one: {5, 7, 1}
  // needs 2 bits and {2, 3, 3} needs 1, which makes 3 and hence 8 states.
  int feedback, memory;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of its raw bytes.
void PrintTo(const CodeCase &c, std::ostream *os) { *os << c.name; }

class Codes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(Codes, EncoderMatchesShiftRegister)
{
  const CodeCase &cc = GetParam();
  owned_code c = make_code(cc.G, cc.feedback);
  EXPECT_EQ(c->memory, cc.memory);
  EXPECT_EQ(c->nstates, 1 << cc.memory);
  zx_seed(3);
  // A length that leaves a remainder shorter than k, which is not encoded.
  const std::vector<int> bits = random_bits(2001);
  owned_bvec out{convolutional_code_encode(c.get(), to_bvec(bits).get())};
  // For the two-input, three-output code, 2001 bits make 1000 whole groups and 3000 coded bits;
  // the last bit is dropped.
  EXPECT_EQ(bvec_length(out.get()), c->n * (2001 / c->k));
  EXPECT_EQ(to_std(out.get()), reference_encode(cc.G, cc.feedback, bits));
}

TEST_P(Codes, NoiseFreeMetricsDecodeToTheData)
{
  const CodeCase &cc = GetParam();
  owned_code c = make_code(cc.G, cc.feedback);
  zx_seed(4);
  // 3000 is a multiple of both k values in the table, so no bit is left over and the decoded block
  // can equal the whole input.
  const std::vector<int> bits = random_bits(3000);
  const std::vector<int> coded = reference_encode(cc.G, cc.feedback, bits);
  // -infinity rules the wrong labels out, whereas -1000 keeps wrong paths finite, so the decoder
  // has to reject them by score: each wrong label costs 1000.
  for (double other : {-kInf, -1000.0}) {
    owned_mat m = exact_metrics(coded, c->n, other);
    owned_bvec dec{zx_viterbi_decode(c.get(), m.get())};
    EXPECT_EQ(to_std(dec.get()), bits) << other;
  }
}

TEST_P(Codes, ViterbiIsMaximumLikelihoodOnShortBlocks)
{
  const CodeCase &cc = GetParam();
  owned_code c = make_code(cc.G, cc.feedback);
  // Keeps k * T at 10 for one or two inputs, so the exhaustive search covers 1024 sequences.
  const int k = c->k, n = c->n, T = 10 / k;
  zx_seed(5);
  for (int trial = 0; trial < 5; trial++) {
    const std::vector<int> bits = random_bits(k * T);
    const std::vector<double> y = bpsk_channel(reference_encode(cc.G, cc.feedback, bits), 0.9);
    owned_mat m = label_metrics(y, n, 0.9);
    // Every input sequence of T symbols, scored through the reference encoder.
    double best = -kInf;
    std::vector<int> arg;
    for (int word = 0; word < (1 << (k * T)); word++) {
      std::vector<int> u(k * T);
      for (int i = 0; i < k * T; i++) u[i] = (word >> (k * T - 1 - i)) & 1;
      const std::vector<int> code = reference_encode(cc.G, cc.feedback, u);
      double score = 0;
      for (int t = 0; t < T; t++) {
        int l = 0;
        for (int j = 0; j < n; j++) l |= code[n * t + j] << (n - 1 - j);
        // No end-state term enters the score, so the winning sequence may finish in any state; the
        // decoder has to leave the end open too.
        score += m.get()[l][t];
      }
      if (score > best) best = score, arg = u;
    }
    owned_bvec dec{zx_viterbi_decode(c.get(), m.get())};
    EXPECT_EQ(to_std(dec.get()), arg) << "trial " << trial;
  }
}

TEST_P(Codes, LongNoisyBlockMatchesTheLiteralDecoder)
{
  const CodeCase &cc = GetParam();
  owned_code c = make_code(cc.G, cc.feedback);
  zx_seed(7);
  const std::vector<int> bits = random_bits(40000);
  const std::vector<double> y = bpsk_channel(reference_encode(cc.G, cc.feedback, bits), 0.8);
  owned_mat m = label_metrics(y, c->n, 0.8);
  // As received, then rounded to whole numbers so that candidates often tie.
  for (const bool rounded : {false, true}) {
    // Rounds m in place, so the pass over the metrics as received has to come first. On ties the
    // reference keeps the first candidate found, the lowest predecessor state and then the lowest
    // label, and equal paths require logviterbi to settle ties the same way.
    if (rounded)
      for (int l = 0; l < mat_height(m.get()); l++)
        for (int t = 0; t < mat_width(m.get()); t++) m.get()[l][t] = std::round(m.get()[l][t]);
    owned_ivec path{logviterbi(m.get(), c->next_state, c->label_priors, c->start_metrics, c->end_metrics)};
    EXPECT_EQ(to_std(path.get()),
              reference_logviterbi(m.get(), c->next_state, c->label_priors, c->start_metrics, c->end_metrics))
        << (rounded ? "rounded metrics" : "metrics as received");
  }
}

// Each case runs through every TEST_P above. Where feedback equals the first generator, as in {13,
// 15} with 13, output 0 repeats the input bit. The names become part of the test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Codes,
    ::testing::Values(CodeCase{"m1", {{2, 3}}, 0, 1}, CodeCase{"m2", {{5, 7}}, 0, 2},
                      CodeCase{"m3", {{13, 15}}, 0, 3}, CodeCase{"m4", {{19, 27}}, 0, 4},
                      CodeCase{"m6", {{91, 121}}, 0, 6}, CodeCase{"recursive", {{13, 15}}, 13, 3},
                      CodeCase{"recursive_rate_1_3", {{7, 5, 3}}, 7, 2},
                      CodeCase{"two_inputs", {{5, 7, 1}, {2, 3, 3}}, 0, 3},
                      CodeCase{"two_inputs_recursive", {{11, 13}, {13, 6}}, 9, 6}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConvolutionalCode, BuiltInGeneratorsAndMemories)
{
  struct {
    int *g;
    int a, b, memory;
  } table[] = {{zx_cc_generators_conv_code_1, 2, 3, 1}, {zx_cc_generators_conv_code_2, 5, 7, 2},
               {zx_cc_generators_conv_code_3, 13, 15, 3}, {zx_cc_generators_conv_code_4, 19, 27, 4},
               {zx_cc_generators_conv_code_6, 91, 121, 6}};
  for (const auto &e : table) {
    EXPECT_EQ(e.g[0], e.a);
    EXPECT_EQ(e.g[1], e.b);
    owned_imat g{_imat_init(imat_new(1, 2), e.g, 2, 1)};
    owned_code c{zx_new(zx_convolutional_code_t, g.get(), 0)};
    // The memory is the position of the highest tap: 91 is 1011011 in binary, seven digits, hence
    // 6.
    EXPECT_EQ(c->memory, e.memory);
    EXPECT_EQ(c->nstates, 1 << e.memory);
  }
}

TEST(ConvolutionalCode, RecursiveCodeFeedsTheInputThroughFromStateZero)
{
  owned_code c = make_code({{13, 15}}, 13);
  EXPECT_EQ(c->memory, 3);
  // An empty register feeds back nothing, so the input 1 enters unchanged at the top of the 3-bit
  // state: 4.
  EXPECT_EQ(zx_convolutional_code_trellis_next(c.get(), 0, 1), 4);
  EXPECT_EQ(zx_convolutional_code_trellis_next(c.get(), 0, 0), 0);
  // An impulse keeps the register busy: outputs go on long after the 1.
  std::vector<int> impulse(40, 0);
  impulse[0] = 1;
  owned_bvec out{convolutional_code_encode(c.get(), to_bvec(impulse).get())};
  int late = 0;
  // With two outputs per step, bits 60 to 79 belong to steps 30 to 39. A feed-forward code of
  // memory 3 would have been silent since step 4.
  for (int i = 60; i < 80; i++) late += out.get()[i];
  EXPECT_GT(late, 0);
}

TEST(ConvolutionalCode, NoisyChannelAtFourDecibels)
{
  // Rate 1/2, 64 states, BPSK at Eb/N0 = 4 dB: hard decisions on the coded
  // bits err 5.65% of the time (Q(sqrt(2 * 0.5 * 10^0.4))), the decoder far
  // less than uncoded BPSK at the same Eb/N0 (1.25%).
  owned_code c = make_code({{91, 121}}, 0);
  // A coded bit has unit energy, half the energy of a data bit at rate 1/2, so the variance is 1 /
  // (2 * 0.5 * 2.512) = 0.398 and sigma about 0.631.
  const double sigma = std::sqrt(1.0 / (2 * 0.5 * std::pow(10.0, 0.4)));
  zx_seed(6);
  const std::vector<int> bits = random_bits(100000);
  owned_bvec coded{convolutional_code_encode(c.get(), to_bvec(bits).get())};
  const std::vector<int> sent = to_std(coded.get());
  const std::vector<double> y = bpsk_channel(sent, sigma);
  int raw = 0;
  for (size_t i = 0; i < y.size(); i++) raw += (y[i] < 0) != (sent[i] == 1);
  const double raw_rate = raw / double(y.size());
  // Over 200000 coded bits the rate's standard deviation is about 0.0005, so these limits lie more
  // than eight deviations from 5.65%.
  EXPECT_GT(raw_rate, 0.052);
  EXPECT_LT(raw_rate, 0.061);
  owned_mat m = label_metrics(y, 2, sigma);
  owned_bvec dec{zx_viterbi_decode(c.get(), m.get())};
  ASSERT_EQ(bvec_length(dec.get()), 100000);
  int errors = 0;
  for (int i = 0; i < 100000; i++) errors += dec.get()[i] != bits[i];
  // Allows fewer than 20 wrong bits in 100000.
  EXPECT_LT(errors / 1e5, 2e-4) << errors << " errors";

  // The BCJR posteriors on the same trellis, decided bit by bit, do as well.
  owned_mat p{mat_new(4, 100000)};
  // The metrics lack a constant term, so these are densities up to a common factor, which does not
  // change the posteriors.
  for (int l = 0; l < 4; l++)
    for (int t = 0; t < 100000; t++) p.get()[l][t] = std::exp(m.get()[l][t]);
  owned_mat pri{mat_new_ones(4, 64)};
  owned_vec st{vec_new_zeros(64)}, sp{vec_new_ones(64)};
  st.get()[0] = 1;
  owned_mat A{bcjr(p.get(), c->next_state, pri.get(), st.get(), sp.get())};
  // Decided label by label against the labels sent.
  int label_errors = 0;
  for (int t = 0; t < 100000; t++) {
    int best = 0;
    for (int l = 1; l < 4; l++)
      if (A.get()[l][t] > A.get()[best][t]) best = l;
    // Rebuilds the sent label with the first bit of the step on top, as label_metrics does; the
    // bits 1, 0 are label 2.
    label_errors += best != ((sent[2 * t] << 1) | sent[2 * t + 1]);
  }
  EXPECT_LT(label_errors / 1e5, 1e-3) << label_errors << " label errors";
}

TEST(ConvolutionalCode, SideInformationForcesTheFinalState)
{
  owned_code c = make_code({{5, 7}}, 0);
  zx_convolutional_code_t *cc = c.get();
  zx_seed(8);
  // The data carry no tail, so nothing in the block itself brings the encoder back to state 0.
  const std::vector<int> bits = random_bits(50);
  const std::vector<double> y = bpsk_channel(reference_encode({{5, 7}}, 0, bits), 1.0);
  owned_mat lm = label_metrics(y, 2, 1.0);
  owned_mat p{mat_new(4, 50)}, pri{mat_new_ones(4, 4)}, side{mat_new_zeros(1, 4)};
  for (int l = 0; l < 4; l++)
    for (int t = 0; t < 50; t++) p.get()[l][t] = std::exp(lm.get()[l][t]);
  owned_vec st{vec_new_zeros(4)};
  st.get()[0] = 1;
  side.get()[0][0] = 1;
  // Positions count states, not steps: 0 is before the first step and 50 after the last. The
  // single row of side gives state 0 probability 1 and the others 0 there.
  owned_ivec pos{ivec_new_set(50, 1)};
  owned_ivec path{viterbi_side(p.get(), cc->next_state, pri.get(), st.get(), pos.get(), side.get())};
  ASSERT_EQ(ivec_length(path.get()), 50);
  int state = 0;
  // Replays the returned labels from state 0. The assertion inside the loop must stop the test on
  // an absent transition, since the state indexes the table on the next turn.
  for (int t = 0; t < 50; t++) {
    state = cc->next_state[path.get()[t]][state];
    ASSERT_NE(state, NULL_INDEX) << t;
  }
  EXPECT_EQ(state, 0);
}

TEST(ConvolutionalCode, UnreachableMetricsDecodeToNothing)
{
  owned_code c = make_code({{5, 7}}, 0);
  // Every label is impossible at every step, so no path has a finite score.
  owned_mat m{mat_new_set(-kInf, 4, 5)};
  bvec dec = nullptr;
  const std::string err = capture_stderr([&] { dec = zx_viterbi_decode(c.get(), m.get()); });
  owned_bvec hold{dec};
  EXPECT_EQ(bvec_length(dec), 0);
  EXPECT_NE(err.find("## ZX Warning"), std::string::npos) << err;
}

TEST(ConvolutionalCode, TypeWords)
{
  owned_code c = make_code({{5, 7}}, 0);
  EXPECT_EQ(c->parent.type, 0x93f58bf7u);
  EXPECT_EQ(c->magic, 0x93f58bf7u);
  EXPECT_EQ(c->parent.magic, 0x81e73650u);
  EXPECT_EQ(zx_cast(zx_convolutional_code_t, c.get()), c.get());
  // A cast to the wrong type ends the process, so EXPECT_DEATH runs it in a child process and
  // matches the message it leaves.
  EXPECT_DEATH((void)zx_cast(zx_transform_t, c.get()), "is not of type zx_transform_t");
}

}  // namespace
