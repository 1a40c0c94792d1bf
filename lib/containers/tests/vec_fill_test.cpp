// Filling, copying, subvectors, conversions and bit packing, through the
// public names of every element type.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "vec_checks.hpp"
#include "zx_test.hpp"

namespace {

using namespace vec_checks;

// Checks filling, copying, subvectors, element conversions and bit packing on double, int, byte
// and complex vectors. Fill maps one set of names onto the functions of each element type, so a
// typed test is written once and runs for all four. Expected contents are written as small indices
// that value(k) turns into distinct elements, and the fixture's counting and values helpers build
// vectors and lists from them. Conversions go through converts, which tries the copying form and,
// where given, the allocating one. Sentinel elements and bytes reveal writes past the intended
// range.
template <class T> struct Fill;
template <> struct Fill<double> {
  static constexpr double zero{0.0}, one{1.0};
  using owned = owned_vec;
  static constexpr auto new_ = vec_new;
  static constexpr auto set = vec_set;
  static constexpr auto set_between = vec_set_between;
  static constexpr auto zeros = vec_zeros;
  static constexpr auto ones = vec_ones;
  static constexpr auto void_ = vec_void;
  static constexpr auto new_set = vec_new_set;
  static constexpr auto new_zeros = vec_new_zeros;
  static constexpr auto new_ones = vec_new_ones;
  static constexpr auto new_void = vec_new_void;
  static constexpr auto init = vec_init;
  static constexpr auto copy_mem = vec_copy_mem;
  static constexpr auto set_subvector = vec_set_subvector;
  static constexpr auto get_subvector = vec_get_subvector;
  static constexpr auto set_length = _vec_set_length;
  // Nonzero for each k used here, as in the other three specializations, so memory that was merely
  // zeroed cannot pass for copied data.
  static double value(int k) { return 0.5 + k; }
};
template <> struct Fill<int> {
  static constexpr int zero{0}, one{1};
  using owned = owned_ivec;
  static constexpr auto new_ = ivec_new;
  static constexpr auto set = ivec_set;
  static constexpr auto set_between = ivec_set_between;
  static constexpr auto zeros = ivec_zeros;
  static constexpr auto ones = ivec_ones;
  static constexpr auto void_ = ivec_void;
  static constexpr auto new_set = ivec_new_set;
  static constexpr auto new_zeros = ivec_new_zeros;
  static constexpr auto new_ones = ivec_new_ones;
  static constexpr auto new_void = ivec_new_void;
  static constexpr auto init = ivec_init;
  static constexpr auto copy_mem = ivec_copy_mem;
  static constexpr auto set_subvector = ivec_set_subvector;
  static constexpr auto get_subvector = ivec_get_subvector;
  static constexpr auto set_length = _ivec_set_length;
  // Gives -2, -5, -8 and so on, which never equals the zero or one constants for k from 0 up.
  static int value(int k) { return -3 * k - 2; }
};
template <> struct Fill<byte> {
  static constexpr byte zero{0}, one{1};
  using owned = owned_bvec;
  static constexpr auto new_ = bvec_new;
  static constexpr auto set = bvec_set;
  static constexpr auto set_between = bvec_set_between;
  static constexpr auto zeros = bvec_zeros;
  static constexpr auto ones = bvec_ones;
  static constexpr auto void_ = bvec_void;
  static constexpr auto new_set = bvec_new_set;
  static constexpr auto new_zeros = bvec_new_zeros;
  static constexpr auto new_ones = bvec_new_ones;
  static constexpr auto new_void = bvec_new_void;
  static constexpr auto init = bvec_init;
  static constexpr auto copy_mem = bvec_copy_mem;
  static constexpr auto set_subvector = bvec_set_subvector;
  static constexpr auto get_subvector = bvec_get_subvector;
  static constexpr auto set_length = _bvec_set_length;
  // Starts at 200 to use the upper half of the byte range. k must stay at or below 55, or the cast
  // wraps past 255.
  static byte value(int k) { return static_cast<byte>(200 + k); }
};
template <> struct Fill<cplx> {
  static constexpr cplx zero{0.0, 0.0}, one{1.0, 0.0};
  using owned = owned_cvec;
  static constexpr auto new_ = cvec_new;
  static constexpr auto set = cvec_set;
  static constexpr auto set_between = cvec_set_between;
  static constexpr auto zeros = cvec_zeros;
  static constexpr auto ones = cvec_ones;
  static constexpr auto void_ = cvec_void;
  static constexpr auto new_set = cvec_new_set;
  static constexpr auto new_zeros = cvec_new_zeros;
  static constexpr auto new_ones = cvec_new_ones;
  static constexpr auto new_void = cvec_new_void;
  static constexpr auto init = cvec_init;
  static constexpr auto copy_mem = cvec_copy_mem;
  static constexpr auto set_subvector = cvec_set_subvector;
  static constexpr auto get_subvector = cvec_get_subvector;
  static constexpr auto set_length = _cvec_set_length;
  // The two parts differ, for example (2, -5) for k = 2, so swapped or dropped parts show up.
  static cplx value(int k) { return zx_cplx(k, -2.0 * k - 1); }
};

template <class T> class VecFill : public ::testing::Test {
 protected:
  using A = Fill<T>;
  // Vector of length n holding value(0) ... value(n - 1).
  static typename A::owned counting(int n)
  {
    std::vector<T> a;
    for (int k = 0; k < n; k++) a.push_back(A::value(k));
    typename A::owned v{A::new_(n)};
    // Filling goes through init, which must return its destination, so each test that calls
    // counting checks this as well.
    EXPECT_EQ(A::init(v.get(), a.data(), n), v.get());
    return v;
  }
  static std::vector<T> values(std::initializer_list<int> ks)
  {
    // Lets expected contents be written as indices: {9, 9, 0} stands for value(9), value(9),
    // value(0).
    std::vector<T> r;
    for (int k : ks) r.push_back(A::value(k));
    return r;
  }
};
using ElemTypes = ::testing::Types<double, int, byte, cplx>;
TYPED_TEST_SUITE(VecFill, ElemTypes);

TYPED_TEST(VecFill, SetAndSetBetweenWithEnd)
{
  using A = Fill<TypeParam>;
  const TypeParam x = A::value(7), y = A::value(9);
  typename A::owned v{A::new_set(x, 4)};
  EXPECT_TRUE(exactly(v.get(), {x, x, x, x}));
  // Here end stands for the last index, so elements 1 to 3 change.
  EXPECT_EQ(A::set_between(v.get(), 1, end, y), v.get());
  EXPECT_TRUE(exactly(v.get(), {x, y, y, y}));
  // Both bounds are inclusive: 0 to 1 sets two elements.
  A::set_between(v.get(), 0, 1, x);
  EXPECT_TRUE(exactly(v.get(), {x, x, y, y}));
  A::set_between(v.get(), 2, 1, x);  // empty range
  EXPECT_TRUE(exactly(v.get(), {x, x, y, y}));
  EXPECT_EQ(A::set(v.get(), y), v.get());
  EXPECT_TRUE(exactly(v.get(), {y, y, y, y}));
}

TYPED_TEST(VecFill, ZerosOnesAndVoidVectors)
{
  using A = Fill<TypeParam>;
  const TypeParam z = A::zero, o = A::one;
  // Starts from nonzero elements, so zeros has to write each of them.
  typename A::owned v = this->counting(3);
  A::zeros(v.get());
  EXPECT_TRUE(exactly(v.get(), {z, z, z}));
  EXPECT_EQ(A::ones(v.get()), v.get());
  EXPECT_TRUE(exactly(v.get(), {o, o, o}));
  typename A::owned zs{A::new_zeros(2)}, os{A::new_ones(3)}, none{A::new_void()};
  EXPECT_TRUE(exactly(zs.get(), {z, z}));
  EXPECT_TRUE(exactly(os.get(), {o, o, o}));
  EXPECT_EQ(Vec_header_of(none.get())->length, 0);
  // A new void vector has no capacity either, unlike one emptied by void_, which keeps its own.
  EXPECT_EQ(Vec_header_of(none.get())->length_max, 0);
  typename A::owned empty{A::new_zeros(0)};
  EXPECT_EQ(Vec_header_of(empty.get())->length, 0);
}

TYPED_TEST(VecFill, VoidKeepsCapacityAndContents)
{
  using A = Fill<TypeParam>;
  typename A::owned v = this->counting(5);
  TypeParam *before = v.get();
  A::void_(v.get());
  EXPECT_EQ(Vec_header_of(v.get())->length, 0);
  EXPECT_EQ(Vec_header_of(v.get())->length_max, 5);
  // The holder gives up the pointer first, because set_length returns the vector's pointer and the
  // holder must not free an old one if that differs. The returned pointer is then put back into
  // the holder.
  TypeParam *after = A::set_length(v.release(), 5);
  v.reset(after);
  // Growing back within the capacity of 5 must not move the block, which is why the old elements
  // can reappear below.
  EXPECT_EQ(after, before);
  EXPECT_TRUE(exactly(v.get(), this->values({0, 1, 2, 3, 4})));
}

TYPED_TEST(VecFill, InitAndCopyMemLeaveTheLength)
{
  using A = Fill<TypeParam>;
  typename A::owned v{A::new_set(A::value(9), 4)};
  const std::vector<TypeParam> src = this->values({1, 2});
  // Writes just the two given elements; the length stays 4 and the last two keep value(9).
  A::init(v.get(), src.data(), 2);
  EXPECT_TRUE(exactly(v.get(), this->values({1, 2, 9, 9})));
  // One slot more than v has elements. It holds value(8), which must survive to show that copy_mem
  // stops at v's length.
  std::vector<TypeParam> out(5, A::value(8));
  A::copy_mem(out.data(), v.get());
  const std::vector<TypeParam> want = this->values({1, 2, 9, 9, 8});
  for (int i = 0; i < 5; i++) EXPECT_TRUE(ident(out[i], want[i])) << i;
}

TYPED_TEST(VecFill, GetSubvector)
{
  using A = Fill<TypeParam>;
  typename A::owned v = this->counting(5);
  typename A::owned tail{A::get_subvector(v.get(), 2, end)}, mid{A::get_subvector(v.get(), 1, 3)};
  // With end for both bounds the result is the last element alone. A start past the stop gives an
  // empty vector, not null, so its header can be read.
  typename A::owned last{A::get_subvector(v.get(), end, end)}, none{A::get_subvector(v.get(), 3, 2)};
  EXPECT_TRUE(exactly(tail.get(), this->values({2, 3, 4})));
  EXPECT_TRUE(exactly(mid.get(), this->values({1, 2, 3})));
  EXPECT_TRUE(exactly(last.get(), this->values({4})));
  EXPECT_EQ(Vec_header_of(none.get())->length, 0);
  EXPECT_TRUE(exactly(v.get(), this->values({0, 1, 2, 3, 4})));
}

TYPED_TEST(VecFill, SetSubvector)
{
  using A = Fill<TypeParam>;
  typename A::owned v{A::new_set(A::value(9), 5)}, s = this->counting(2), one = this->counting(1);
  A::set_subvector(v.get(), s.get(), 2);
  EXPECT_TRUE(exactly(v.get(), this->values({9, 9, 0, 1, 9})));
  // The two elements fill positions 3 and 4 exactly. Position 2 keeps value(0) from the call
  // before, since these steps build on each other.
  A::set_subvector(v.get(), s.get(), 3);
  EXPECT_TRUE(exactly(v.get(), this->values({9, 9, 0, 0, 1})));
  // With end as the position, the source must have a single element to fit.
  A::set_subvector(v.get(), one.get(), end);
  EXPECT_TRUE(exactly(v.get(), this->values({9, 9, 0, 0, 0})));
  A::set_subvector(v.get(), s.get(), 0);
  EXPECT_TRUE(exactly(v.get(), this->values({0, 1, 0, 0, 0})));
}

// ---- conversions ----------------------------------------------------------

// Checks both forms of one conversion: the copy-from into a destination of the
// source's length, and (when there is one) the to-new form.
template <class To, class From>
::testing::AssertionResult converts(void (*copy_from)(To *, From *), std::type_identity_t<To *(*)(From *)> to_new,
                                    const std::vector<std::type_identity_t<From>> &src,
                                    const std::vector<std::type_identity_t<To>> &want)
{
  // To and From are deduced from copy_from alone. The identity wrappers keep the other parameters
  // out of deduction, so callers can pass nullptr and braced lists.
  auto s = make(src);
  // The destination needs the source's length beforehand, because its own length decides how many
  // elements are converted.
  typename Vec<To>::owned d{Vec<To>::new_(static_cast<int>(src.size()))};
  copy_from(d.get(), s.get());
  auto r = exactly(d.get(), want);
  if (!r) return r << " (copy_from)";
  // Null for the complex sources, which are tested through the copying form alone.
  if (to_new) {
    typename Vec<To>::owned t{to_new(s.get())};
    r = exactly(t.get(), want);
    if (!r) return r << " (to_)";
  }
  return ::testing::AssertionSuccess();
}

const double nan_ = std::nan("");
cplx C(double re, double im) { return zx_cplx(re, im); }

TEST(VecConvert, FromDouble)
{
  // Fractions are dropped before the range matters, so 2147483647.9 still gives INT_MAX, while
  // 2147483648.0, the other values out of range and NaN give INT_MIN.
  EXPECT_TRUE(converts(ivec_copy_from_vec, vec_to_ivec,
      {2.7, -2.7, 1e12, -1e12, nan_, 2147483647.9, 2147483648.0, -2147483648.9, -2147483649.0, -0.0},
      {2, -2, INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MIN, INT_MIN, 0}));
  // Through a 16-bit intermediate: 33023 = 0x80ff is out of range, not 255.
  EXPECT_TRUE(converts(bvec_copy_from_vec, vec_to_bvec,
      {255.9, 256, -1, -1.5, 300.9, 32767.9, -32767.5, 33023, -33025, 1e12, nan_, 0.99},
      {255, 0, 255, 255, 44, 255, 1, 0, 0, 0, 0, 0}));
  // The value goes into the real part with its bits intact, -0.0 and NaN included, and the
  // imaginary part is +0.0.
  EXPECT_TRUE(converts(cvec_copy_from_vec, vec_to_cvec, {3, -0.0, nan_},
                                     {C(3, 0.0), C(-0.0, 0.0), C(nan_, 0.0)}));
}

TEST(VecConvert, FromInt)
{
  EXPECT_TRUE(converts(vec_copy_from_ivec, ivec_to_vec, {INT_MIN, -1, 0, INT_MAX},
                                    {-2147483648.0, -1.0, 0.0, 2147483647.0}));
  // Keeps the low 8 bits: 257 gives 1, and -255 also gives 1.
  EXPECT_TRUE(converts(bvec_copy_from_ivec, ivec_to_bvec, {-1, 255, 256, 257, INT_MIN, -255},
                                  {255, 255, 0, 1, 0, 1}));
  EXPECT_TRUE(converts(cvec_copy_from_ivec, ivec_to_cvec, {-4, 0}, {C(-4, 0.0), C(0.0, 0.0)}));
}

TEST(VecConvert, FromByte)
{
  // Bytes count as unsigned, so 200 must not turn negative.
  EXPECT_TRUE(converts(vec_copy_from_bvec, bvec_to_vec, {0, 200, 255}, {0.0, 200.0, 255.0}));
  EXPECT_TRUE(converts(ivec_copy_from_bvec, bvec_to_ivec, {0, 128, 255}, {0, 128, 255}));
  EXPECT_TRUE(converts(cvec_copy_from_bvec, bvec_to_cvec, {7}, {C(7, 0.0)}));
}

TEST(VecConvert, FromCplxTakesTheRealPart)
{
  // The NaN in the second imaginary part must have no effect on the result.
  EXPECT_TRUE(converts(vec_copy_from_cvec, nullptr, {C(1.5, 9), C(-0.0, nan_)}, {1.5, -0.0}));
  EXPECT_TRUE(converts(ivec_copy_from_cvec, nullptr, {C(-2.9, 1), C(3e9, 0), C(nan_, 0)},
                                  {-2, INT_MIN, INT_MIN}));
  // 300.9 truncates to 300 and keeps 300 - 256 = 44. 40000 does not fit in 16 signed bits and
  // gives 0, not its low byte 64.
  EXPECT_TRUE(converts(bvec_copy_from_cvec, nullptr, {C(-1.5, 4), C(300.9, 0), C(40000, 0)},
                                   {255, 44, 0}));
}

TEST(VecConvert, DestinationLengthSetsTheCount)
{
  owned_vec src{vec_new(4)};
  for (int i = 0; i < 4; i++) src.get()[i] = 10.5 + i;
  owned_ivec dst{ivec_new_set(-1, 3)};
  // Shortens the vector through its header without touching the elements. The length is set back
  // to 3 after the call so that the comparison can see the third one, still -1.
  Vec_header_of(dst.get())->length = 2;
  ivec_copy_from_vec(dst.get(), src.get());
  Vec_header_of(dst.get())->length = 3;
  EXPECT_TRUE(exactly(dst.get(), {10, 11, -1}));
}

// ---- bit packing ----------------------------------------------------------

TEST(BvecPack, TenBitsMakeTwoBytesAndComeBack)
{
  auto b = make<byte>({1, 0, 0, 0, 0, 0, 0, 1, 1, 1});
  byte out[3] = {0xAA, 0xAA, 0xAA};
  bvec_pack(out, b.get());
  // The first element becomes the highest bit: 10000001 is 129. The last two elements fill the top
  // of the next byte, 11000000 = 192.
  EXPECT_EQ(out[0], 129);
  EXPECT_EQ(out[1], 192);
  EXPECT_EQ(out[2], 0xAA);
  // Filled with 7, so an element that unpacking skipped would not match a 0 or 1.
  owned_bvec back{bvec_new_set(7, 10)};
  bvec_unpack(back.get(), out);
  EXPECT_TRUE(bvec_eq(back.get(), b.get()));
}

TEST(BvecPack, WholeBytesWriteNoExtraByte)
{
  auto b = make<byte>({0, 1, 1, 0, 1, 0, 0, 1});
  byte out[2] = {0xAA, 0xAA};
  bvec_pack(out, b.get());
  EXPECT_EQ(out[0], 0x69);
  // Eight elements fill one byte exactly, so the sentinel after it must stay.
  EXPECT_EQ(out[1], 0xAA);
  byte keep = 0x55;
  bvec_pack(&keep, bvec_null);
  EXPECT_EQ(keep, 0x55);
}

TEST(BvecPack, ElementsAreShiftedUnmasked)
{
  // 3 at bit 7 keeps only its low bit in the byte; 2 at bit 0 lands on bit 1.
  auto b = make<byte>({3, 0, 0, 0, 0, 0, 0, 2, 2});
  byte out[2] = {0, 0};
  bvec_pack(out, b.get());
  // 3 << 7 is 0x180, which leaves 0x80 in a byte, and the 2 in the eighth place adds 0x02.
  EXPECT_EQ(out[0], 0x82);
  EXPECT_EQ(out[1], 0x00);  // 2 << 7 leaves nothing in the low 8 bits
}

TEST(BvecUnpack, ShortLastGroupReadsTheHighBits)
{
  const byte in[2] = {0xF0, 0xBF};
  owned_bvec b{bvec_new(11)};
  bvec_unpack(b.get(), in);
  // 0xF0 gives the first eight elements. The other three are the top bits 1, 0, 1 of 0xBF, whose
  // lower five bits are ignored.
  EXPECT_TRUE(exactly(b.get(), {1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1}));
}

}  // namespace
