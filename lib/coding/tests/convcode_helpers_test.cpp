// Helpers around the convolutional codes: octal generators, the terminated
// encoder against a textbook shift register, end-pinned decoding against an
// exhaustive search over every data block, the soft metric builders against
// the Gaussian log density, and a noisy-channel round trip at a real size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coding_refs.hpp"

namespace {

using namespace coding_test;

std::vector<int> random_bits(int len, int seed)
{
  zx_seed(seed);
  std::vector<int> bits(len);
  for (auto &b : bits) b = zx_rand() < 0.5;
  return bits;
}

struct CodeCase {
  std::vector<std::vector<int>> G;
  int feedback, tail;
};
const CodeCase kCodes[] = {
    {{{5, 7}}, 0, 2},
    {{{91, 121}}, 0, 6},
    {{{13, 15}}, 13, 3},              // recursive: zero inputs would not flush it
    {{{5, 7, 1}, {2, 3, 3}}, 0, 2},  // two inputs, registers of 2 and 1 bits
};

TEST(ConvcodeHelpers, GeneratorsFromOctalText)
{
  struct Case {
    const char *text;
    std::vector<std::vector<int>> want;  // empty: refused
  } cases[] = {
      {"133 171", {{91, 121}}},
      {" 5,7 ", {{5, 7}}},
      {"23 35 0; 0 5 13", {{19, 29, 0}, {0, 5, 11}}},
      {"23 35 0;\n0 5 13;", {{19, 29, 0}, {0, 5, 11}}},
      {"", {}},
      {"18 7", {}},
      {"5 7; 3", {}},
      {"5x7", {}},
      {"77777777777 1", {}}, {"7777777777 1", {{1073741823, 1}}},
  };
  for (const auto &c : cases) {
    imat g = nullptr;
    const std::string err = capture_stderr([&] { g = zx_cc_generators_new_octal(c.text); });
    if (c.want.empty()) {
      EXPECT_EQ(g, nullptr) << c.text;
      EXPECT_NE(err.find("ZX Warning"), std::string::npos) << c.text;
      continue;
    }
    ASSERT_NE(g, nullptr) << c.text;
    owned_imat hold{g};
    ASSERT_EQ(imat_height(g), static_cast<int>(c.want.size())) << c.text;
    ASSERT_EQ(imat_width(g), static_cast<int>(c.want[0].size())) << c.text;
    for (size_t i = 0; i < c.want.size(); i++)
      for (size_t j = 0; j < c.want[i].size(); j++) EXPECT_EQ(g[i][j], c.want[i][j]) << c.text;
    EXPECT_TRUE(err.empty()) << err;
  }
  // The built-in pairs are the octal values of the code tables.
  const std::pair<int *, const char *> builtin[] = {
      {zx_cc_generators_conv_code_1, "2 3"},   {zx_cc_generators_conv_code_2, "5 7"},
      {zx_cc_generators_conv_code_3, "15 17"}, {zx_cc_generators_conv_code_4, "23 33"},
      {zx_cc_generators_conv_code_6, "133 171"}};
  for (const auto &[pair, octal] : builtin) {
    owned_imat a{zx_cc_generators_new(pair, 1, 2)}, b{zx_cc_generators_new_octal(octal)};
    EXPECT_EQ(a.get()[0][0], b.get()[0][0]) << octal;
    EXPECT_EQ(a.get()[0][1], b.get()[0][1]) << octal;
  }
  // Row by row for more than one input.
  const int two[] = {5, 7, 1, 2, 3, 3};
  owned_imat a{zx_cc_generators_new(two, 2, 3)}, b{zx_cc_generators_new_octal("5 7 1; 2 3 3")};
  ASSERT_EQ(imat_height(a.get()), 2);
  ASSERT_EQ(imat_width(a.get()), 3);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) EXPECT_EQ(a.get()[i][j], b.get()[i][j]);
}

