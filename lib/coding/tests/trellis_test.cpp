// Trellis decoders: tie rules on hand-built trellises, exhaustive search and
// exhaustive marginals on random short trellises, a literal Viterbi and a
// log-domain forward-backward at long lengths and on both sides of the
// decoder's traceback width switch, side information, and the fallbacks when
// no path carries weight.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "coding_refs.hpp"

namespace {

using namespace coding_test;

std::vector<int> to_std(ivec v) { return std::vector<int>(v, v + ivec_length(v)); }

// Runs logviterbi on the log tables, viterbi on their exponentials and
// viterbi_side with the final-state probabilities as one side entry at T.
struct AllViterbi {
  std::vector<int> log, prob, side;
};

AllViterbi run_all_viterbi(const Trellis &logs)
{
  owned_imat next = logs.next_imat();
  owned_mat obs = Trellis::to_mat(logs.obs, logs.L, logs.T), pri = Trellis::to_mat(logs.prior, logs.L, logs.S);
  owned_vec st = Trellis::to_vec(logs.start), sp = Trellis::to_vec(logs.stop);
  owned_mat eobs = Trellis::to_mat(logs.obs, logs.L, logs.T, exp_of),
            epri = Trellis::to_mat(logs.prior, logs.L, logs.S, exp_of);
  owned_vec est = Trellis::to_vec(logs.start, exp_of), esp = Trellis::to_vec(logs.stop, exp_of);
  owned_ivec pos{ivec_new_set(logs.T, 1)};
  owned_mat side{mat_new(1, logs.S)};
  for (int s = 0; s < logs.S; s++) side.get()[0][s] = esp.get()[s];
  owned_ivec a{logviterbi(obs.get(), next.get(), pri.get(), st.get(), sp.get())};
  owned_ivec b{viterbi(eobs.get(), next.get(), epri.get(), est.get(), esp.get())};
  owned_ivec c{viterbi_side(eobs.get(), next.get(), epri.get(), est.get(), pos.get(), side.get())};
  return {to_std(a.get()), to_std(b.get()), to_std(c.get())};
}

// Hand-built trellises in the log domain whose candidates tie exactly.
struct TieCase {
  const char *name;
  int S, L;
  std::vector<std::vector<int>> next;  // [l][s]
  std::vector<double> start, stop;
  int T;
  std::vector<int> expected;
};

void PrintTo(const TieCase &c, std::ostream *os) { *os << c.name; }

class ViterbiTies : public ::testing::TestWithParam<TieCase> {};

TEST_P(ViterbiTies, FirstCandidateAndLowestFinalStateWin)
{
  const TieCase &c = GetParam();
  Trellis tr;
  tr.S = c.S;
  tr.L = c.L;
  tr.T = c.T;
  tr.next = c.next;
  tr.prior.assign(c.L, std::vector<double>(c.S, std::log(0.5)));
  tr.obs.assign(c.L, std::vector<double>(c.T, std::log(0.25)));
  tr.start = c.start;
  tr.stop = c.stop;
  const AllViterbi r = run_all_viterbi(tr);
  EXPECT_EQ(r.log, c.expected) << c.name;
  EXPECT_EQ(r.prob, c.expected) << c.name;
  EXPECT_EQ(r.side, c.expected) << c.name;
}

const int X = NULL_INDEX;
INSTANTIATE_TEST_SUITE_P(
    Cases, ViterbiTies,
    ::testing::Values(
        // 0 -l0-> 1 -l2-> 3 and 0 -l1-> 2 -l2-> 3 tie into state 3: the lower state (1) wins.
        TieCase{"lower source state", 4, 3,
                {{1, X, X, X}, {2, X, X, X}, {X, 3, 3, X}},
                {0, -kInf, -kInf, -kInf}, {-kInf, -kInf, -kInf, 0}, 2, {0, 2}},
        // 2 -l0-> 1, then 1 reaches 0 by labels 1 and 2: the lower label wins.
        TieCase{"lower label", 3, 3,
                {{X, X, 1}, {X, 0, X}, {X, 0, X}},
                {-kInf, -kInf, 0}, {0, -kInf, -kInf}, 2, {0, 1}},
        // Two final states with equal metrics: the lower one (1, by label 1) wins over 2.
        TieCase{"lowest final state", 3, 2,
                {{2, X, X}, {1, X, X}},
                {0, -kInf, -kInf}, {0, 0, 0}, 1, {1}},
        // 0 -l1-> 2 and 1 -l0-> 2: the state decides before the label.
        TieCase{"state before label", 3, 2,
                {{X, 2, X}, {2, X, X}},
                {0, 0, -kInf}, {-kInf, -kInf, 0}, 1, {1}}),
    [](const auto &info) {
      std::string n = info.param.name;
      for (char &ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// Random trellises with missing transitions, probabilities everywhere.
struct Shape {
  int S, L, T;
  double density;
};

void PrintTo(const Shape &s, std::ostream *os)
{
  *os << s.S << " states, " << s.L << " labels, " << s.T << " steps, density " << s.density;
}

class ShortTrellis : public ::testing::TestWithParam<Shape> {};

TEST_P(ShortTrellis, ViterbiFindsTheMostLikelyPath)
{
  const Shape sh = GetParam();
  for (unsigned seed = 1; seed <= 6; seed++) {
    Trellis tr = random_trellis(sh.S, sh.L, sh.T, sh.density, seed);
    const std::vector<int> expect = brute_force_path(tr, true);
    ASSERT_EQ(static_cast<int>(expect.size()), sh.T) << "seed " << seed;
    owned_imat next = tr.next_imat();
    owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T), pri = Trellis::to_mat(tr.prior, tr.L, tr.S);
    owned_vec st = Trellis::to_vec(tr.start), sp = Trellis::to_vec(tr.stop);
    owned_ivec p{viterbi(obs.get(), next.get(), pri.get(), st.get(), sp.get())};
    EXPECT_EQ(to_std(p.get()), expect) << "seed " << seed;
    owned_mat lobs = Trellis::to_mat(tr.obs, tr.L, tr.T, log_of), lpri = Trellis::to_mat(tr.prior, tr.L, tr.S, log_of);
    owned_vec lst = Trellis::to_vec(tr.start, log_of), lsp = Trellis::to_vec(tr.stop, log_of);
    owned_ivec q{logviterbi(lobs.get(), next.get(), lpri.get(), lst.get(), lsp.get())};
    EXPECT_EQ(to_std(q.get()), expect) << "seed " << seed;
  }
}

TEST_P(ShortTrellis, ViterbiSideFindsTheMostLikelyPathWithSideInformation)
{
  const Shape sh = GetParam();
  for (unsigned seed = 11; seed <= 16; seed++) {
    Trellis tr = random_trellis(sh.S, sh.L, sh.T, sh.density, seed);
    // Entries at step 2 (twice), and at T; on the larger trellises one state
    // is ruled out at T.
    std::vector<SideEntry> side;
    for (int pos : {2, 2, sh.T}) {
      SideEntry e{pos, {}};
      for (int s = 0; s < sh.S; s++) e.p.push_back(0.05 + 0.95 * zx_rand());
      side.push_back(e);
    }
    if (sh.S > 2) side.back().p[0] = 0;
    const std::vector<int> expect = brute_force_path(tr, false, side);
    ASSERT_EQ(static_cast<int>(expect.size()), sh.T) << "seed " << seed << ": no path survives";
    owned_imat next = tr.next_imat();
    owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T), pri = Trellis::to_mat(tr.prior, tr.L, tr.S);
    owned_vec st = Trellis::to_vec(tr.start);
    owned_ivec pos{ivec_new(3)};
    owned_mat sv{mat_new(3, sh.S)};
    for (int j = 0; j < 3; j++) {
      pos.get()[j] = side[j].position;
      for (int s = 0; s < sh.S; s++) sv.get()[j][s] = side[j].p[s];
    }
    owned_ivec p{viterbi_side(obs.get(), next.get(), pri.get(), st.get(), pos.get(), sv.get())};
    EXPECT_EQ(to_std(p.get()), expect) << "seed " << seed;
  }
}

TEST_P(ShortTrellis, BcjrMatchesExhaustiveMarginals)
{
  const Shape sh = GetParam();
  for (unsigned seed = 21; seed <= 26; seed++) {
    Trellis tr = random_trellis(sh.S, sh.L, sh.T, sh.density, seed);
    owned_imat next = tr.next_imat();
    owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T), pri = Trellis::to_mat(tr.prior, tr.L, tr.S);
    owned_vec st = Trellis::to_vec(tr.start), sp = Trellis::to_vec(tr.stop);
    owned_mat A{bcjr(obs.get(), next.get(), pri.get(), st.get(), sp.get())};
    const auto expect = brute_force_marginals(tr, tr.stop);
    ASSERT_EQ(mat_height(A.get()), tr.L);
    ASSERT_EQ(mat_width(A.get()), tr.T);
    for (int l = 0; l < tr.L; l++)
      for (int t = 0; t < tr.T; t++) EXPECT_NEAR(A.get()[l][t], expect[l][t], 1e-13) << l << "," << t;

    // Side entries at 1 and T - 1 (twice) and T, each applied once.
    std::vector<SideEntry> side;
    for (int p : {1, sh.T - 1, sh.T - 1, sh.T}) {
      SideEntry e{p, {}};
      for (int s = 0; s < sh.S; s++) e.p.push_back(0.05 + 0.95 * zx_rand());
      side.push_back(e);
    }
    owned_ivec pos{ivec_new(4)};
    owned_mat sv{mat_new(4, sh.S)};
    for (int j = 0; j < 4; j++) {
      pos.get()[j] = side[j].position;
      for (int s = 0; s < sh.S; s++) sv.get()[j][s] = side[j].p[s];
    }
    owned_mat B{bcjr_side(obs.get(), next.get(), pri.get(), st.get(), pos.get(), sv.get())};
    const auto expect_side = brute_force_marginals(tr, std::vector<double>(sh.S, 1.0), side);
    for (int l = 0; l < tr.L; l++)
      for (int t = 0; t < tr.T; t++) EXPECT_NEAR(B.get()[l][t], expect_side[l][t], 1e-13) << l << "," << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShortTrellis,
                         ::testing::Values(Shape{2, 2, 5, 1.0}, Shape{4, 3, 6, 0.7}, Shape{5, 4, 5, 0.5},
                                           Shape{3, 5, 4, 0.6}));

TEST(BcjrSide, WithoutEntriesEqualsBcjrWithUniformFinalStates)
{
  Trellis tr = random_trellis(6, 3, 40, 0.6, 5);
  owned_imat next = tr.next_imat();
  owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T), pri = Trellis::to_mat(tr.prior, tr.L, tr.S);
  owned_vec st = Trellis::to_vec(tr.start), uniform{vec_new_set(1.0 / 6, 6)};
  owned_ivec none{ivec_new(0)};
  owned_mat no_side{mat_new(0, 6)};
  owned_mat a{bcjr(obs.get(), next.get(), pri.get(), st.get(), uniform.get())};
  owned_mat b{bcjr_side(obs.get(), next.get(), pri.get(), st.get(), none.get(), no_side.get())};
  EXPECT_TRUE(Mat_eq(a.get(), b.get()));
}

// The exact-match scans: with positions (0, 3) the forward scan stops at the
// 0 and never applies the 3, while the backward scan applies the 3 and stops
// at the 0. Steps 1 to 3 see the entry through the backward vectors, steps 4
// to 6 only through forward vectors, which never got it.
TEST(BcjrSide, AnEntryThatNeverMatchesStopsTheScanBehindIt)
{
  Trellis tr = random_trellis(4, 3, 6, 0.8, 9);
  owned_imat next = tr.next_imat();
  owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T), pri = Trellis::to_mat(tr.prior, tr.L, tr.S);
  owned_vec st = Trellis::to_vec(tr.start);
  owned_ivec pos{ivec_new(2)};
  pos.get()[0] = 0;
  pos.get()[1] = 3;
  const std::vector<SideEntry> at3{{3, {0.5, 0.01, 0.9, 0.3}}};
  owned_mat sv{mat_new(2, 4)};
  for (int s = 0; s < 4; s++) sv.get()[0][s] = 0.25, sv.get()[1][s] = at3[0].p[s];
  owned_mat B{bcjr_side(obs.get(), next.get(), pri.get(), st.get(), pos.get(), sv.get())};
  const std::vector<double> ones(4, 1.0);
  const auto with = brute_force_marginals(tr, ones, at3), without = brute_force_marginals(tr, ones);
  for (int l = 0; l < tr.L; l++)
    for (int t = 0; t < tr.T; t++)
      EXPECT_NEAR(B.get()[l][t], (t < 3 ? with : without)[l][t], 1e-13) << l << "," << t;
}

