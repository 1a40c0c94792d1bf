// Search, ordering, sets and generators, through the public names.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <type_traits>
#include <vector>

#include "vec_checks.hpp"
#include "zx_test.hpp"

namespace {

using namespace vec_checks;

// ---- the operations every element type has ----------------------------------

template <class T> struct Api;
// Maps the shared names to the double functions, so that one typed test body can call A::reverse
// and the rest for any element type. The primary template is only declared, so a type listed in
// AllTypes without its own specialization fails to compile.
template <> struct Api<double> {
  static constexpr auto reverse = vec_reverse;
  static constexpr auto new_reverse = vec_new_reverse;
  static constexpr auto index_by = vec_index_by;
  static constexpr auto find_first = vec_find_first;
  static constexpr auto find = vec_find;
  static constexpr auto count = vec_count;
  static constexpr auto replace = vec_replace;
  static constexpr auto new_concat = vec_new_concat;
  static constexpr auto new_range = vec_new_range;
  static constexpr auto new_1N = vec_new_1N;
  static constexpr auto range = vec_range;
  static constexpr auto one_n = vec_1N;
  static constexpr auto new_arithm = vec_new_arithm;
  static constexpr auto new_geom = vec_new_geom;
  static constexpr auto arithm = vec_arithm;
  static constexpr auto geom = vec_geom;
  static double of(int k) { return k; }
};
template <> struct Api<int> {
  static constexpr auto reverse = ivec_reverse;
  static constexpr auto new_reverse = ivec_new_reverse;
  static constexpr auto index_by = ivec_index_by;
  static constexpr auto find_first = ivec_find_first;
  static constexpr auto find = ivec_find;
  static constexpr auto count = ivec_count;
  static constexpr auto replace = ivec_replace;
  static constexpr auto new_concat = ivec_new_concat;
  static constexpr auto new_range = ivec_new_range;
  static constexpr auto new_1N = ivec_new_1N;
  static constexpr auto range = ivec_range;
  static constexpr auto one_n = ivec_1N;
  static constexpr auto new_arithm = ivec_new_arithm;
  static constexpr auto new_geom = ivec_new_geom;
  static constexpr auto arithm = ivec_arithm;
  static constexpr auto geom = ivec_geom;
  static int of(int k) { return k; }
};
// The search and generator functions here take int values even though the elements are bytes,
// which is why the tests build those arguments with arg() and the expected elements with of().
template <> struct Api<byte> {
  static constexpr auto reverse = bvec_reverse;
  static constexpr auto new_reverse = bvec_new_reverse;
  static constexpr auto index_by = bvec_index_by;
  static constexpr auto find_first = bvec_find_first;
  static constexpr auto find = bvec_find;
  static constexpr auto count = bvec_count;
  static constexpr auto replace = bvec_replace;
  static constexpr auto new_concat = bvec_new_concat;
  static constexpr auto new_range = bvec_new_range;
  static constexpr auto new_1N = bvec_new_1N;
  static constexpr auto range = bvec_range;
  static constexpr auto one_n = bvec_1N;
  static constexpr auto new_arithm = bvec_new_arithm;
  static constexpr auto new_geom = bvec_new_geom;
  static constexpr auto arithm = bvec_arithm;
  static constexpr auto geom = bvec_geom;
  // The cast keeps the low 8 bits. The typed tests stay at 27 or below, so their expected values
  // are the same numbers in all four types.
  static byte of(int k) { return static_cast<byte>(k); }
};
template <> struct Api<cplx> {
  static constexpr auto reverse = cvec_reverse;
  static constexpr auto new_reverse = cvec_new_reverse;
  static constexpr auto index_by = cvec_index_by;
  static constexpr auto find_first = cvec_find_first;
  static constexpr auto find = cvec_find;
  static constexpr auto count = cvec_count;
  static constexpr auto replace = cvec_replace;
  static constexpr auto new_concat = cvec_new_concat;
  static constexpr auto new_range = cvec_new_range;
  static constexpr auto new_1N = cvec_new_1N;
  static constexpr auto range = cvec_range;
  static constexpr auto one_n = cvec_1N;
  static constexpr auto new_arithm = cvec_new_arithm;
  static constexpr auto new_geom = cvec_new_geom;
  static constexpr auto arithm = cvec_arithm;
  static constexpr auto geom = cvec_geom;
  // The imaginary part is +0.0, so the typed tests see complex numbers on the real axis only.
  // Values with two non-zero parts are left to the separate cplx tests.
  static cplx of(int k) { return zx_cplx(k, 0.0); }
};

// The value passed as a search or generator argument (bvec takes an int).
template <class T> auto arg(int k)
{
  // The branch must be if constexpr: the return type is deduced, and two live returns of different
  // types, int and byte for T = byte, would not compile. Passing k as int also leaves any
  // narrowing to the bvec function itself.
  if constexpr (std::is_same_v<T, byte>) return k;
  else return Api<T>::of(k);
}

template <class T> class VecSearchAll : public ::testing::Test {};
using AllTypes = ::testing::Types<double, int, byte, cplx>;
// Each TYPED_TEST of this suite is compiled and run once per listed type, with TypeParam set to
// that type.
TYPED_TEST_SUITE(VecSearchAll, AllTypes);

TYPED_TEST(VecSearchAll, ReverseConcatIndexBy)
{
  using A = Api<TypeParam>;
  auto v = make<TypeParam>({A::of(1), A::of(2), A::of(3)});
  // The copy is made before the in-place call below and must leave v alone. Had it reversed v as
  // well, the second reversal would bring back 1, 2, 3 and the check on v would fail.
  owned<TypeParam> r{A::new_reverse(v.get())};
  EXPECT_TRUE(holds(r.get(), {A::of(3), A::of(2), A::of(1)}));
  A::reverse(v.get());
  EXPECT_TRUE(holds(v.get(), {A::of(3), A::of(2), A::of(1)}));
  // An even length has no middle element that stays in place: positions 0 and 3 change places,
  // then 1 and 2.
  auto even = make<TypeParam>({A::of(1), A::of(2), A::of(3), A::of(4)});
  A::reverse(even.get());
  EXPECT_TRUE(holds(even.get(), {A::of(4), A::of(3), A::of(2), A::of(1)}));
  auto e = make<TypeParam>({});
  A::reverse(e.get());
  EXPECT_TRUE(holds(e.get(), {}));

  // Both inputs were reversed in place above, so v is now 3, 2, 1 and even is 4, 3, 2, 1.
  owned<TypeParam> c{A::new_concat(v.get(), even.get())};
  EXPECT_TRUE(holds(c.get(), {A::of(3), A::of(2), A::of(1), A::of(4), A::of(3), A::of(2), A::of(1)}));
  owned<TypeParam> ce{A::new_concat(e.get(), e.get())};
  EXPECT_TRUE(holds(ce.get(), {}));

  // The result has the length of the index vector, and an index may repeat. With v = 3, 2, 1 the
  // indices 2, 0, 2 pick 1, 3, 1.
  auto idx = make<int>({2, 0, 2});
  owned<TypeParam> g{A::index_by(v.get(), idx.get())};
  EXPECT_TRUE(holds(g.get(), {A::of(1), A::of(3), A::of(1)}));
}

TYPED_TEST(VecSearchAll, FindCountReplace)
{
  using A = Api<TypeParam>;
  using T = TypeParam;
  auto v = make<T>({A::of(1), A::of(2), A::of(2)});
  EXPECT_EQ(A::find_first(v.get(), arg<T>(2)), 1);
  EXPECT_EQ(A::find_first(v.get(), arg<T>(7)), NULL_INDEX);
  // All matching positions come back in ascending order as a new ivec that the caller owns. A
  // value that does not occur gives an ivec of length 0, whereas find_first reports it as
  // NULL_INDEX.
  owned_ivec f{A::find(v.get(), arg<T>(2))};
  EXPECT_TRUE(holds(f.get(), {1, 2}));
  owned_ivec none{A::find(v.get(), arg<T>(7))};
  EXPECT_TRUE(holds(none.get(), {}));
  EXPECT_EQ(A::count(v.get(), arg<T>(2)), 2);
  EXPECT_EQ(A::count(v.get(), arg<T>(0)), 0);

  auto w = make<T>({A::of(0), A::of(1), A::of(0)});
  // The replacement is done in w itself, and the returned ivec tells where it happened: 0, 1, 0
  // becomes 5, 1, 5 with positions 0 and 2. The caller has to free that ivec even if only the
  // replacement matters.
  owned_ivec at{A::replace(w.get(), arg<T>(0), arg<T>(5))};
  EXPECT_TRUE(holds(at.get(), {0, 2}));
  EXPECT_TRUE(holds(w.get(), {A::of(5), A::of(1), A::of(5)}));
}

TYPED_TEST(VecSearchAll, Generators)
{
  using A = Api<TypeParam>;
  using T = TypeParam;
  owned<T> r{A::new_range(4)};
  EXPECT_TRUE(holds(r.get(), {A::of(0), A::of(1), A::of(2), A::of(3)}));
  owned<T> o{A::new_1N(3)};
  EXPECT_TRUE(holds(o.get(), {A::of(1), A::of(2), A::of(3)}));
  // Arguments are start, step and length: 2, 2+3, 5+3, 8+3. This vector of four is then reused as
  // the target of the in-place generators, which take no length argument.
  owned<T> a{A::new_arithm(arg<T>(2), arg<T>(3), 4)};
  EXPECT_TRUE(holds(a.get(), {A::of(2), A::of(5), A::of(8), A::of(11)}));
  // Arguments are start, ratio and length. The last value, 27, still fits a byte, so no type wraps
  // here.
  owned<T> g{A::new_geom(arg<T>(1), arg<T>(3), 4)};
  EXPECT_TRUE(holds(g.get(), {A::of(1), A::of(3), A::of(9), A::of(27)}));
  owned<T> e{A::new_arithm(arg<T>(2), arg<T>(3), 0)};
  EXPECT_TRUE(holds(e.get(), {}));

  // In place over the existing length.
  A::range(a.get());
  EXPECT_TRUE(holds(a.get(), {A::of(0), A::of(1), A::of(2), A::of(3)}));
  A::one_n(a.get());
  EXPECT_TRUE(holds(a.get(), {A::of(1), A::of(2), A::of(3), A::of(4)}));
  A::arithm(a.get(), arg<T>(10), arg<T>(1));
  EXPECT_TRUE(holds(a.get(), {A::of(10), A::of(11), A::of(12), A::of(13)}));
  A::geom(a.get(), arg<T>(2), arg<T>(2));
  EXPECT_TRUE(holds(a.get(), {A::of(2), A::of(4), A::of(8), A::of(16)}));
}

TEST(VecSearch, ExactEqualityRules)
{
  // The search follows the == of doubles. NaN is unequal even to itself, so it is never found or
  // counted, while -0.0 == 0.0 makes the search for 0.0 stop at index 1.
  const double nan = std::nan("");
  auto v = make<double>({nan, -0.0, 1});
  EXPECT_EQ(vec_find_first(v.get(), nan), NULL_INDEX);
  EXPECT_EQ(vec_count(v.get(), nan), 0);
  EXPECT_EQ(vec_find_first(v.get(), 0.0), 1);

  // bvec compares the low 8 bits of its int argument.
  auto b = make<byte>({1, 0, 1, 255});
  // 257 is 256 + 1, so it matches the two elements equal to 1. In the next check -1 has the low
  // bits 255 and matches the last element.
  EXPECT_EQ(bvec_count(b.get(), 257), 2);
  EXPECT_EQ(bvec_find_first(b.get(), -1), 3);
  // Both arguments are reduced: 256 becomes 0 and matches index 1, and 300 is stored as 300 - 256
  // = 44.
  owned_ivec at{bvec_replace(b.get(), 256, 300)};
  EXPECT_TRUE(holds(at.get(), {1}));
  EXPECT_TRUE(holds(b.get(), {1, 44, 1, 255}));

  // Both parts must agree. The second element differs from its neighbours only in the sign of the
  // imaginary part, and the absent value -2 + i has the parts of that element swapped.
  auto c = make<cplx>({zx_cplx(1, 2), zx_cplx(1, -2), zx_cplx(1, 2)});
  EXPECT_EQ(cvec_find_first(c.get(), zx_cplx(1, -2)), 1);
  EXPECT_EQ(cvec_count(c.get(), zx_cplx(1, 2)), 2);
  EXPECT_EQ(cvec_find_first(c.get(), zx_cplx(-2, 1)), NULL_INDEX);
}

TEST(VecSearch, ReverseOfComplex)
{
  // Non-zero imaginary parts show that whole elements move, not just their real parts.
  auto c = make<cplx>({zx_cplx(1, 2), zx_cplx(3, 4), zx_cplx(5, 6)});
  cvec_reverse(c.get());
  EXPECT_TRUE(holds(c.get(), {zx_cplx(5, 6), zx_cplx(3, 4), zx_cplx(1, 2)}));
}

// ---- bisection --------------------------------------------------------------

struct SortedCase {
  // The values must be in ascending order, as bisection relies on it, and lie within 0 to 255,
  // because the same numbers are also copied into a byte vector.
  std::vector<int> v;
  int x, want;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SortedCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SortedCase &c, std::ostream *os)
{
  *os << "x=" << c.x << " in [";
  for (size_t i = 0; i < c.v.size(); i++) *os << (i ? ", " : "") << c.v[i];
  *os << "]";
}
class FindSorted : public ::testing::TestWithParam<SortedCase> {};

TEST_P(FindSorted, InsertionPosition)
{
  const SortedCase &c = GetParam();
  std::vector<double> d(c.v.begin(), c.v.end());
  std::vector<byte> b(c.v.begin(), c.v.end());
  // The first argument is the element size in bytes and must agree with the pointer type it is
  // cast to: 8 for double, 4 for int, 1 for byte. The second is the length, which is 0 for the
  // empty case.
  owned<double> dv{static_cast<vec>(__Vec_new(8, static_cast<int>(d.size())))};
  owned<int> iv{static_cast<ivec>(__Vec_new(4, static_cast<int>(d.size())))};
  owned<byte> bv{static_cast<bvec>(__Vec_new(1, static_cast<int>(d.size())))};
  std::copy(d.begin(), d.end(), dv.get());
  std::copy(c.v.begin(), c.v.end(), iv.get());
  std::copy(b.begin(), b.end(), bv.get());
  EXPECT_EQ(vec_find_sorted(dv.get(), c.x), c.want);
  EXPECT_EQ(ivec_find_sorted(iv.get(), c.x), c.want);
  EXPECT_EQ(bvec_find_sorted(bv.get(), c.x), c.want);
}

// A value lying between elements gives the index of the first larger one (2 in 1, 3, 5 gives 1), a
// value above them all gives the length, and an empty vector gives 0. A present value gives the
// index of an equal element; for 2 in 1, 2, 2, 2, 3 that is 3, the last of the equal run.
INSTANTIATE_TEST_SUITE_P(Cases, FindSorted,
    ::testing::Values(SortedCase{{1, 3, 5}, 0, 0}, SortedCase{{1, 3, 5}, 2, 1}, SortedCase{{1, 3, 5}, 3, 1},
                      SortedCase{{1, 3, 5}, 5, 2}, SortedCase{{1, 3, 5}, 6, 3},
                      SortedCase{{1, 2, 2, 2, 3}, 2, 3}, SortedCase{{4}, 4, 0}, SortedCase{{4}, 3, 0},
                      SortedCase{{4}, 9, 1}, SortedCase{{}, 9, 0}));

// ---- sets over double, int and byte -------------------------------------------

template <class T> struct Sets;
// These operations rest on an ordering of the elements, and there is no specialization for cplx,
// so SetTypes is shorter than AllTypes.
template <> struct Sets<double> {
  static constexpr auto unique = vec_new_unique;
  static constexpr auto uni = vec_new_union;
  static constexpr auto inter = vec_new_intersection;
  static constexpr auto sort = vec_sort;
  static constexpr auto sort_index = vec_sort_index;
};
template <> struct Sets<int> {
  static constexpr auto unique = ivec_new_unique;
  static constexpr auto uni = ivec_new_union;
  static constexpr auto inter = ivec_new_intersection;
  static constexpr auto sort = ivec_sort;
  static constexpr auto sort_index = ivec_sort_index;
};
template <> struct Sets<byte> {
  static constexpr auto unique = bvec_new_unique;
  static constexpr auto uni = bvec_new_union;
  static constexpr auto inter = bvec_new_intersection;
  static constexpr auto sort = bvec_sort;
  static constexpr auto sort_index = bvec_sort_index;
};

// GoogleTest registers the typed instances under names such as VecSets/0, so the plain
// TEST(VecSets, ...) cases further down do not collide with this fixture.
template <class T> class VecSets : public ::testing::Test {};
using SetTypes = ::testing::Types<double, int, byte>;
TYPED_TEST_SUITE(VecSets, SetTypes);

TYPED_TEST(VecSets, UniqueUnionIntersection)
{
  using S = Sets<TypeParam>;
  using T = TypeParam;
  // The result is sorted as well as free of duplicates, and the input keeps its order and its
  // repeats.
  auto v = make<T>({3, 1, 3, 2});
  owned<T> u{S::unique(v.get())};
  EXPECT_TRUE(holds(u.get(), {1, 2, 3}));
  EXPECT_TRUE(holds(v.get(), {3, 1, 3, 2}));
  // Pushed one by one from capacity 0: 0, 1, 2, 3, then 5 for the fourth.
  auto four = make<T>({9, 7, 8, 6, 7});
  owned<T> u4{S::unique(four.get())};
  EXPECT_TRUE(holds(u4.get(), {6, 7, 8, 9}));
  EXPECT_EQ(Vec_header_of(u4.get())->length_max, 5);

  auto a = make<T>({1, 5}), b = make<T>({5, 2});
  owned<T> ab{S::uni(a.get(), b.get())};
  EXPECT_TRUE(holds(ab.get(), {1, 2, 5}));
  // Inputs need not be sorted or distinct. The 5 that occurs twice in e appears once in the
  // intersection 3, 5 and once in the union 1, 3, 5.
  auto c = make<T>({3, 6}), d = make<T>({1, 3, 5}), e = make<T>({5, 3, 5});
  owned<T> ac{S::inter(a.get(), c.get())};
  EXPECT_TRUE(holds(ac.get(), {}));
  owned<T> de{S::inter(d.get(), e.get())};
  EXPECT_TRUE(holds(de.get(), {3, 5}));
  owned<T> ed{S::uni(e.get(), d.get())};
  EXPECT_TRUE(holds(ed.get(), {1, 3, 5}));

  // An empty vector is the neutral element of the union and makes the intersection empty; both
  // still return a vector to be freed.
  auto empty = make<T>({});
  owned<T> ue{S::unique(empty.get())};
  EXPECT_TRUE(holds(ue.get(), {}));
  owned<T> ua{S::uni(empty.get(), a.get())};
  EXPECT_TRUE(holds(ua.get(), {1, 5}));
  owned<T> ia{S::inter(a.get(), empty.get())};
  EXPECT_TRUE(holds(ia.get(), {}));
}

TYPED_TEST(VecSets, SortAndArgsort)
{
  using S = Sets<TypeParam>;
  using T = TypeParam;
  auto v = make<T>({30, 10, 20});
  // The entries are source positions in sorted order, not ranks: 10 is at 1, 20 at 2 and 30 at 0,
  // giving 1, 2, 0, where ranks would be 2, 0, 1. This must run before the sort below, which
  // reorders v.
  owned_ivec p{S::sort_index(v.get())};
  EXPECT_TRUE(holds(p.get(), {1, 2, 0}));
  EXPECT_TRUE(holds(v.get(), {30, 10, 20}));
  S::sort(v.get());
  EXPECT_TRUE(holds(v.get(), {10, 20, 30}));
  auto e = make<T>({});
  owned_ivec pe{S::sort_index(e.get())};
  EXPECT_TRUE(holds(pe.get(), {}));
}

TEST(VecSets, SizesOfMergedResults)
{
  // The union is made at capacity len(ua) + len(ub), the intersection at the
  // smaller of the two.
  auto a = make<int>({1, 2, 2, 3}), b = make<int>({3, 4});
  // The capacity counts distinct values: 1, 2, 3 and 3, 4 give 3 + 2 = 5, although a itself has
  // four elements. The shared 3 is stored once, so the length is only 4.
  owned_ivec u{ivec_new_union(a.get(), b.get())};
  EXPECT_TRUE(holds(u.get(), {1, 2, 3, 4}));
  EXPECT_EQ(Vec_header_of(u.get())->length_max, 5);
  owned_ivec i{ivec_new_intersection(a.get(), b.get())};
  EXPECT_TRUE(holds(i.get(), {3}));
  EXPECT_EQ(Vec_header_of(i.get())->length_max, 2);
}

TEST(VecSets, NaNValuesAreEachKeptAndNeverShared)
{
  const double nan = std::nan("");
  // No two NaNs compare equal, so removing duplicates keeps both of them and the result has all 3
  // elements. For the same reason the NaN present in both v and w does not enter the intersection.
  auto v = make<double>({nan, 1, nan});
  owned_vec u{vec_new_unique(v.get())};
  EXPECT_EQ(vec_length(u.get()), 3);
  EXPECT_EQ(vec_count(u.get(), 1), 1);
  auto w = make<double>({1, nan});
  owned_vec i{vec_new_intersection(v.get(), w.get())};
  EXPECT_TRUE(holds(i.get(), {1}));
  // The NaN order after sorting is unspecified; the merge still ends and
  // keeps every value that is present.
  owned_vec un{vec_new_union(v.get(), w.get())};
  // Only lower bounds can be checked: three NaNs and at least one 1 make 4. The 1 may occur twice
  // if the NaN order keeps the merge from lining up the two copies.
  EXPECT_GE(vec_length(un.get()), 4);
  EXPECT_GE(vec_count(un.get(), 1), 1);
}

TEST(VecSort, ComparisonFunctions)
{
  // A comparison with NaN gives -1 from either side, so the two arguments each count as less than
  // the other. This is no consistent order, and a sort cannot promise where NaNs end up.
  const double nan = std::nan("");
  const double one = 1, two = 2;
  EXPECT_EQ(double_leq(&two, &one), 1);
  EXPECT_EQ(double_leq(&one, &two), -1);
  EXPECT_EQ(double_leq(&one, &one), 0);
  EXPECT_EQ(double_leq(&nan, &one), -1);
  EXPECT_EQ(double_leq(&one, &nan), -1);
  // The extremes rule out a comparison by subtraction: INT_MIN - INT_MAX wraps to 1 in 32 bits,
  // which has the wrong sign.
  const int i1 = INT_MIN, i2 = INT_MAX;
  EXPECT_EQ(int_leq(&i1, &i2), -1);
  EXPECT_EQ(int_leq(&i2, &i1), 1);
  // Bytes compare as unsigned; read as signed, 255 would be -1 and sort below 0.
  const byte b1 = 0, b2 = 255;
  EXPECT_EQ(byte_leq(&b2, &b1), 1);
  EXPECT_EQ(byte_leq(&b1, &b1), 0);
  // The index variants receive pointers to element pointers, one level more than the plain ones,
  // because an argsort orders an array of pointers and leaves the elements where they are.
  const double *p1 = &one, *p2 = &two;
  EXPECT_EQ(double_leq_index(&p2, &p1), 1);
  const int *q1 = &i1, *q2 = &i2;
  EXPECT_EQ(int_leq_index(&q1, &q2), -1);
  const byte *r1 = &b1, *r2 = &b2;
  EXPECT_EQ(byte_leq_index(&r2, &r1), 1);
}

// Generic sort through the element size, with a caller's comparison.
int cplx_by_re(const void *a, const void *b)
{
  const double x = static_cast<const cplx *>(a)->re, y = static_cast<const cplx *>(b)->re;
  // The difference of the two tests gives 1, 0 or -1. Returning x - y as an int would truncate, so
  // that 1.5 and 1 would count as equal.
  return (x > y) - (x < y);
}
int cplx_by_re_index(const void *a, const void *b)
{
  // Strips one level of pointer and defers to cplx_by_re, so the sort and the argsort cannot
  // disagree about the order.
  return cplx_by_re(*static_cast<const cplx *const *>(a), *static_cast<const cplx *const *>(b));
}

TEST(VecSort, GenericThroughElementSize)
{
  auto c = make<cplx>({zx_cplx(3, 0), zx_cplx(1, 1), zx_cplx(2, 2)});
  owned_ivec p{Vec_sort_index(c.get(), cplx_by_re_index)};
  EXPECT_TRUE(holds(p.get(), {1, 2, 0}));
  Vec_sort(c.get(), cplx_by_re);
  EXPECT_TRUE(holds(c.get(), {zx_cplx(1, 1), zx_cplx(2, 2), zx_cplx(3, 0)}));
}

// ---- generators: the worked values ---------------------------------------------

TEST(VecGenerators, RepeatedArithmeticInTheElementType)
{
  // Adding 0.1 three times gives 0.30000000000000004, which is a different double from 0.3, so the
  // expected value has to be written out in full.
  owned_vec a{vec_new_arithm(0, 0.1, 4)};
  EXPECT_TRUE(holds(a.get(), {0, 0.1, 0.2, 0.30000000000000004}));
  owned_ivec g{ivec_new_geom(1, 3, 4)};
  EXPECT_TRUE(holds(g.get(), {1, 3, 9, 27}));
  // The third element is 253 + 3 = 256, which is 0 in a byte.
  owned_bvec b{bvec_new_arithm(250, 3, 3)};
  EXPECT_TRUE(holds(b.get(), {250, 253, 0}));
  owned_ivec w{ivec_new_arithm(INT_MAX, 1, 2)};
  EXPECT_TRUE(holds(w.get(), {INT_MAX, INT_MIN}));
  // 65536 * 65536 is 2^32, whose low 32 bits are all zero.
  owned_ivec wg{ivec_new_geom(65536, 65536, 2)};
  EXPECT_TRUE(holds(wg.get(), {65536, 0}));
  // 2 * 16 = 32 still fits, but 32 * 16 = 512 is a multiple of 256 and leaves 0.
  owned_bvec bg{bvec_new_geom(2, 16, 3)};
  EXPECT_TRUE(holds(bg.get(), {2, 32, 0}));
  // A byte range longer than 256 starts over: index 255 holds 255, index 256 holds 0 and index 257
  // holds 1.
  owned_bvec br{bvec_new_range(258)};
  EXPECT_EQ(br.get()[255], 255);
  EXPECT_EQ(br.get()[257], 1);
  owned_cvec c{cvec_new_arithm(zx_cplx(1, 0), cplx_I, 3)};
  EXPECT_TRUE(holds(c.get(), {zx_cplx(1, 0), zx_cplx(1, 1), zx_cplx(1, 2)}));
  // Each multiplication by i is a quarter turn: 1, i, -1, -i.
  owned_cvec cg{cvec_new_geom(cplx_1, cplx_I, 4)};
  EXPECT_TRUE(holds(cg.get(), {zx_cplx(1, 0), zx_cplx(0, 1), zx_cplx(-1, 0), zx_cplx(0, -1)}));
  owned_cvec cr{cvec_new_range(2)};
  // The sign bit is tested directly because -0.0 == 0.0 would let a negative zero pass an equality
  // check.
  EXPECT_FALSE(std::signbit(cr.get()[1].im));
}

TEST(VecGenerators, UnitRoots)
{
  owned_cvec r{cvec_new_unit_roots(4)};
  // These angles are bit for bit (2.0 * k * ZX_PI) / 4, since factors of two do not change the
  // rounding. That is what allows the exact comparisons below.
  const double t[4] = {0, ZX_PI / 2, ZX_PI, 3 * ZX_PI / 2};
  ASSERT_EQ(cvec_length(r.get()), 4);
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(r.get()[k].re, std::cos(t[k])) << k;
    EXPECT_EQ(r.get()[k].im, std::sin(t[k])) << k;
  }
  EXPECT_EQ(r.get()[0].re, 1.0);
  // ZX_PI is a rounded value, so the sine and cosine at these angles are only required to be
  // within 1e-15 of the true roots.
  EXPECT_NEAR(r.get()[1].im, 1.0, 1e-15);
  EXPECT_NEAR(r.get()[2].re, -1.0, 1e-15);
  owned_cvec r7{cvec_new_unit_roots(7)};
  for (int k = 0; k < 7; k++) {
    // The product is formed before the division by 7. Another order, such as k * (2 * ZX_PI / 7),
    // can round differently and break the exact match.
    EXPECT_EQ(r7.get()[k].re, std::cos((2.0 * k * ZX_PI) / 7));
    EXPECT_EQ(r7.get()[k].im, std::sin((2.0 * k * ZX_PI) / 7));
  }
  owned_cvec r1{cvec_new_unit_roots(1)};
  EXPECT_TRUE(holds(r1.get(), {zx_cplx(1, 0)}));
}

