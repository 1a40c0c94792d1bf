// 2-D lifting wavelet: worked values, equality with row-then-column 1-D
// splits, the band scaling, reconstruction over sizes and levels, the size
// rules, small images and mismatches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "zx_test.hpp"

namespace {

using Grid = std::vector<std::vector<double>>;

// Copies the matrix into vectors, whose == compares sizes and every sample exactly. A matrix
// without rows gives an empty grid, and m[0] is not read.
Grid to_grid(mat m)
{
  Grid g(mat_height(m));
  for (int i = 0; i < mat_height(m); i++) g[i].assign(m[i], m[i] + mat_width(m));
  return g;
}

Grid random_grid(int h, int w, unsigned seed)
{
  std::srand(seed);
  Grid g(h, std::vector<double>(w));
  for (auto &r : g)
    for (double &e : r) e = std::rand() / double(RAND_MAX) * 255.0;
  return g;
}

// One 1-D level (through the public 1-D transform) along every row of the
// top-left h x w block, then along every column; then the same on the
// approximation, while it is at least 2 x 2.
Grid reference_dwt2D(Grid g, zx_wavelet_lifting_t *s, int L)
{
  // The width is read from the first row, so the grid needs at least one.
  int h = static_cast<int>(g.size()), w = static_cast<int>(g[0].size());
  for (int l = 0; l < L && w >= 2 && h >= 2; l++) {
    for (int i = 0; i < h; i++) {
      owned_vec r{vec_new(w)};
      for (int j = 0; j < w; j++) r.get()[j] = g[i][j];
      owned_vec t{zx_dwt(r.get(), s, 1)};
      for (int j = 0; j < w; j++) g[i][j] = t.get()[j];
    }
    // Columns are split after the rows, on their results. The comparison is exact, so the order of
    // the two passes matters.
    for (int j = 0; j < w; j++) {
      owned_vec c{vec_new(h)};
      for (int i = 0; i < h; i++) c.get()[i] = g[i][j];
      owned_vec t{zx_dwt(c.get(), s, 1)};
      for (int i = 0; i < h; i++) g[i][j] = t.get()[i];
    }
    // The approximation takes the larger half of an odd side: 7 goes to 4, 2 and then 1, where the
    // loop ends.
    h = (h + 1) / 2, w = (w + 1) / 2;
  }
  return g;
}

Grid ramp_rows(int n)
{
  Grid g(n, std::vector<double>(n));
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) g[i][j] = j;
  return g;
}

// In a row 0..7 each odd sample but the last is the mean of its neighbours, so its detail is 0.
// The last has only 6 beside it and gives 7 - 6 = 1, which lifts the fourth approximation value
// from 6 to 6 + 1/4 = 6.25. Scaled by K = 1.41421 that is 8.8388125, and the column pass
// multiplies by K again for 12.49994.
TEST(Wavelet2D, RampRowsFiftyThreeOneLevel)
{
  owned_mat m = mat_of(ramp_rows(8));
  owned_mat c{zx_dwt2D(m.get(), zx_wavelet_lifting_53, 1)};
  const double row[4] = {0, 3.99998, 7.99996, 12.49994};
  const double row1D[4] = {0, 2.82842, 5.65684, 8.8388125};
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 8; j++) {
      const double x = c.get()[i][j];
      if (i < 4 && j < 4) {
        // Constant columns: the column split only scales the 1-D result by K.
        EXPECT_DOUBLE_EQ(x, row1D[j] * 1.41421) << i << "," << j;
        EXPECT_NEAR(x, row[j], 5e-6);
      } else if (i < 4 && j == 7) {
        // The one detail left in a row, 1 / K, meets the column scale K and comes back to 1.
        EXPECT_DOUBLE_EQ(x, 0.7071085623775818 * 1.41421);
        EXPECT_NEAR(x, 1.0, 1e-12);
      } else {
        EXPECT_EQ(x, 0.0) << i << "," << j;
      }
    }
  // The same image transposed gives the transposed result.
  owned_mat t{mat_new_transpose(m.get())};
  // Transposing swaps which pass runs first, so rounding may differ and the comparison allows
  // 1e-12.
  owned_mat ct{zx_dwt2D(t.get(), zx_wavelet_lifting_53, 1)};
  owned_mat back{mat_new_transpose(ct.get())};
  EXPECT_LE(max_abs_diff(to_grid(back.get()), to_grid(c.get())), 1e-12);
}

