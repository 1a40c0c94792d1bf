// Sparse vectors of double and int, through the public names.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "vec_checks.hpp"
#include "zx_test.hpp"

namespace {

using namespace vec_checks;

// Checks the conversion between dense vectors and their sparse form, a pair of position and value
// arrays, and the inner product of two such pairs. Each specialization of the trait ties an
// element type to its C functions, so one typed body serves double and int. The conversions hand
// back raw pointers, which the tests pass to owning handles.
template <class T> struct Sparse;
template <> struct Sparse<double> {
  static constexpr auto to_sparse = vec_to_spvec;
  static constexpr auto to_dense = spvec_to_vec;
  static constexpr auto inner = spvec_inner_product;
};
template <> struct Sparse<int> {
  static constexpr auto to_sparse = ivec_to_spivec;
  static constexpr auto to_dense = spivec_to_ivec;
  static constexpr auto inner = spivec_inner_product;
};

template <class T> class VecSparse : public ::testing::Test {};
using SparseTypes = ::testing::Types<double, int>;
TYPED_TEST_SUITE(VecSparse, SparseTypes);

TYPED_TEST(VecSparse, RoundTripThroughDenseForm)
{
  using S = Sparse<TypeParam>;
  using T = TypeParam;
  auto v = make<T>({0, 3, 0, 0, 1});
  int *pos = nullptr;
  T *val = nullptr;
  S::to_sparse(v.get(), &pos, &val);
  owned<int> hp{pos};
  owned<T> hv{val};
  EXPECT_TRUE(holds(pos, {1, 4}));
  EXPECT_TRUE(holds(val, {3, 1}));

  // A length of -1 asks for the shortest dense form, which ends at the last stored position: 4
  // gives length 5. Asking for 7 appends two zeros.
  owned<T> shortest{S::to_dense(pos, val, -1)};
  EXPECT_TRUE(holds(shortest.get(), {0, 3, 0, 0, 1}));
  owned<T> longer{S::to_dense(pos, val, 7)};
  EXPECT_TRUE(holds(longer.get(), {0, 3, 0, 0, 1, 0, 0}));

  auto zeros = make<T>({0, 0, 0});
  // This call overwrites pos and val; the first pair of arrays stays reachable through hp and hv.
  S::to_sparse(zeros.get(), &pos, &val);
  owned<int> zp{pos};
  owned<T> zv{val};
  EXPECT_TRUE(holds(pos, {}));
  EXPECT_TRUE(holds(val, {}));
  EXPECT_EQ(S::inner(zp.get(), zv.get(), hp.get(), hv.get()), 0);
  owned<T> back{S::to_dense(pos, val, 3)};
  EXPECT_TRUE(holds(back.get(), {0, 0, 0}));
  // No positions and a negative length: the shortest dense form is empty.
  owned<T> none{S::to_dense(pos, val, -1)};
  EXPECT_TRUE(holds(none.get(), {}));
}

TYPED_TEST(VecSparse, InnerProductMergesPositions)
{
  using S = Sparse<TypeParam>;
  using T = TypeParam;
  auto pa = make<int>({0, 2, 5}), pb = make<int>({2, 3, 5});
  auto va = make<T>({1, 2, 3}), vb = make<T>({10, 20, 30});
  // Positions 2 and 5 occur in both, so the result is 2*10 + 3*30 = 110; 0 and 3 have no partner.
  EXPECT_EQ(S::inner(pa.get(), va.get(), pb.get(), vb.get()), 110);
  EXPECT_EQ(S::inner(pb.get(), vb.get(), pa.get(), va.get()), 110);
  auto pc = make<int>({1, 4});
  auto vc = make<T>({7, 7});
  EXPECT_EQ(S::inner(pa.get(), va.get(), pc.get(), vc.get()), 0);
}

TEST(VecSparse, SignedZerosAreZeroAndNaNIsNot)
{
  const double nan = std::nan("");
  // -0.0 compares equal to 0 and is dropped; NaN compares unequal to it and keeps position 5.
  auto v = make<double>({0, 2.5, 0, -0.0, 1, nan});
  ivec pos = nullptr;
  vec val = nullptr;
  vec_to_spvec(v.get(), &pos, &val);
  owned<int> hp{pos};
  owned<double> hv{val};
  EXPECT_TRUE(holds(pos, {1, 4, 5}));
  EXPECT_TRUE(holds(val, {2.5, 1, nan}));
}

TEST(VecSparse, IntProductsWrap)
{
  auto p = make<int>({3});
  auto a = make<int>({65536}), b = make<int>({65537});
  // 65536 * 65537 is 2^32 + 65536, and wrapping modulo 2^32 leaves 65536.
  EXPECT_EQ(spivec_inner_product(p.get(), a.get(), p.get(), b.get()), 65536);
}

}  // namespace