// The terminated encoding is the textbook encoder's output for the data and
// its tail (zeros for a feed-forward code), and it ends in state 0.
TEST(ConvcodeHelpers, TerminatedEncodingEndsInStateZero)
{
  for (const auto &c : kCodes) {
    owned_code code = make_code(c.G, c.feedback);
    const int k = code->k;
    EXPECT_EQ(zx_convolutional_code_tail_length(code.get()), c.tail);
    const std::vector<int> data = random_bits(1001 * k + (k - 1), 7);  // a short remainder when k > 1
    owned_bvec coded{zx_convolutional_code_encode_terminated(code.get(), to_bvec(data).get())};
    ASSERT_EQ(bvec_length(coded.get()), code->n * (1001 + c.tail));
    // The tail inputs: read back from the tables, then checked by the reference.
    std::vector<int> with_tail(data.begin(), data.begin() + 1001 * k);
    int s = 0;
    for (int t = 0; t < 1001; t++) {
      int u = 0;
      for (int j = 0; j < k; j++) u = (u << 1) | data[k * t + j];
      s = zx_convolutional_code_trellis_next(code.get(), s, u);
    }
    for (int t = 0; t < c.tail; t++) {
      // The tail input is the one whose label the encoder wrote.
      int l = 0;
      for (int j = 0; j < code->n; j++) l = (l << 1) | coded.get()[code->n * (1001 + t) + j];
      const int u = code->input[l][s];
      ASSERT_NE(u, NULL_INDEX);
      if (c.feedback == 0) {
        EXPECT_EQ(u, 0);
      }
      for (int j = 0; j < k; j++) with_tail.push_back((u >> (k - 1 - j)) & 1);
      s = code->next_state[l][s];
    }
    EXPECT_EQ(s, 0);
    EXPECT_EQ(to_std(coded.get()), reference_encode(c.G, c.feedback, with_tail));
  }
}

// With random label metrics, the decoder returns the data block whose
// terminated encoding has the largest total metric, found by trying them all.
TEST(ConvcodeHelpers, PinnedDecodingIsMaximumLikelihoodOverTerminatedBlocks)
{
  for (const auto &c : kCodes) {
    owned_code code = make_code(c.G, c.feedback);
    const int k = code->k, n = code->n, steps = 12 / k, T = steps + c.tail;
    for (int trial = 0; trial < 3; trial++) {
      zx_seed(100 + trial);
      owned_mat metrics{mat_new(code->nlabels, T)};
      for (int l = 0; l < code->nlabels; l++)
        for (int t = 0; t < T; t++) metrics.get()[l][t] = std::log(0.01 + zx_rand());
      double best = -kInf;
      std::vector<int> best_bits;
      for (int word = 0; word < 1 << (k * steps); word++) {
        std::vector<int> bits(k * steps);
        for (int i = 0; i < k * steps; i++) bits[i] = (word >> i) & 1;
        owned_bvec coded{zx_convolutional_code_encode_terminated(code.get(), to_bvec(bits).get())};
        double sum = 0;
        for (int t = 0; t < T; t++) {
          int l = 0;
          for (int j = 0; j < n; j++) l = (l << 1) | coded.get()[n * t + j];
          sum += metrics.get()[l][t];
        }
        if (sum > best) {
          best = sum;
          best_bits = bits;
        }
      }
      owned_bvec got{zx_viterbi_decode_terminated(code.get(), metrics.get())};
      EXPECT_EQ(to_std(got.get()), best_bits) << "code " << c.G[0][0] << " trial " << trial;
    }
  }
}