TEST(Wavelet2D, BandsScaleByKSquaredOneAndOneOverKSquared)
{
  // Against the same steps with K = 1: the approximation carries K^2, the
  // two mixed bands K / K = 1 and the diagonal band 1 / K^2.
  for (zx_wavelet_lifting_t *s : {zx_wavelet_lifting_53, zx_wavelet_lifting_97}) {
    // A copy of the scheme with scale 1 that borrows the original's steps, so only the scaling can
    // differ between c and u.
    zx_wavelet_lifting_t unscaled = {s->nsteps, 1.0, s->steps};
    owned_mat m = mat_of(random_grid(9, 12, 4));
    owned_mat c{zx_dwt2D(m.get(), s, 1)}, u{zx_dwt2D(m.get(), &unscaled, 1)};
    const double K = s->scale;
    for (int i = 0; i < 9; i++)
      for (int j = 0; j < 12; j++) {
        const bool low_rows = i < 5, low_cols = j < 6;
        const double f = low_rows && low_cols ? K * K : (!low_rows && !low_cols ? 1 / (K * K) : 1.0);
        EXPECT_NEAR(c.get()[i][j], f * u.get()[i][j], 1e-9 * (1 + std::fabs(u.get()[i][j])))
            << i << "," << j;
      }
  }
}

// Details of a constant are exactly 0, and the expected product is written in the order of the two
// passes, so exact comparison holds.
TEST(Wavelet2D, ConstantImageKeepsOnlyTheScaledApproximation)
{
  Grid g(6, std::vector<double>(10, 3.0));
  owned_mat m = mat_of(g);
  owned_mat c{zx_dwt2D(m.get(), zx_wavelet_lifting_53, 1)};
  for (int i = 0; i < 6; i++)
    for (int j = 0; j < 10; j++) EXPECT_EQ(c.get()[i][j], i < 3 && j < 5 ? 1.41421 * (1.41421 * 3.0) : 0.0);
}

// (scheme 0 = 5/3, 1 = 9/7, rows, columns, levels)
using Shape = std::tuple<int, int, int, int>;
class Wavelet2DShape : public ::testing::TestWithParam<Shape> {};

// Checks the coefficients against the 1-D reference, then that the inverse restores the image.
// Both calls run under capture_stderr because some shapes, such as 3 x 2 with 2 levels, ask for
// more than fits.
TEST_P(Wavelet2DShape, EqualsRowThenColumnSplitsAndReconstructs)
{
  auto [si, h, w, levels] = GetParam();
  const int L = levels;  // a plain variable, so the lambdas below can capture it
  zx_wavelet_lifting_t *s = si ? zx_wavelet_lifting_97 : zx_wavelet_lifting_53;
  const Grid g = random_grid(h, w, 31u * h + 7u * w + L);
  owned_mat m = mat_of(g);
  mat c = nullptr, back = nullptr;
  capture_stderr([&] { c = zx_dwt2D(m.get(), s, L); });
  owned_mat hc{c};
  ASSERT_EQ(mat_height(c), h);
  ASSERT_EQ(mat_width(c), w);
  // The same operations in the same order: bitwise equal.
  EXPECT_EQ(to_grid(c), reference_dwt2D(g, s, L));
  capture_stderr([&] { back = zx_idwt2D(c, s, L); });
  owned_mat hb{back};
  EXPECT_LE(max_abs_diff(to_grid(back), g), 1e-9);
}

// Odd and even sides, the smallest images, the 5-level 9/7 minimum 33 x 49
// and images of real size.
std::vector<Shape> shapes2D()
{
  // Each entry is rows, columns, levels. 12 x 7 with 0 levels has to come back unchanged; 3 x 2
  // with 2 levels gets one, since the next block would be 2 x 1.
  const int hwl[][3] = {{7, 5, 1},   {9, 6, 1},   {10, 13, 2}, {8, 8, 3},  {16, 16, 4},
                        {33, 49, 5}, {64, 48, 5}, {17, 31, 3}, {3, 4, 1},  {2, 2, 1},
                        {2, 3, 1},   {3, 2, 2},   {5, 5, 3},   {12, 7, 0}, {20, 3, 2},
                        // real sizes, padded to multiples of 2^L or not
                        {512, 512, 5}, {511, 513, 6}, {257, 255, 4}};
  std::vector<Shape> r;
  for (int s : {0, 1})
    for (const auto &c : hwl) r.emplace_back(s, c[0], c[1], c[2]);
  return r;
}