// Long random trellises and both sides of the traceback width switch (one
// byte per entry while no state is entered 255 times: state 0 entered 254,
// 255, 256 or 260 times), against the literal decoder.
struct LongCase {
  int S, L, T;
  double density;
  int fan_in;  // transitions into state 0 (0: as drawn)
};

void PrintTo(const LongCase &c, std::ostream *os)
{
  *os << c.S << " states, " << c.L << " labels, " << c.T << " steps, fan-in " << c.fan_in << " into state 0";
}

class LongTrellis : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongTrellis, LogviterbiMatchesTheLiteralDecoder)
{
  const LongCase c = GetParam();
  Trellis tr = random_trellis(c.S, c.L, c.T, c.density, 77);
  // State 0 entered exactly fan_in times, from states 0 .. fan_in - 1 by label 0.
  for (int s = 0; c.fan_in > 0 && s < c.S; s++)
    for (int l = 0; l < c.L; l++) {
      if (l == 0 && s < c.fan_in) tr.next[l][s] = 0;
      else if (tr.next[l][s] == 0) tr.next[l][s] = 1;
    }
  owned_imat next = tr.next_imat();
  owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T, log_of), pri = Trellis::to_mat(tr.prior, tr.L, tr.S, log_of);
  owned_vec st = Trellis::to_vec(tr.start, log_of), sp = Trellis::to_vec(tr.stop, log_of);
  owned_ivec p{logviterbi(obs.get(), next.get(), pri.get(), st.get(), sp.get())};
  EXPECT_EQ(to_std(p.get()), reference_logviterbi(obs.get(), next.get(), pri.get(), st.get(), sp.get()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LongTrellis,
                         ::testing::Values(LongCase{16, 4, 20000, 0.5, 0}, LongCase{300, 2, 300, 0.3, 254},
                                           LongCase{300, 2, 300, 0.3, 255}, LongCase{300, 2, 300, 0.3, 256},
                                           LongCase{260, 3, 200, 0.9, 260}));

// Trellises in which states 2j and 2j + 1 both lead into j and j + S/2 (the
// shape of a shift register fed one bit per step), with random distinct labels
// on the two transitions out of each state, priors and observations that are
// powers of two so that candidates tie often, label 0 observed with
// probability 0 now and then (the other label out of each state stays open), and half the states unreachable at the start. Both sides of
// the decoders' vector width (S/2 a multiple of 4 or not) and of their
// in-register observation lookup (at most 4 labels or more), at length.
struct ButterflyCase {
  int S, L, T;
};

void PrintTo(const ButterflyCase &c, std::ostream *os)
{
  *os << c.S << " states, " << c.L << " labels, " << c.T << " steps";
}

class ButterflyTrellis : public ::testing::TestWithParam<ButterflyCase> {};

TEST_P(ButterflyTrellis, DecodersMatchTheLiteralDecoderThroughTies)
{
  const ButterflyCase c = GetParam();
  zx_seed(31);
  Trellis tr;
  tr.S = c.S;
  tr.L = c.L;
  tr.T = c.T;
  tr.next.assign(c.L, std::vector<int>(c.S, NULL_INDEX));
  tr.prior.assign(c.L, std::vector<double>(c.S, 1));
  tr.obs.assign(c.L, std::vector<double>(c.T, 0));
  auto power = [] { return std::ldexp(1.0, -static_cast<int>(zx_rand() * 3)); };
  for (int s = 0; s < c.S; s++) {
    const int a = static_cast<int>(zx_rand() * c.L) % c.L;
    const int b = (a + 1 + static_cast<int>(zx_rand() * (c.L - 1)) % (c.L - 1)) % c.L;
    tr.next[a][s] = s / 2;
    tr.next[b][s] = s / 2 + c.S / 2;
    tr.prior[a][s] = power();
    tr.prior[b][s] = power();
  }
  for (int l = 0; l < c.L; l++)
    for (int t = 0; t < c.T; t++) tr.obs[l][t] = l == 0 && zx_rand() < 0.05 ? 0 : power();
  for (int s = 0; s < c.S; s++) {
    tr.start.push_back(s % 2 ? 0 : power());
    tr.stop.push_back(power());
  }
  owned_imat next = tr.next_imat();
  owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T), pri = Trellis::to_mat(tr.prior, tr.L, tr.S);
  owned_vec st = Trellis::to_vec(tr.start), sp = Trellis::to_vec(tr.stop);
  owned_mat lobs = Trellis::to_mat(tr.obs, tr.L, tr.T, log_of), lpri = Trellis::to_mat(tr.prior, tr.L, tr.S, log_of);
  owned_vec lst = Trellis::to_vec(tr.start, log_of), lsp = Trellis::to_vec(tr.stop, log_of);
  owned_ivec pos{ivec_new_set(c.T, 1)};
  owned_mat side{mat_new(1, c.S)};
  for (int s = 0; s < c.S; s++) side.get()[0][s] = tr.stop[s];

  const std::vector<int> log_ref = reference_logviterbi(lobs.get(), next.get(), lpri.get(), lst.get(), lsp.get());
  const std::vector<int> prob_ref =
      reference_logviterbi(obs.get(), next.get(), pri.get(), st.get(), sp.get(), true);
  ASSERT_EQ(static_cast<int>(log_ref.size()), c.T);
  owned_ivec p{logviterbi(lobs.get(), next.get(), lpri.get(), lst.get(), lsp.get())};
  owned_ivec q{viterbi(obs.get(), next.get(), pri.get(), st.get(), sp.get())};
  owned_ivec r{viterbi_side(obs.get(), next.get(), pri.get(), st.get(), pos.get(), side.get())};
  EXPECT_EQ(to_std(p.get()), log_ref);
  EXPECT_EQ(to_std(q.get()), prob_ref);
  EXPECT_EQ(to_std(r.get()), prob_ref);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ButterflyTrellis,
                         ::testing::Values(ButterflyCase{2, 2, 3000}, ButterflyCase{12, 4, 20000},
                                           ButterflyCase{16, 4, 20000}, ButterflyCase{64, 4, 20000},
                                           ButterflyCase{64, 6, 20000}, ButterflyCase{8, 3, 20000}));

