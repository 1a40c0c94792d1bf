// The any-length DFT around the largest chirp plan that is kept between
// calls: filters of up to 2^16 values (lengths up to 32768) are kept and
// transformed in long double, longer ones are built for each call and
// transformed in double. Both sides give the direct sums, and a second call
// (a kept plan reused, or a plan built again) the same bits.
#include <gtest/gtest.h>

#include <vector>

#include "fourier/fft_impl.hpp"
#include "oracle.hpp"

using namespace fourier_test;

namespace {

class ChirpPlanEdge : public ::testing::TestWithParam<int> {};
TEST_P(ChirpPlanEdge, MatchesDirectSumOnEitherSideOfTheKeptPlans)
{
  const int len = GetParam();
  owned_cvec x = random_cvec(len, 3000 + len);
  std::vector<long long> bins = {0, 1, 2, len / 2, len - 1};
  for (long long k = 0; k < 35; k++) bins.push_back((k * 7919 + 13) % len);
  owned_cvec X{zx_dft(x.get())}, Xi{zx_idft(x.get())};
  EXPECT_LT(rel_rms_vs_direct(X.get(), x.get(), len, -1, 1, bins), 1e-13) << len;
  EXPECT_LT(rel_rms_vs_direct(Xi.get(), x.get(), len, +1, len, bins), 1e-13) << len;
  owned_cvec back{zx_idft(X.get())};
  EXPECT_LT(rel_rms(back.get(), x.get(), len), 1e-13) << len;
  owned_cvec again{zx_dft(x.get())}, again_i{zx_idft(x.get())};
  EXPECT_TRUE(cvec_eq(again.get(), X.get())) << len;
  EXPECT_TRUE(cvec_eq(again_i.get(), Xi.get())) << len;
}
// Filter sizes 2^15, 2^16 (both sides of the 16384 edge), 2^16 at the top of
// the kept plans, then 2^17 built per call.
INSTANTIATE_TEST_SUITE_P(Lengths, ChirpPlanEdge, ::testing::Values(16383, 16385, 32767, 32769, 65535));

TEST(ChirpPlanEdge, FilterSizesOnEitherSide)
{
  EXPECT_EQ(zx::detail::doubled_pow2_log2(32767), 16);
  EXPECT_EQ(zx::detail::doubled_pow2_log2(32768), 16);
  EXPECT_EQ(zx::detail::doubled_pow2_log2(32769), 17);
}

}  // namespace