// gtest accepts only letters, digits and underscores in such names and needs them unique: scheme 1
// at 7 x 5 with one level becomes cdf97_7x5_L1.
std::string shape_name(const ::testing::TestParamInfo<Shape> &info)
{
  const auto [s, h, w, L] = info.param;
  return std::string(s ? "cdf97_" : "cdf53_") + std::to_string(h) + "x" + std::to_string(w) + "_L" +
         std::to_string(L);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Wavelet2DShape, ::testing::ValuesIn(shapes2D()), shape_name);

struct Wavelet2DDelete {
  void operator()(zx_wavelet2D_t *d) const { zx_delete(d); }
};
using owned_wavelet2D = std::unique_ptr<zx_wavelet2D_t, Wavelet2DDelete>;

// An unsized object takes the matrix as it comes and keeps neither size nor buffer; a sized one
// reuses a single buffer from call to call. Both ways must give identical coefficients.
TEST(Wavelet2D, RepeatedTransformsWithAndWithoutASizeAgree)
{
  owned_wavelet2D d{zx_wavelet2D_new(zx_wavelet_lifting_97, 2)};
  zx_transform2D_t *t = zx_cast(zx_transform2D_t, d.get());
  owned_mat m = mat_of(random_grid(11, 14, 2));
  owned_mat a{t->transform(t, m.get())}, b{t->transform(t, m.get())};
  int w = -1, h = -1;
  t->get_size(t, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(d->buffer, nullptr);
  // The forward transform leaves level at the number of levels done; the inverse below brings it
  // back to 0.
  EXPECT_EQ(d->level, 2);
  t->set_size(t, 14, 11);
  vec buffer = d->buffer;
  owned_mat c{t->transform(t, m.get())}, e{t->transform(t, m.get())};
  t->get_size(t, &w, &h);
  EXPECT_EQ(w, 14);
  EXPECT_EQ(h, 11);
  EXPECT_EQ(d->buffer, buffer);
  EXPECT_TRUE(mat_eq(a.get(), b.get()));
  EXPECT_TRUE(mat_eq(a.get(), c.get()));
  EXPECT_TRUE(mat_eq(a.get(), e.get()));
  owned_mat back{t->itransform(t, e.get())};
  EXPECT_EQ(d->level, 0);
  EXPECT_LE(max_abs_diff(to_grid(back.get()), to_grid(m.get())), 1e-9);
  int ow = 5, oh = 6;
  t->get_output_size(t, &ow, &oh);
  EXPECT_EQ(ow, 5);
  EXPECT_EQ(oh, 6);
}

// The message prints width before height, so 6 rows by 8 columns read 8x6. Both directions refuse
// the input, and the empty results are still the caller's to delete.
TEST(Wavelet2D, InputOfAnotherSizeThanTheSizeSetGivesAnEmptyMatrix)
{
  owned_wavelet2D d{zx_wavelet2D_new(zx_wavelet_lifting_53, 1)};
  __zx_transform2D_set_size(d.get(), 8, 8);
  owned_mat m = mat_of(random_grid(6, 8, 1));
  mat r = nullptr, b = nullptr;
  std::string err = capture_stderr([&] { r = __zx_transform2D(d.get(), m.get()); });
  EXPECT_NE(err.find("Wavelet input of 8x6, size set to 8x8; returning an empty matrix"), std::string::npos)
      << err;
  EXPECT_EQ(mat_height(r), 0);
  err = capture_stderr([&] { b = __zx_itransform2D(d.get(), m.get()); });
  EXPECT_NE(err.find("Wavelet input of 8x6"), std::string::npos) << err;
  EXPECT_EQ(mat_height(b), 0);
  mat_delete(r);
  mat_delete(b);
}

// A level whose approximation is narrower or lower than 2 is not applied.
struct Small {
  // asked is the level count passed in, applied the count that both sides allow.
  int h, w, asked, applied;
};
class Wavelet2DSmall : public ::testing::TestWithParam<Small> {};

TEST_P(Wavelet2DSmall, AppliesTheLevelsThatFitAndWarnsOnce)
{
  const Small c = GetParam();
  const Grid g = random_grid(c.h, c.w, 3u * c.h + c.w);
  owned_mat m = mat_of(g);
  mat r = nullptr, back = nullptr;
  std::string err = capture_stderr([&] { r = zx_dwt2D(m.get(), zx_wavelet_lifting_97, c.asked); });
  owned_mat hr{r};
  const std::string msg = std::to_string(c.asked) + " wavelet levels asked for an image of " +
                          std::to_string(c.w) + "x" + std::to_string(c.h) + "; applying " +
                          std::to_string(c.applied);
  EXPECT_NE(err.find(msg), std::string::npos) << err;
  // The first and the last match coincide, so the warning came once.
  EXPECT_EQ(err.find(msg), err.rfind(msg));
  EXPECT_EQ(to_grid(r), reference_dwt2D(g, zx_wavelet_lifting_97, c.applied));
  // The inverse gets the asked count too and has to reach the applied one by itself.
  capture_stderr([&] { back = zx_idwt2D(r, zx_wavelet_lifting_97, c.asked); });
  owned_mat hb{back};
  EXPECT_LE(max_abs_diff(to_grid(back), g), 1e-9);
}

// 33 x 48 shrinks to 17 x 24, 9 x 12, 5 x 6, 3 x 3 and 2 x 2, which still splits, so 6 of 7 levels
// apply. 2 x 40 becomes 1 x 20 after one.
INSTANTIATE_TEST_SUITE_P(Sizes, Wavelet2DSmall,
                         ::testing::Values(Small{1, 1, 1, 0}, Small{1, 9, 2, 0}, Small{9, 1, 2, 0},
                                           Small{2, 2, 3, 1}, Small{3, 2, 4, 1}, Small{2, 40, 3, 1},
                                           Small{33, 48, 7, 6}, Small{5, 5, 5, 3}));

TEST(Wavelet2D, EmptyImageGivesAnEmptyResult)
{
  owned_mat m{mat_new(0, 4)};
  owned_mat r{zx_dwt2D(m.get(), zx_wavelet_lifting_53, 2)};
  EXPECT_EQ(mat_height(r.get()), 0);
}

// Copying from an unsized source succeeds and changes nothing. From a sized one the destination
// takes over width, height and buffer contents; differing level counts are refused with -1.
TEST(Wavelet2D, CopySizesTheDestinationAndCopiesTheBuffer)
{
  owned_wavelet2D src{zx_wavelet2D_new(zx_wavelet_lifting_97, 2)}, dst{zx_wavelet2D_new(zx_wavelet_lifting_97, 2)};
  EXPECT_EQ(dst->copy(dst.get(), src.get()), 0);  // nothing to copy
  EXPECT_EQ(dst->width, 0);
  __zx_transform2D_set_size(src.get(), 10, 7);
  owned_mat m = mat_of(random_grid(7, 10, 9));
  owned_mat c{__zx_transform2D(src.get(), m.get())};
  EXPECT_EQ(dst->copy(dst.get(), src.get()), 0);
  EXPECT_EQ(dst->width, 10);
  EXPECT_EQ(dst->height, 7);
  EXPECT_TRUE(vec_eq(dst->buffer, src->buffer));

  owned_wavelet2D other{zx_wavelet2D_new(zx_wavelet_lifting_97, 1)};
  int r = 0;
  std::string err = capture_stderr([&] { r = other->copy(other.get(), src.get()); });
  EXPECT_EQ(r, -1);
  EXPECT_NE(err.find("Cannot copy a 2-level wavelet into a 1-level one"), std::string::npos) << err;
}

}  // namespace

