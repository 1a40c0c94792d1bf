// The random fills of vectors and matrices. They run in the containers suite
// because the generator suite checks what an unseeded first draw gives, and
// the static fill below must be the first draw of its own program.
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zx_test.hpp"

namespace {

// A fill made while the program's globals are being built: the generator's
// own state must not be reset after it by the library's initialisation.
const double g_static_fill_first = [] {
  zx_seed(1);
  vec v = vec_new_rand(3);
  double x = v[0];
  vec_delete(v);
  return x;
}();

TEST(RandomFillDeathTest, SeedFromAStaticInitializerHolds)
{
  // A fresh copy of the program, so that the static fill above is the only
  // use of the generator before the check.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto next_word = [] {
    std::mt19937 peer(1);
    for (int i = 0; i < 3; i++) peer();
    std::exit(mt19937_rand_int32() == peer() && g_static_fill_first == std::mt19937(1)() / 4294967296.0 ? 0 : 2);
  };
  EXPECT_EXIT(next_word(), ::testing::ExitedWithCode(0), "");
}

// Element k (row by row for matrices) is the k-th draw after the seed.
TEST(RandomFill, DrawsInElementOrder)
{
  struct Case {
    const char *name;
    double (*draw)();
    void (*fill_vec)(vec);
    void (*fill_mat)(mat);
    vec (*new_vec)(int);
    mat (*new_mat)(int, int);
  };
  const Case cases[] = {{"uniform", zx_rand, vec_rand, mat_rand, vec_new_rand, mat_new_rand},
                        {"normal", zx_randn, vec_randn, mat_randn, vec_new_randn, mat_new_randn}};
  for (const Case &c : cases) {
    zx_seed(42);
    std::vector<double> expected(40);
    for (double &x : expected) x = c.draw();
    uint32_t after = mt19937_rand_int32();

    zx_seed(42);
    owned_vec v{vec_new(13)};
    c.fill_vec(v.get());
    owned_mat m{mat_new(3, 9)};
    c.fill_mat(m.get());
    EXPECT_EQ(mt19937_rand_int32(), after) << c.name;
    for (int k = 0; k < 13; k++) EXPECT_EQ(v.get()[k], expected[k]) << c.name << " " << k;
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 9; j++) EXPECT_EQ(m.get()[i][j], expected[13 + 9 * i + j]) << c.name << " " << i << "," << j;

    zx_seed(42);
    owned_vec nv{c.new_vec(13)};
    owned_mat nm{c.new_mat(3, 9)};
    EXPECT_EQ(vec_length(nv.get()), 13);
    EXPECT_EQ(mat_height(nm.get()), 3);
    EXPECT_EQ(mat_width(nm.get()), 9);
    EXPECT_TRUE(vec_eq(nv.get(), v.get())) << c.name;
    EXPECT_TRUE(Mat_eq(nm.get(), m.get())) << c.name;
    EXPECT_EQ(mt19937_rand_int32(), after) << c.name;

    // Empty containers draw nothing.
    zx_seed(7);
    uint32_t first = mt19937_rand_int32();
    zx_seed(7);
    owned_vec e{c.new_vec(0)};
    owned_mat em{c.new_mat(0, 4)}, ew{c.new_mat(2, 0)};
    EXPECT_EQ(vec_length(e.get()), 0);
    EXPECT_EQ(mat_height(em.get()), 0);
    EXPECT_EQ(mat_width(ew.get()), 0);
    EXPECT_EQ(mt19937_rand_int32(), first) << c.name;
  }
}

// The exchange j = i + trunc(u (N - i)) of the documented draws.
TEST(Permutation, ExchangesWithTheDrawnPosition)
{
  for (int n : {0, 1, 2, 5, 100, 1000}) {
    zx_seed(n + 3);
    std::vector<int> expected(n);
    for (int i = 0; i < n; i++) expected[i] = i;
    for (int i = 0; i < n; i++) std::swap(expected[i], expected[i + static_cast<int>(zx_rand() * (n - i))]);
    uint32_t after = mt19937_rand_int32();
    zx_seed(n + 3);
    owned_ivec p{ivec_new_perm(n)};
    ASSERT_EQ(ivec_length(p.get()), n);
    EXPECT_EQ(std::vector<int>(p.get(), p.get() + n), expected) << n;
    EXPECT_EQ(mt19937_rand_int32(), after) << n;
    std::vector<int> sorted(p.get(), p.get() + n);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; i++) ASSERT_EQ(sorted[i], i) << n;
  }
}

// All 24 orders of 4 elements appear equally often: chi-square over 48000
// permutations, threshold at p ~ 1e-9 (Wilson-Hilferty, z = 6, 23 degrees
// of freedom). The shuffle that draws j from all of 0 ... N-1 fails it.
TEST(Permutation, Uniform)
{
  zx_seed(11);
  std::map<std::vector<int>, int> count;
  const int n = 48000;
  for (int k = 0; k < n; k++) {
    owned_ivec p{ivec_new_perm(4)};
    count[std::vector<int>(p.get(), p.get() + 4)]++;
  }
  ASSERT_EQ(count.size(), 24u);
  const double e = n / 24.0;
  double chi2 = 0;
  for (const auto &kv : count) chi2 += (kv.second - e) * (kv.second - e) / e;
  const double df = 23, a = 2 / (9 * df);
  EXPECT_LT(chi2, df * std::pow(1 - a + 6 * std::sqrt(a), 3));
}

}  // namespace