TEST(Bcjr, LongSequenceMatchesLogDomainReference)
{
  // 2000 steps: plain products would underflow long before the end.
  Trellis tr = random_trellis(8, 3, 2000, 0.7, 31);
  owned_imat next = tr.next_imat();
  owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T), pri = Trellis::to_mat(tr.prior, tr.L, tr.S);
  owned_vec st = Trellis::to_vec(tr.start), sp = Trellis::to_vec(tr.stop);
  owned_mat A{bcjr(obs.get(), next.get(), pri.get(), st.get(), sp.get())};
  const auto ref = reference_log_bcjr(obs.get(), next.get(), pri.get(), st.get(), sp.get());
  double worst = 0;
  for (int l = 0; l < tr.L; l++)
    for (int t = 0; t < tr.T; t++) worst = std::fmax(worst, std::fabs(A.get()[l][t] - ref[l][t]));
  EXPECT_LT(worst, 1e-12);
}

int count_warnings(const std::string &err)
{
  int n = 0;
  for (size_t at = 0; (at = err.find("## ZX Warning", at)) != std::string::npos; at++) n++;
  return n;
}

TEST(TrellisFallbacks, NoReachableFinalStateGivesAnEmptyPathAndAWarning)
{
  // State 1 is never left or entered; starting there nothing is reachable.
  Trellis tr;
  tr.S = 2;
  tr.L = 1;
  tr.T = 3;
  tr.next = {{0, NULL_INDEX}};
  tr.prior = {{0, 0}};
  tr.obs = {{0, 0, 0}};
  tr.start = {-kInf, 0};
  tr.stop = {0, 0};
  owned_imat next = tr.next_imat();
  owned_mat obs = Trellis::to_mat(tr.obs, 1, 3), pri = Trellis::to_mat(tr.prior, 1, 2);
  owned_vec st = Trellis::to_vec(tr.start), sp = Trellis::to_vec(tr.stop);
  owned_mat eobs = Trellis::to_mat(tr.obs, 1, 3, exp_of), epri = Trellis::to_mat(tr.prior, 1, 2, exp_of);
  owned_vec est = Trellis::to_vec(tr.start, exp_of), esp = Trellis::to_vec(tr.stop, exp_of);
  owned_ivec pos{ivec_new(0)};
  owned_mat side{mat_new(0, 2)};
  ivec r[3];
  const std::string err = capture_stderr([&] {
    r[0] = logviterbi(obs.get(), next.get(), pri.get(), st.get(), sp.get());
    r[1] = viterbi(eobs.get(), next.get(), epri.get(), est.get(), esp.get());
    r[2] = viterbi_side(eobs.get(), next.get(), epri.get(), est.get(), pos.get(), side.get());
  });
  for (ivec v : r) {
    EXPECT_EQ(ivec_length(v), 0);
    ivec_delete(v);
  }
  EXPECT_EQ(count_warnings(err), 3) << err;
  EXPECT_NE(err.find("No final state of the trellis is reachable"), std::string::npos) << err;
}

