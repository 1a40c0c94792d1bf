// 1-D lifting wavelet: worked values, a plain interleaved reference, the
// layout, reconstruction over lengths and levels, the size rules and the
// short-signal and mismatch fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "zx_test.hpp"

namespace {

owned_vec make_vec(const std::vector<double> &x)
{
  vec v = vec_new(static_cast<int>(x.size()));
  for (size_t i = 0; i < x.size(); i++) v[i] = x[i];
  return owned_vec{v};
}

std::vector<double> to_std(const double *v) { return std::vector<double>(v, v + vec_length(v)); }

std::vector<double> random_signal(int n, unsigned seed)
{
  std::srand(seed);
  std::vector<double> x(n);
  for (double &e : x) e = std::rand() / double(RAND_MAX) * 200.0 - 100.0;
  return x;
}

// The lifting steps run in place on the interleaved signal with the mirrored
// neighbours x[-1] = x[1] and x[n] = x[n-2], then the signal is deinterleaved
// and scaled; the low band feeds the next level.
std::vector<double> reference_dwt(std::vector<double> x, const zx_wavelet_lifting_t *s, int L)
{
  int n = static_cast<int>(x.size());
  std::vector<double> out(x.size());
  for (int l = 0; l < L; l++) {
    for (int p = 0; p < s->nsteps / 2; p++) {
      const double a = s->steps[2 * p], b = s->steps[2 * p + 1];
      for (int j = 1; j < n; j += 2) x[j] += a * (x[j - 1] + (j + 1 < n ? x[j + 1] : x[j - 1]));
      for (int j = 0; j < n; j += 2)
        x[j] += b * ((j > 0 ? x[j - 1] : x[1]) + (j + 1 < n ? x[j + 1] : x[j - 1]));
    }
    const int h = (n + 1) / 2;
    std::vector<double> y(n);
    for (int j = 0; j < n; j++) {
      if (j % 2 == 0) y[j / 2] = s->scale * x[j];
      else y[h + (j - 1) / 2] = x[j] / s->scale;
    }
    for (int j = h; j < n; j++) out[j] = y[j];
    x.assign(y.begin(), y.begin() + h);
    n = h;
  }
  for (int j = 0; j < n; j++) out[j] = x[j];
  return out;
}

// The inverse the same way: each level interleaves and unscales its low
// band and detail, then undoes the pairs from the last to the first, the
// update on the even samples before the prediction on the odd ones.
std::vector<double> reference_idwt(const std::vector<double> &c, const zx_wavelet_lifting_t *s, int L)
{
  std::vector<int> len{static_cast<int>(c.size())};
  for (int l = 0; l < L; l++) len.push_back((len.back() + 1) / 2);
  std::vector<double> low(c.begin(), c.begin() + len[L]);
  for (int l = L - 1; l >= 0; l--) {
    const int n = len[l], h = len[l + 1];
    std::vector<double> x(n);
    for (int j = 0; j < n; j++) x[j] = j % 2 == 0 ? low[j / 2] / s->scale : s->scale * c[h + (j - 1) / 2];
    for (int p = s->nsteps / 2 - 1; p >= 0; p--) {
      const double a = s->steps[2 * p], b = s->steps[2 * p + 1];
      for (int j = 0; j < n; j += 2)
        x[j] = x[j] - b * ((j > 0 ? x[j - 1] : x[1]) + (j + 1 < n ? x[j + 1] : x[j - 1]));
      for (int j = 1; j < n; j += 2) x[j] = x[j] - a * (x[j - 1] + (j + 1 < n ? x[j + 1] : x[j - 1]));
    }
    low = x;
  }
  return low;
}

TEST(Wavelet, SchemesHoldTheirLiterals)
{
  ASSERT_EQ(zx_wavelet_lifting_97->nsteps, 4);
  EXPECT_EQ(zx_wavelet_lifting_97->scale, 1.149604398);
  EXPECT_EQ(zx_wavelet_lifting_97->steps[0], -1.586134342);
  EXPECT_EQ(zx_wavelet_lifting_97->steps[1], -0.052980118);
  EXPECT_EQ(zx_wavelet_lifting_97->steps[2], 0.882911075);
  EXPECT_EQ(zx_wavelet_lifting_97->steps[3], 0.443506852);
  ASSERT_EQ(zx_wavelet_lifting_53->nsteps, 2);
  EXPECT_EQ(zx_wavelet_lifting_53->scale, 1.41421);
  EXPECT_EQ(zx_wavelet_lifting_53->steps[0], -0.5);
  EXPECT_EQ(zx_wavelet_lifting_53->steps[1], 0.25);
}

struct Worked {
  const char *name;
  zx_wavelet_lifting_t **scheme;
  int levels;
  std::vector<double> input, expected;
  double tol;  // 0: to 4 ulps
};

class WaveletWorked : public ::testing::TestWithParam<Worked> {};

TEST_P(WaveletWorked, MatchesTheHandValues)
{
  const Worked &c = GetParam();
  owned_vec v = make_vec(c.input);
  owned_vec r{zx_dwt(v.get(), *c.scheme, c.levels)};
  ASSERT_EQ(vec_length(r.get()), static_cast<int>(c.expected.size()));
  for (size_t i = 0; i < c.expected.size(); i++) {
    if (c.tol == 0) EXPECT_DOUBLE_EQ(r.get()[i], c.expected[i]) << "i=" << i;
    else EXPECT_NEAR(r.get()[i], c.expected[i], c.tol) << "i=" << i;
  }
}

const double d97 = -4.9e-9;
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveletWorked,
    ::testing::Values(
        // The last detail comes from the mirrored neighbour: (7 - 0.5 * (6 + 6)) / 1.41421.
        Worked{"ramp53", &zx_wavelet_lifting_53, 1, {0, 1, 2, 3, 4, 5, 6, 7},
               {0, 2.82842, 5.65684, 8.8388125, 0, 0, 0, 0.7071085623775818}, 0},
        Worked{"ones53", &zx_wavelet_lifting_53, 1, {1, 1, 1, 1, 1, 1, 1, 1},
               {1.41421, 1.41421, 1.41421, 1.41421, 0, 0, 0, 0}, 0},
        Worked{"ones97", &zx_wavelet_lifting_97, 1, {1, 1, 1, 1, 1, 1, 1, 1},
               {1.414213552723669, 1.414213552723669, 1.414213552723669, 1.414213552723669, d97, d97,
                d97, d97},
               5e-11},
        Worked{"odd53", &zx_wavelet_lifting_53, 1, {1, 2, 3, 4, 5}, {1.41421, 4.24263, 7.07105, 0, 0}, 0},
        Worked{"ramp53two", &zx_wavelet_lifting_53, 2, {0, 1, 2, 3, 4, 5, 6, 7},
               {0, 9.12495402870625, 0, 2.25, 0, 0, 0, 0.7071085623775818}, 0},
        Worked{"levels0", &zx_wavelet_lifting_97, 0, {3, -1, 4.5}, {3, -1, 4.5}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// (scheme 0 = 5/3, 1 = 9/7, length, levels)
using Shape = std::tuple<int, int, int>;
class WaveletShape : public ::testing::TestWithParam<Shape> {
protected:
  zx_wavelet_lifting_t *scheme() const
  {
    return std::get<0>(GetParam()) ? zx_wavelet_lifting_97 : zx_wavelet_lifting_53;
  }
};

TEST_P(WaveletShape, EqualsTheInterleavedReferenceAndReconstructs)
{
  const int n = std::get<1>(GetParam()), L = std::get<2>(GetParam());
  const std::vector<double> x = random_signal(n, 1000u * n + L);
  owned_vec v = make_vec(x);
  owned_vec c{zx_dwt(v.get(), scheme(), L)};
  // Same operations in the same order as the plain algorithm: bitwise equal.
  EXPECT_EQ(to_std(c.get()), reference_dwt(x, scheme(), L));
  owned_vec back{zx_idwt(c.get(), scheme(), L)};
  ASSERT_EQ(vec_length(back.get()), n);
  EXPECT_LE(max_abs_diff(to_std(back.get()), x), 1e-12 * 100);
  EXPECT_EQ(to_std(back.get()), reference_idwt(to_std(c.get()), scheme(), L));
  // The one-shot calls work in their own smaller blocks; an object with the
  // size set gives the same bits both ways.
  zx_wavelet_t *w = zx_wavelet_new(scheme(), L);
  __zx_transform_set_size(w, n);
  owned_vec sized_c{__zx_transform(w, v.get())}, sized_back{__zx_itransform(w, c.get())};
  zx_delete(w);
  EXPECT_TRUE(vec_eq(sized_c.get(), c.get()));
  EXPECT_TRUE(vec_eq(sized_back.get(), back.get()));
}

TEST_P(WaveletShape, SplitAndMergeFollowTheLayout)
{
  const int n = std::get<1>(GetParam()), L = std::get<2>(GetParam());
  owned_vec v = make_vec(random_signal(n, 7u * n + L));
  vec *bands = zx_wavelet_split(v.get(), L);
  // a_L holds n_L samples and d_k holds n_(k-1) - n_k, entry L + 1 - k.
  std::vector<int> sizes(L + 1);
  int nk = n;
  for (int k = 1; k <= L; k++) {
    int next = (nk + 1) / 2;
    sizes[L + 1 - k] = nk - next;
    nk = next;
  }
  sizes[0] = nk;
  int pos = 0;
  for (int e = 0; e <= L; e++) {
    ASSERT_EQ(vec_length(bands[e]), sizes[e]) << "entry " << e;
    for (int i = 0; i < sizes[e]; i++) ASSERT_EQ(bands[e][i], v.get()[pos + i]);
    pos += sizes[e];
  }
  owned_vec merged{zx_wavelet_merge(bands, L)};
  EXPECT_TRUE(vec_eq(merged.get(), v.get()));
  for (int e = 0; e <= L; e++) vec_delete(bands[e]);
  std::free(bands);
}

// Odd and even lengths with every level count whose last split still acts on
// at least 2 samples (n > 2^(L-1)); 516 to 519 and 2050 to 2053 put the
// interior of a level just past the kernels' blocks of 256 and 1024 indices.
std::vector<Shape> shapes()
{
  std::vector<Shape> r;
  for (int s : {0, 1})
    for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 16, 17, 31, 64, 100, 257, 516, 517, 518, 519, 1000, 2050, 2051,
                  2052, 2053, 4096, 4097, 1000000})
      for (int L : {0, 1, 2, 3, 4, 6})
        if (L == 0 || n > (1 << (L - 1))) r.emplace_back(s, n, L);
  return r;
}
INSTANTIATE_TEST_SUITE_P(Sizes, WaveletShape, ::testing::ValuesIn(shapes()));

TEST(Wavelet, SplitOfThirteenSamplesInTwoLevels)
{
  owned_vec v = make_vec(random_signal(13, 5));
  vec *bands = zx_wavelet_split(v.get(), 2);
  EXPECT_EQ(vec_length(bands[0]), 4);
  EXPECT_EQ(vec_length(bands[1]), 3);
  EXPECT_EQ(vec_length(bands[2]), 6);
  EXPECT_EQ(bands[2][0], v.get()[7]);
  owned_vec merged{zx_wavelet_merge(bands, 2)};
  EXPECT_TRUE(vec_eq(merged.get(), v.get()));
  // Bands that do not tile a layout: d_1 of 6 with d_2 of 2 cannot follow a_2 of 4.
  vec_delete(bands[1]);
  bands[1] = vec_new(2);
  vec bad = nullptr;
  std::string err = capture_stderr([&] { bad = zx_wavelet_merge(bands, 2); });
  EXPECT_NE(err.find("do not form a 2-level layout"), std::string::npos) << err;
  EXPECT_EQ(vec_length(bad), 0);
  vec_delete(bad);
  for (int e = 0; e < 3; e++) vec_delete(bands[e]);
  std::free(bands);
}

struct WaveletDelete {
  void operator()(zx_wavelet_t *w) const { zx_delete(w); }
};
using owned_wavelet = std::unique_ptr<zx_wavelet_t, WaveletDelete>;

TEST(Wavelet, LazySizeLivesForOneCallAndASetSizeStays)
{
  owned_wavelet w{zx_wavelet_new(zx_wavelet_lifting_97, 3)};
  owned_vec v = make_vec(random_signal(40, 3));
  owned_vec first{__zx_transform(w.get(), v.get())};
  int n = -1;
  __zx_transform_get_size(w.get(), &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(w->current, nullptr);
  EXPECT_EQ(w->level, 3);

  __zx_transform_set_size(w.get(), 40);
  vec current = w->current;
  owned_vec second{__zx_transform(w.get(), v.get())};
  owned_vec third{__zx_transform(w.get(), v.get())};
  __zx_transform_get_size(w.get(), &n);
  EXPECT_EQ(n, 40);
  // Same input, same result, with or without a size set; no reallocation.
  EXPECT_TRUE(vec_eq(first.get(), second.get()));
  EXPECT_TRUE(vec_eq(first.get(), third.get()));
  EXPECT_TRUE(w->current == current || w->spare == current);
  owned_vec back{__zx_itransform(w.get(), third.get())};
  EXPECT_EQ(w->level, 0);
  EXPECT_LE(max_abs_diff(to_std(back.get()), to_std(v.get())), 1e-12);
  // get_output_size leaves its argument alone: outputs have the input's size.
  int out = 17;
  __zx_transform_get_output_size(w.get(), &out);
  EXPECT_EQ(out, 17);
  __zx_transform_set_size(w.get(), 0);
  EXPECT_EQ(w->size, 0);
}

TEST(Wavelet, InputOfAnotherLengthThanTheSizeSetGivesAnEmptyVector)
{
  owned_wavelet w{zx_wavelet_new(zx_wavelet_lifting_53, 2)};
  __zx_transform_set_size(w.get(), 8);
  owned_vec v = make_vec(random_signal(6, 1));
  vec r = nullptr, back = nullptr;
  std::string err = capture_stderr([&] { r = __zx_transform(w.get(), v.get()); });
  EXPECT_NE(err.find("## ZX Warning"), std::string::npos);
  EXPECT_NE(err.find("Wavelet input of 6 samples, size set to 8"), std::string::npos) << err;
  EXPECT_EQ(vec_length(r), 0);
  err = capture_stderr([&] { back = __zx_itransform(w.get(), v.get()); });
  EXPECT_NE(err.find("Wavelet input of 6 samples"), std::string::npos) << err;
  EXPECT_EQ(vec_length(back), 0);
  vec_delete(r);
  vec_delete(back);
}

// A level that would split a single sample is not applied: the result is the
// transform with the levels that fit, reported once when the size is set.
struct Short {
  int n, asked, applied;
};
class WaveletShort : public ::testing::TestWithParam<Short> {};

TEST_P(WaveletShort, AppliesTheLevelsThatFitAndWarns)
{
  const Short c = GetParam();
  for (zx_wavelet_lifting_t *s : {zx_wavelet_lifting_53, zx_wavelet_lifting_97}) {
    const std::vector<double> x = random_signal(c.n, c.n);
    owned_vec v = make_vec(x);
    vec r = nullptr;
    std::string err = capture_stderr([&] { r = zx_dwt(v.get(), s, c.asked); });
    owned_vec held{r};
    EXPECT_NE(err.find(std::to_string(c.asked) + " wavelet levels asked for a signal of " +
                       std::to_string(c.n) + " samples; applying " + std::to_string(c.applied)),
              std::string::npos)
        << err;
    EXPECT_EQ(to_std(r), reference_dwt(x, s, c.applied));
    vec back = nullptr;
    capture_stderr([&] { back = zx_idwt(r, s, c.asked); });
    owned_vec held_back{back};
    EXPECT_LE(max_abs_diff(to_std(back), x), 1e-12 * 100);
    // Split with the levels asked: the missing levels have empty details.
    vec *bands = zx_wavelet_split(r, c.asked);
    for (int e = 1; e <= c.asked - c.applied; e++) EXPECT_EQ(vec_length(bands[e]), 0) << e;
    owned_vec merged{zx_wavelet_merge(bands, c.asked)};
    EXPECT_TRUE(vec_eq(merged.get(), r));
    for (int e = 0; e <= c.asked; e++) vec_delete(bands[e]);
    std::free(bands);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, WaveletShort,
                         ::testing::Values(Short{1, 1, 0}, Short{1, 4, 0}, Short{2, 3, 1}, Short{3, 5, 2},
                                           Short{4, 3, 2}, Short{5, 4, 3}, Short{9, 8, 4}));

TEST(Wavelet, NegativeLevelsAreReportedAndApplyNone)
{
  owned_vec v = make_vec({1, 2, 3, 4});
  vec r = nullptr;
  std::string err = capture_stderr([&] { r = zx_dwt(v.get(), zx_wavelet_lifting_53, -2); });
  owned_vec held{r};
  EXPECT_NE(err.find("-2 wavelet levels asked"), std::string::npos) << err;
  EXPECT_TRUE(vec_eq(r, v.get()));
}

TEST(Wavelet, EmptySignalGivesAnEmptyResult)
{
  owned_vec v{vec_new(0)};
  owned_vec r{zx_dwt(v.get(), zx_wavelet_lifting_97, 2)}, b{zx_idwt(v.get(), zx_wavelet_lifting_97, 2)};
  EXPECT_EQ(vec_length(r.get()), 0);
  EXPECT_EQ(vec_length(b.get()), 0);
}

TEST(Wavelet, SchemeWithoutLiftingPairsOnlySplitsAndScales)
{
  double none[1] = {0};
  zx_wavelet_lifting_t lazy = {0, 2.0, none};
  owned_vec v = make_vec({1, 2, 3, 4, 5});
  owned_vec c{zx_dwt(v.get(), &lazy, 1)};
  EXPECT_EQ(to_std(c.get()), (std::vector<double>{2, 6, 10, 1, 2}));
  owned_vec back{zx_idwt(c.get(), &lazy, 1)};
  EXPECT_TRUE(vec_eq(back.get(), v.get()));
}

}  // namespace