TEST(VecConv, FullLinearConvolution)
{
  auto a = make<double>({1, 2}), b = make<double>({1, 1, 1});
  // The length is 2 + 3 - 1 = 4, and the elements are 1, 1 + 2, 1 + 2 and 2.
  owned_vec r{vec_conv(a.get(), b.get())};
  EXPECT_TRUE(holds(r.get(), {1, 3, 3, 2}));
  auto ia = make<int>({INT_MAX, 1}), ib = make<int>({2, -3});
  // The first element is 4294967294, which wraps to -2. The middle one is computed in unsigned
  // arithmetic, where overflow is defined and 0xfffffffd stands for -3; it comes to -2147483643.
  owned_ivec ir{ivec_conv(ia.get(), ib.get())};
  // INT_MAX * 2 and INT_MAX * -3 + 2 wrap in 32 bits.
  EXPECT_TRUE(holds(ir.get(), {-2, static_cast<int>(static_cast<unsigned>(INT_MAX) * 0xfffffffdu + 2u), -3}));
  auto e = make<double>({});
  // The length formula would give 0 + 0 - 1 = -1 here, so two empty inputs are a case of their own
  // with an empty result.
  owned_vec re{vec_conv(e.get(), e.get())};
  EXPECT_TRUE(holds(re.get(), {}));
  // With one empty input the formula still holds: 0 + 3 - 1 = 2 elements, each a sum of no
  // products and therefore 0.
  owned_vec rb{vec_conv(e.get(), b.get())};
  EXPECT_TRUE(holds(rb.get(), {0, 0}));
}

}  // namespace