TEST(TrellisFallbacks, BcjrColumnsWithoutWeightAreUniformWithOneWarning)
{
  Trellis tr = random_trellis(4, 3, 8, 1.0, 3);
  // No path survives steps 3 and 6, so no step carries any weight.
  for (int l = 0; l < 3; l++) tr.obs[l][2] = tr.obs[l][5] = 0;
  owned_imat next = tr.next_imat();
  owned_mat obs = Trellis::to_mat(tr.obs, tr.L, tr.T), pri = Trellis::to_mat(tr.prior, tr.L, tr.S);
  owned_vec st = Trellis::to_vec(tr.start), sp = Trellis::to_vec(tr.stop);
  mat A = nullptr;
  const std::string err = capture_stderr([&] { A = bcjr(obs.get(), next.get(), pri.get(), st.get(), sp.get()); });
  owned_mat hold{A};
  EXPECT_EQ(count_warnings(err), 1) << err;
  EXPECT_TRUE(std::regex_search(err, std::regex("8 of 8 trellis steps carry no a-posteriori weight"))) << err;
  for (int t = 0; t < tr.T; t++)
    for (int l = 0; l < tr.L; l++) EXPECT_DOUBLE_EQ(A[l][t], 1.0 / 3) << l << "," << t;
}

}  // namespace
