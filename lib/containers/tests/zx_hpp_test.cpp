// The C++ header: handles free their containers (checked by the sanitizer
// build's leak checker), views span exactly the elements the C API sees.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "zx.hpp"

namespace {

static_assert(std::is_same_v<decltype(zx::view(std::declval<vec>())), std::span<double>>);
static_assert(std::is_same_v<decltype(zx::view(std::declval<const double *>())), std::span<const double>>);
static_assert(std::is_same_v<decltype(zx::view(std::declval<const zx::cvec_ptr &>())), std::span<cplx>>);
static_assert(std::is_same_v<decltype(zx::row(std::declval<const zx::bmat_ptr &>(), 0)), std::span<byte>>);
static_assert(std::is_same_v<zx::imat_ptr::pointer, imat>);

cplx value(cplx *, int i) { return zx_cplx(i, -2.0 * i); }
template <class T>
T value(T *, int i) { return static_cast<T>(i * 7 + 3); }
bool same(cplx a, cplx b) { return ceq(a, b); }
template <class T>
bool same(T a, T b) { return a == b; }

// One vector type: fill through the view, read back through the C pointer;
// then grow it past several reallocations through release/reset.
template <class Ptr, class New, class Push>
void check_vector(New make, Push push) {
  using T = std::remove_pointer_t<typename Ptr::pointer>;
  const int n = 1000;
  Ptr v(make(n));
  ASSERT_TRUE(v);
  auto s = zx::view(v);
  ASSERT_EQ(s.size(), static_cast<std::size_t>(Vec_header_of(v.get())->length));
  ASSERT_EQ(s.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s[i] = value(v.get(), i);
  for (int i = 0; i < n; ++i) ASSERT_TRUE(same(v.get()[i], value(v.get(), i))) << i;
  const T *cv = v.get();
  EXPECT_EQ(zx::view(cv).data(), v.get());

  const int grown = 5000;
  for (int i = n; i < grown; ++i) v.reset(push(v.release(), value(v.get(), i)));
  auto g = zx::view(v);
  ASSERT_EQ(g.size(), static_cast<std::size_t>(grown));
  for (int i = 0; i < grown; ++i) ASSERT_TRUE(same(g[i], value(v.get(), i))) << i;
}

TEST(ZxHpp, VectorHandlesAndViews) {
  check_vector<zx::vec_ptr>(vec_new, _vec_push);
  check_vector<zx::ivec_ptr>(ivec_new, _ivec_push);
  check_vector<zx::bvec_ptr>(bvec_new, _bvec_push);
  check_vector<zx::cvec_ptr>(cvec_new, _cvec_push);
}

// One matrix type: each row's view has the width and writes the C rows.
template <class Ptr, class New>
void check_matrix(New make) {
  const int h = 37, w = 61;
  Ptr m(make(h, w));
  ASSERT_TRUE(m);
  for (int i = 0; i < h; ++i) {
    auto r = zx::row(m, i);
    ASSERT_EQ(r.size(), static_cast<std::size_t>(w));
    ASSERT_EQ(r.data(), m.get()[i]);
    for (int j = 0; j < w; ++j) r[j] = value(m.get()[i], i * w + j);
  }
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) ASSERT_TRUE(same(m.get()[i][j], value(m.get()[i], i * w + j))) << i << "," << j;
  // The raw matrix gives the same rows as its handle.
  EXPECT_EQ(zx::row(m.get(), h - 1).data(), zx::row(m, h - 1).data());
}

TEST(ZxHpp, MatrixHandlesAndRowViews) {
  check_matrix<zx::mat_ptr>(mat_new);
  check_matrix<zx::imat_ptr>(imat_new);
  check_matrix<zx::bmat_ptr>(bmat_new);
  check_matrix<zx::cmat_ptr>(cmat_new);
}

TEST(ZxHpp, EmptyAndNullVectorsGiveEmptyViews) {
  zx::vec_ptr none;
  EXPECT_TRUE(zx::view(none).empty());
  EXPECT_TRUE(zx::view(static_cast<cvec>(nullptr)).empty());
  zx::ivec_ptr zero(ivec_new(0));
  ASSERT_TRUE(zero);
  EXPECT_TRUE(zx::view(zero).empty());
}

// A handle passes its plain value to the library and owns the result.
TEST(ZxHpp, HandlesCarryLibraryResults) {
  const int n = 1023;
  zx::cvec_ptr x(cvec_new(n));
  auto xs = zx::view(x);
  for (int i = 0; i < n; ++i) xs[i] = zx_cplx(i % 5 == 0 ? 1.0 : 0.0, 0.0);
  zx::cvec_ptr X(zx_dft(x.get()));
  ASSERT_TRUE(X);
  auto Xs = zx::view(X);
  ASSERT_EQ(Xs.size(), static_cast<std::size_t>(n));
  // Direct sum at a few bins.
  for (int k : {0, 1, 2, 511, 1022}) {
    double re = 0, im = 0;
    for (int i = 0; i < n; i += 5) {
      re += std::cos(-2 * ZX_PI * double(i) * k / n);
      im += std::sin(-2 * ZX_PI * double(i) * k / n);
    }
    EXPECT_NEAR(Xs[k].re, re, 1e-9) << k;
    EXPECT_NEAR(Xs[k].im, im, 1e-9) << k;
  }
}

}  // namespace
