#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "zx_test.hpp"

namespace {

// The implicit seed needs a process whose generator was never touched: the
// threadsafe style runs the statement in a freshly started copy of the test.
TEST(Mt19937DeathTest, UnseededStartsLikeSeed5489)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto first_three = [] {
    uint32_t a = mt19937_rand_int32();
    uint32_t b = mt19937_rand_int32();
    uint32_t c = mt19937_rand_int32();
    std::fprintf(stderr, "%u %u %u\n", a, b, c);
    std::exit(0);
  };
  EXPECT_EXIT(first_three(), ::testing::ExitedWithCode(0), "^3499211612 581869302 3890346734\n$");
}

TEST(Mt19937, SeedFromOneValue)
{
  zx_seed(5489);
  EXPECT_EQ(mt19937_rand_int32(), 3499211612u);
  EXPECT_EQ(mt19937_rand_int32(), 581869302u);
  EXPECT_EQ(mt19937_rand_int32(), 3890346734u);
  // Reseeding restarts at once, mid-block.
  mt19937_srand(5489u);
  EXPECT_EQ(mt19937_rand_int32(), 3499211612u);
}

TEST(Mt19937, SeedFromKeyArray)
{
  const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
  mt19937_srand_by_array(key, 4);
  for (uint32_t expected : {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u})
    EXPECT_EQ(mt19937_rand_int32(), expected);
  // Keys longer than the state take the other branch of the mixing loop;
  // different keys give different streams.
  static uint32_t long_key[700];
  for (int i = 0; i < 700; i++) long_key[i] = static_cast<uint32_t>(i * 2654435761u);
  mt19937_srand_by_array(long_key, 700);
  uint32_t first = mt19937_rand_int32();
  long_key[699] ^= 1;
  mt19937_srand_by_array(long_key, 700);
  EXPECT_NE(mt19937_rand_int32(), first);
}

TEST(Mt19937, EmptyKeyWarnsAndSeedsAsKeyZero)
{
  const uint32_t zero[] = {0};
  mt19937_srand_by_array(zero, 1);
  uint32_t expected = mt19937_rand_int32();
  std::string err = capture_stderr([] { mt19937_srand_by_array(nullptr, 0); });
  EXPECT_NE(err.find("## ZX Warning : "), std::string::npos);
  EXPECT_NE(err.find("mt19937_srand_by_array: empty key"), std::string::npos) << err;
  EXPECT_EQ(mt19937_rand_int32(), expected);
}

// Same words as the standard library's engine over many refills, for
// several seeds, including the standard's 10000th value for seed 5489.
TEST(Mt19937, MatchesStandardEngineAcrossRefills)
{
  for (uint32_t seed : {0u, 1u, 5489u, 4294967295u, 20061001u}) {
    std::mt19937 peer(seed);
    mt19937_srand(seed);
    for (int i = 0; i < 5000; i++) ASSERT_EQ(mt19937_rand_int32(), peer()) << "seed " << seed << " word " << i;
  }
  zx_seed(5489);
  uint32_t w = 0;
  for (int i = 0; i < 10000; i++) w = mt19937_rand_int32();
  EXPECT_EQ(w, 4123659995u);
  zx_seed(-1);  // taken as unsigned
  EXPECT_EQ(mt19937_rand_int32(), std::mt19937(4294967295u)());
}

TEST(Mt19937, RealConversionsAfterSeed1)
{
  zx_seed(1);
  EXPECT_NEAR(mt19937_rand_real1(), 0.417021998534217, 1e-15);
  EXPECT_NEAR(mt19937_rand_real2(), 0.99718480813317, 1e-14);
  EXPECT_NEAR(mt19937_rand_real3(), 0.7203244894044474, 1e-16);
  EXPECT_NEAR(mt19937_rand_res53(), 0.9325573593386588, 1e-16);
}

// Each conversion consumes the words in order, one each and two for res53.
TEST(Mt19937, ConversionsOfTheWordStream)
{
  std::mt19937 peer(77);
  zx_seed(77);
  for (int i = 0; i < 700; i++) {
    uint32_t w = peer();
    switch (i % 6) {
      case 0: ASSERT_EQ(mt19937_rand_int31(), static_cast<int>(w >> 1)); break;
      case 1: ASSERT_EQ(mt19937_rand_real1(), w * (1.0 / 4294967295.0)); break;
      case 2: ASSERT_EQ(mt19937_rand_real2(), w / 4294967296.0); break;
      case 3: ASSERT_EQ(mt19937_rand_real3(), (w + 0.5) / 4294967296.0); break;
      case 4: ASSERT_EQ(zx_rand(), w / 4294967296.0); break;
      case 5: {
        uint32_t w2 = peer();
        ASSERT_EQ(mt19937_rand_res53(), ((w >> 5) * 67108864.0 + (w2 >> 6)) / 9007199254740992.0);
        break;
      }
    }
  }
  EXPECT_EQ(mt19937_rand_int32(), peer());
  EXPECT_EQ(mt19937_rand(), peer() / 4294967296.0);
}

// zx_randomize seeds with the microseconds field at the time of the call.
TEST(Mt19937, RandomizeSeedsWithMicroseconds)
{
  timeval before, after;
  gettimeofday(&before, nullptr);
  zx_randomize();
  uint32_t first = mt19937_rand_int32();
  gettimeofday(&after, nullptr);
  long span = (after.tv_sec - before.tv_sec) * 1000000L + (after.tv_usec - before.tv_usec);
  ASSERT_LT(span, 1000000L);
  bool found = false;
  for (long d = 0; d <= span && !found; d++) {
    uint32_t usec = static_cast<uint32_t>((before.tv_usec + d) % 1000000L);
    found = std::mt19937(usec)() == first;
  }
  EXPECT_TRUE(found);
}

}  // namespace