// Both builders equal the Gaussian log density of the step's samples up to a
// term shared by every label of the step; a remainder shorter than n is
// ignored; a variance that is not positive is refused.
TEST(ConvcodeHelpers, SoftMetricsMatchTheGaussianLogDensity)
{
  for (const auto &c : kCodes) {
    owned_code code = make_code(c.G, c.feedback);
    const int n = code->n;
    const double sigma = 0.8;
    zx_seed(3);
    std::vector<double> y(5 * n + 1);
    for (auto &v : y) v = 3 * zx_randn();
    owned_vec yv{vec_new(static_cast<int>(y.size()))}, llr{vec_new(static_cast<int>(y.size()))};
    for (size_t i = 0; i < y.size(); i++) {
      yv.get()[i] = y[i];
      llr.get()[i] = 2 * y[i] / (sigma * sigma);
    }
    owned_mat ref = label_metrics(std::vector<double>(y.begin(), y.end() - 1), n, sigma);
    owned_mat bpsk{zx_convolutional_code_metrics_bpsk(code.get(), yv.get(), sigma * sigma)};
    owned_mat from_llr{zx_convolutional_code_metrics_llr(code.get(), llr.get())};
    for (mat m : {bpsk.get(), from_llr.get()}) {
      ASSERT_EQ(mat_height(m), code->nlabels);
      ASSERT_EQ(mat_width(m), 5);
      for (int t = 0; t < 5; t++) {
        const double shift = m[0][t] - ref.get()[0][t];
        for (int l = 1; l < code->nlabels; l++)
          EXPECT_NEAR(m[l][t] - ref.get()[l][t], shift, 1e-9 * (1 + std::fabs(shift))) << l << " " << t;
      }
    }
  }
  owned_code code = make_code({{5, 7}}, 0);
  owned_vec y{vec_new_set(1.0, 4)};
  for (double v : {0.0, -1.0, std::nan("")}) {
    mat m = nullptr;
    const std::string err = capture_stderr([&] { m = zx_convolutional_code_metrics_bpsk(code.get(), y.get(), v); });
    owned_mat hold{m};
    EXPECT_EQ(mat_height(m), 0);
    EXPECT_NE(err.find("not positive"), std::string::npos);
  }
}

// 20000 data bits through the memory-6 code and BPSK over Gaussian noise of
// deviation 0.7 (about 7.6 % of the hard decisions wrong): decoding with
// either builder's metrics leaves almost none wrong, and equals decoding with
// the direct Gaussian log density.
TEST(ConvcodeHelpers, NoisyChannelRoundTrip)
{
  owned_imat g{zx_cc_generators_new_octal("133 171")};
  owned_code code{zx_new(zx_convolutional_code_t, g.get(), 0)};
  const std::vector<int> data = random_bits(20000, 11);
  owned_bvec coded{zx_convolutional_code_encode_terminated(code.get(), to_bvec(data).get())};
  const double sigma = 0.7;
  const std::vector<double> y = bpsk_channel(to_std(coded.get()), sigma);
  int raw_errors = 0;
  owned_vec yv{vec_new(static_cast<int>(y.size()))}, llr{vec_new(static_cast<int>(y.size()))};
  for (size_t i = 0; i < y.size(); i++) {
    yv.get()[i] = y[i];
    llr.get()[i] = 2 * y[i] / (sigma * sigma);
    raw_errors += (y[i] < 0) != (coded.get()[i] == 1);
  }
  EXPECT_GT(raw_errors, 0.06 * static_cast<double>(y.size()));
  owned_mat ref = label_metrics(y, 2, sigma);
  owned_bvec want{zx_viterbi_decode_terminated(code.get(), ref.get())};
  ASSERT_EQ(bvec_length(want.get()), 20000);
  int errors = 0;
  for (int i = 0; i < 20000; i++) errors += want.get()[i] != data[i];
  EXPECT_LT(errors, 20);  // under 0.1 %
  owned_mat m1{zx_convolutional_code_metrics_bpsk(code.get(), yv.get(), sigma * sigma)};
  owned_mat m2{zx_convolutional_code_metrics_llr(code.get(), llr.get())};
  for (mat m : {m1.get(), m2.get()}) {
    owned_bvec got{zx_viterbi_decode_terminated(code.get(), m)};
    EXPECT_EQ(to_std(got.get()), to_std(want.get()));
  }
}

TEST(ConvcodeHelpers, DecodingFewerStepsThanTheTailIsRefused)
{
  owned_code code = make_code({{91, 121}}, 0);
  owned_mat metrics{mat_new_zeros(4, 5)};
  bvec out = nullptr;
  const std::string err = capture_stderr([&] { out = zx_viterbi_decode_terminated(code.get(), metrics.get()); });
  owned_bvec hold{out};
  EXPECT_EQ(bvec_length(out), 0);
  EXPECT_NE(err.find("tail"), std::string::npos);
}

}  // namespace
