// Separable 2-D transform: agreement with the 2-D wavelet and with 1-D
// transforms of rows then columns, reconstruction, size forwarding, one-row
// matrices and a line transform that changes lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "zx_test.hpp"

namespace {

owned_mat random_mat(int h, int w, unsigned seed)
{
  std::srand(seed);
  mat m = mat_new(h, w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] = std::rand() / double(RAND_MAX) * 255.0 - 128.0;
  return owned_mat{m};
}

// zx_dwt with L levels along every row, then along every column.
owned_mat rows_then_columns(mat m, zx_wavelet_lifting_t *s, int L)
{
  const int h = mat_height(m), w = mat_width(m);
  owned_mat r{mat_new(h, w)};
  for (int i = 0; i < h; i++) {
    owned_vec t{zx_dwt(m[i], s, L)};
    for (int j = 0; j < w; j++) r.get()[i][j] = t.get()[j];
  }
  for (int j = 0; j < w; j++) {
    owned_vec c{mat_get_col(r.get(), j)};
    owned_vec t{zx_dwt(c.get(), s, L)};
    mat_set_col(r.get(), j, t.get());
  }
  return r;
}

struct Objects {
  zx_wavelet_t *w;
  zx_separable2D_t *s;
  Objects(zx_wavelet_lifting_t *scheme, int L)
      : w(zx_new(zx_wavelet_t, scheme, L)), s(zx_new(zx_separable2D_t, zx_cast(zx_transform_t, w)))
  {
  }
  ~Objects()
  {
    zx_delete(s);  // the separable object first: it does not own the wavelet
    zx_delete(w);
  }
  zx_transform2D_t *t() const { return zx_cast(zx_transform2D_t, s); }
};

// (scheme 0 = 5/3, 1 = 9/7, rows, columns, levels of the line transform)
using Shape = std::tuple<int, int, int, int>;
class SeparableShape : public ::testing::TestWithParam<Shape> {};

TEST_P(SeparableShape, IsRowsThenColumnsAndReconstructs)
{
  const auto [si, h, w, L] = GetParam();
  zx_wavelet_lifting_t *scheme = si ? zx_wavelet_lifting_97 : zx_wavelet_lifting_53;
  Objects o(scheme, L);
  owned_mat m = random_mat(h, w, 13u * h + w + L);
  owned_mat c{o.t()->transform(o.t(), m.get())};
  ASSERT_EQ(mat_height(c.get()), h);
  ASSERT_EQ(mat_width(c.get()), w);
  EXPECT_TRUE(mat_eq(c.get(), rows_then_columns(m.get(), scheme, L).get()));
  if (L == 1) {
    // One level along rows and columns is one level of the 2-D wavelet.
    owned_mat d{zx_dwt2D(m.get(), scheme, 1)};
    EXPECT_TRUE(mat_eq(c.get(), d.get()));
  }
  owned_mat back{o.t()->itransform(o.t(), c.get())};
  EXPECT_LE(max_abs_diff(back.get(), m.get()), 1e-9);
  // The line transform stays sized for the height.
  int n = 0, pw = 0, ph = 0;
  __zx_transform_get_size(o.w, &n);
  o.t()->get_size(o.t(), &pw, &ph);
  EXPECT_EQ(n, h);
  EXPECT_EQ(pw, h);
  EXPECT_EQ(ph, h);
}

std::vector<Shape> separable_shapes()
{
  const int hwl[][3] = {{4, 6, 1}, {7, 5, 1}, {9, 6, 1}, {10, 13, 2}, {16, 16, 3}, {2, 3, 1}, {33, 20, 4}};
  std::vector<Shape> r;
  for (int s : {0, 1})
    for (const auto &c : hwl) r.emplace_back(s, c[0], c[1], c[2]);
  return r;
}
INSTANTIATE_TEST_SUITE_P(Sizes, SeparableShape, ::testing::ValuesIn(separable_shapes()));

TEST(Separable2D, FourBySixLowLowBlockIsTheTopLeftTwoByThree)
{
  // A constant image keeps its energy in the low-low block, scaled by K^2.
  Objects o(zx_wavelet_lifting_53, 1);
  owned_mat m{mat_new_set(2.0, 4, 6)};
  owned_mat c{o.t()->transform(o.t(), m.get())};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 6; j++) EXPECT_EQ(c.get()[i][j], i < 2 && j < 3 ? 1.41421 * (1.41421 * 2.0) : 0.0);
}

TEST(Separable2D, SetSizeForwardsWidthThenHeight)
{
  Objects o(zx_wavelet_lifting_97, 1);
  o.t()->set_size(o.t(), 12, 5);
  EXPECT_EQ(o.w->size, 5);
  int a = 3, b = 4;
  o.t()->get_output_size(o.t(), &a, &b);  // the wavelet's does nothing
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
}

TEST(Separable2D, OneRowSendsColumnsOfOneSampleThroughUnchanged)
{
  // Columns of length 1 admit no split: the line wavelet reports it once, when
  // sized for them, and leaves them as they are.
  Objects o(zx_wavelet_lifting_53, 1);
  owned_mat m = random_mat(1, 8, 3);
  mat c = nullptr, back = nullptr;
  std::string err = capture_stderr([&] { c = o.t()->transform(o.t(), m.get()); });
  owned_mat hc{c};
  const std::string msg = "1 wavelet levels asked for a signal of 1 samples; applying 0";
  EXPECT_NE(err.find(msg), std::string::npos) << err;
  EXPECT_EQ(err.find(msg), err.rfind(msg));
  owned_vec row{zx_dwt(m.get()[0], zx_wavelet_lifting_53, 1)};
  EXPECT_TRUE(vec_eq(c[0], row.get()));
  capture_stderr([&] { back = o.t()->itransform(o.t(), c); });
  owned_mat hb{back};
  EXPECT_LE(max_abs_diff(back, m.get()), 1e-12);
}

// A line transform whose results are shorter than its inputs.
struct halving_t {
  zx_transform_t parent;
  uint32_t magic;
};
vec halve(void *, vec x)
{
  vec r = vec_new(vec_length(x) / 2);
  for (int i = 0; i < vec_length(r); i++) r[i] = x[i];
  return r;
}
void no_size(void *, int) {}

TEST(Separable2D, LineResultOfAnotherLengthGivesAnEmptyMatrix)
{
  halving_t line;
  zx_transform_t_instanciate(&line.parent);
  line.parent.transform = line.parent.itransform = halve;
  line.parent.set_size = no_size;
  zx_separable2D_t *s = zx_new(zx_separable2D_t, &line.parent);
  owned_mat m = random_mat(4, 6, 1);
  mat r = nullptr;
  std::string err = capture_stderr([&] { r = __zx_transform2D(s, m.get()); });
  EXPECT_NE(err.find("Line transform gave 3 samples for an input of 6; returning an empty matrix"),
            std::string::npos)
      << err;
  EXPECT_EQ(mat_height(r), 0);
  mat_delete(r);
  zx_delete(s);
}

}  // namespace