namespace {

// L levels make 3 * L + 1 bands: one approximation and three per level. L must be the value given
// to the split, or the loop misses bands or runs past the array.
void free_bands(mat *bands, int L)
{
  for (int e = 0; e <= 3 * L; e++) mat_delete(bands[e]);
  std::free(bands);
}

TEST(Wavelet2DSplit, SevenByNineInTwoLevels)
{
  owned_mat m = mat_of(random_grid(7, 9, 11));
  mat *bands = zx_wavelet2D_split(m.get(), 2);
  // Bands are ordered from the approximation outwards, within a level top-right, bottom-left,
  // bottom-right. 7 x 9 splits into 4 + 3 rows and 5 + 4 columns, and its 4 x 5 corner into 2 + 2
  // and 3 + 2.
  const int sizes[7][2] = {{2, 3}, {2, 2}, {2, 3}, {2, 2}, {4, 4}, {3, 5}, {3, 4}};
  for (int e = 0; e < 7; e++) {
    EXPECT_EQ(mat_height(bands[e]), sizes[e][0]) << e;
    EXPECT_EQ(mat_width(bands[e]), sizes[e][1]) << e;
  }
  // Bands are cut at their places: the bottom-right band of split 0 starts at (4, 5).
  EXPECT_EQ(bands[6][0][0], m.get()[4][5]);
  EXPECT_EQ(bands[2][1][2], m.get()[3][2]);
  owned_mat back{zx_wavelet2D_merge(bands, 2)};
  EXPECT_TRUE(mat_eq(back.get(), m.get()));
  free_bands(bands, 2);
}

class Wavelet2DSplitShape : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(Wavelet2DSplitShape, BandsTileTheMatrixAndMergeRestoresIt)
{
  const auto [h, w, levels] = GetParam();
  const int L = levels;  // a plain variable, so the lambdas below can capture it
  owned_mat m = mat_of(random_grid(h, w, 5u * h + w));
  mat *bands = nullptr;
  mat back = nullptr;
  // Levels beyond those that fit give empty bands, without any warning.
  std::string err = capture_stderr([&] {
    bands = zx_wavelet2D_split(m.get(), L);
    back = zx_wavelet2D_merge(bands, L);
  });
  owned_mat hb{back};
  EXPECT_EQ(err, "");
  long area = 0;
  for (int e = 0; e <= 3 * L; e++) area += long(mat_height(bands[e])) * mat_width(bands[e]);
  EXPECT_EQ(area, long(h) * w);
  EXPECT_TRUE(mat_eq(back, m.get()));
  free_bands(bands, L);
}

// 3 x 2 with 4 levels fits one split and still yields 13 bands. 5 x 4 with 0 levels is a single
// band.
INSTANTIATE_TEST_SUITE_P(Sizes, Wavelet2DSplitShape,
                         ::testing::Values(std::make_tuple(8, 8, 3), std::make_tuple(10, 13, 2),
                                           std::make_tuple(33, 49, 5), std::make_tuple(5, 4, 0),
                                           std::make_tuple(3, 2, 4), std::make_tuple(1, 6, 2),
                                           std::make_tuple(6, 1, 3), std::make_tuple(2, 2, 1)));

TEST(Wavelet2DSplit, MergeOfMisfitBandsGivesAnEmptyMatrix)
{
  owned_mat m = mat_of(random_grid(7, 9, 1));
  mat *bands = zx_wavelet2D_split(m.get(), 2);
  mat_delete(bands[2]);
  // The replacement goes into the array, so free_bands releases it with the others; the merge does
  // not take ownership of the bands.
  bands[2] = mat_new_zeros(2, 2);  // the bottom-left band of split 1 is 2 x 3
  mat r = nullptr;
  std::string err = capture_stderr([&] { r = zx_wavelet2D_merge(bands, 2); });
  EXPECT_NE(err.find("Wavelet bands do not form a 2-level layout of 9x7"), std::string::npos) << err;
  EXPECT_EQ(mat_height(r), 0);
  mat_delete(r);
  free_bands(bands, 2);
}

TEST(Wavelet2DSplit, TransformCoefficientsSplitIntoTheirBands)
{
  // The diagonal band of a constant image's split is 0, the approximation
  // K^2 times the constant.
  Grid g(9, std::vector<double>(7, 2.0));
  owned_mat m = mat_of(g);
  owned_mat c{zx_dwt2D(m.get(), zx_wavelet_lifting_53, 2)};
  mat *bands = zx_wavelet2D_split(c.get(), 2);
  const double K2 = 1.41421 * 1.41421;
  // Two levels scale the approximation by K^2 each, so 2 becomes 2 * K^4, just under 8.
  for (int i = 0; i < mat_height(bands[0]); i++)
    for (int j = 0; j < mat_width(bands[0]); j++) EXPECT_NEAR(bands[0][i][j], 2.0 * K2 * K2, 1e-12);
  for (int e = 1; e <= 6; e++)
    for (int i = 0; i < mat_height(bands[e]); i++)
      for (int j = 0; j < mat_width(bands[e]); j++) EXPECT_NEAR(bands[e][i][j], 0.0, 1e-12);
  free_bands(bands, 2);
}

}  // namespace
