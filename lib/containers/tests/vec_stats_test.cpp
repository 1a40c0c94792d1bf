// Sums, extrema, k-selection, norms and statistics, through the public names.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "containers/vec_stats_impl.hpp"
#include "vec_checks.hpp"
#include "zx_test.hpp"

namespace {

using namespace vec_checks;

// Checks sums, extrema, k-selection, medians, norms and statistics of dense vectors against values
// worked out by hand. Trait structs tie an element type to its C functions, so a typed test runs
// the same body for each type in its list. Overflow and empty-input warnings are captured from
// stderr and compared as whole strings, starting with this prefix, so their number and order count
// too. K-selection is also compared with a sorted oracle, and its two internal algorithms are
// compared with each other.
const std::string kWarn = "## ZX Warning : io.cpp:80 ##  ";

// ---- sums, over double, int and cplx -------------------------------------

template <class T> struct Sums;
template <> struct Sums<double> {
  static constexpr auto sum = vec_sum;
  static constexpr auto sum_between = vec_sum_between;
  static constexpr auto cum_sum = vec_cum_sum;
  static double of(int k) { return k; }
};
template <> struct Sums<int> {
  static constexpr auto sum = ivec_sum;
  static constexpr auto sum_between = ivec_sum_between;
  static constexpr auto cum_sum = ivec_cum_sum;
  static int of(int k) { return k; }
};
template <> struct Sums<cplx> {
  static constexpr auto sum = cvec_sum;
  static constexpr auto sum_between = cvec_sum_between;
  static constexpr auto cum_sum = cvec_cum_sum;
  // The imaginary part is the negated real part, so a sum that loses or swaps a component gives a
  // wrong value: of(1) + of(2) must be 3 - 3i.
  static cplx of(int k) { return zx_cplx(k, -k); }
};

template <class T> class VecSums : public ::testing::Test {};
using SumTypes = ::testing::Types<double, int, cplx>;
TYPED_TEST_SUITE(VecSums, SumTypes);

TYPED_TEST(VecSums, SumsRangesAndRunningSums)
{
  using A = Sums<TypeParam>;
  auto v = make<TypeParam>({A::of(1), A::of(2), A::of(3), A::of(4)});
  EXPECT_TRUE(same(A::sum(v.get()), A::of(10)));
  // Both bounds are inclusive positions: 1 to 2 adds the elements 2 and 3.
  EXPECT_TRUE(same(A::sum_between(v.get(), 1, 2), A::of(5)));
  EXPECT_TRUE(same(A::sum_between(v.get(), 1, end), A::of(9)));
  EXPECT_TRUE(same(A::sum_between(v.get(), 3, 3), A::of(4)));
  // A range whose start lies after its end is empty and sums to zero.
  EXPECT_TRUE(same(A::sum_between(v.get(), 2, 1), A::of(0)));
  owned<TypeParam> c{A::cum_sum(v.get())};
  EXPECT_TRUE(holds(c.get(), {A::of(1), A::of(3), A::of(6), A::of(10)}));
  auto e = make<TypeParam>({});
  EXPECT_TRUE(same(A::sum(e.get()), A::of(0)));
  owned<TypeParam> ce{A::cum_sum(e.get())};
  EXPECT_TRUE(holds(ce.get(), {}));
}

TEST(VecSum, RunsInElementOrder)
{
  // Left to right: (1e16 + 1) + 1 loses both ones, which any reordering keeps.
  auto v = make<double>({1e16, 1.0, 1.0, -1e16});
  // Doubles near 1e16 lie 2 apart, so each added 1 is a tie that rounds back to 1e16, and the last
  // element then cancels it exactly.
  EXPECT_EQ(vec_sum(v.get()), 0.0);
  owned_vec c{vec_cum_sum(v.get())};
  EXPECT_TRUE(holds(c.get(), {1e16, 1e16, 1e16, 0.0}));
  // The running sum starts at v[0] itself, keeping the sign of a zero.
  auto z = make<double>({-0.0});
  owned_vec cz{vec_cum_sum(z.get())};
  // 0.0 and -0.0 compare equal, so only the sign bit can tell them apart.
  EXPECT_TRUE(std::signbit(cz.get()[0]));
  auto sq = make<double>({3, -4, 0.5});
  EXPECT_EQ(vec_sum_sqr(sq.get()), 25.25);
}

TEST(VecSumRobust, CompensatesWhereThePlainSumRounds)
{
  // 0.1 has no exact binary form, so ten plain additions drift to 0.9999999999999999. The
  // compensated sum carries the lost low-order parts along and reaches 1.0, which also makes the
  // robust mean exactly 0.1.
  std::vector<double> tenth(10, 0.1);
  auto v = make(tenth);
  EXPECT_EQ(vec_sum_robust(v.get()), 1.0);
  EXPECT_EQ(vec_sum(v.get()), 0.9999999999999999);
  EXPECT_EQ(vec_mean_robust(v.get()), 0.1);
  auto one = make<double>({2.5});
  EXPECT_EQ(vec_sum_robust(one.get()), 2.5);
  auto e = make<double>({});
  EXPECT_EQ(vec_sum_robust(e.get()), 0.0);
}

TEST(IvecSum, WarnsPerOffendingElementAndWraps)
{
  auto over = make<int>({INT_MAX, 1});
  int s = 0;
  // INT_MAX + 1 wraps to INT_MIN, and that single addition accounts for the single warning.
  std::string err = capture_stderr([&] { s = ivec_sum(over.get()); });
  EXPECT_EQ(err, kWarn + "overflow in ivec_sum\n");
  EXPECT_EQ(s, INT_MIN);

  // The check looks at the wrapped running sum: below INT_MIN it wraps to
  // INT_MAX, so climbing back over the top warns again.
  auto under = make<int>({INT_MIN, -1, -1, 5});
  err = capture_stderr([&] { s = ivec_sum_between(under.get(), 0, end); });
  EXPECT_EQ(err, kWarn + "underflow in ivec_sum\n" + kWarn + "overflow in ivec_sum\n");
  // The running sum goes INT_MIN, INT_MAX, INT_MAX - 1, and adding 5 wraps it to INT_MIN + 3.
  EXPECT_EQ(s, INT_MIN + 3);

  // INT_MAX, -2, INT_MAX - 2, -4: the second and fourth additions overflow.
  auto twice = make<int>({INT_MAX, INT_MAX, INT_MAX, INT_MAX});
  err = capture_stderr([&] { s = ivec_sum(twice.get()); });
  EXPECT_EQ(err, kWarn + "overflow in ivec_sum\n" + kWarn + "overflow in ivec_sum\n");
  EXPECT_EQ(s, -4);
  // A one-element range has nothing to overflow, so even INT_MAX passes without a warning.
  err = capture_stderr([&] { s = ivec_sum_between(twice.get(), 1, 1); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(s, INT_MAX);

  double m = 0;
  // The mean is taken from the wrapped sum: INT_MIN divided by 2 elements. The warning therefore
  // carries the name ivec_sum.
  err = capture_stderr([&] { m = ivec_mean(over.get()); });
  EXPECT_EQ(err, kWarn + "overflow in ivec_sum\n");
  EXPECT_EQ(m, INT_MIN / 2.0);
}

TEST(IvecCumSum, WarnsWithItsOwnWording)
{
  auto v = make<int>({INT_MIN, -1});
  ivec c = nullptr;
  std::string err = capture_stderr([&] { c = ivec_cum_sum(v.get()); });
  owned_ivec hold{c};
  // The text says vec_cum_sum although the call is ivec_cum_sum; the comparison is exact, so
  // changing the message breaks this test.
  EXPECT_EQ(err, kWarn + "underflow in vec_cum_sum\n");
  EXPECT_TRUE(holds(c, {INT_MIN, INT_MAX}));
  auto w = make<int>({INT_MAX - 1, 2, -5});
  // c is reused for the second result; hold already owns the first one, so both arrays are freed.
  err = capture_stderr([&] { c = ivec_cum_sum(w.get()); });
  owned_ivec hold2{c};
  // Over the top to INT_MIN, then below it from there.
  EXPECT_EQ(err, kWarn + "overflow in vec_cum_sum\n" + kWarn + "underflow in vec_cum_sum\n");
  // INT_MAX - 1 + 2 wraps to INT_MIN, and INT_MIN - 5 wraps to INT_MAX - 4.
  EXPECT_TRUE(holds(c, {INT_MAX - 1, INT_MIN, INT_MAX - 4}));
}

// ---- extrema and k-selection, over double and int --------------------------

template <class T> struct Ext;
template <> struct Ext<double> {
  static constexpr auto min = vec_min;
  static constexpr auto max = vec_max;
  static constexpr auto min_index = vec_min_index;
  static constexpr auto max_index = vec_max_index;
  static constexpr auto k_min = vec_k_min;
  static constexpr auto k_max = vec_k_max;
  static constexpr auto k_min_index = vec_k_min_index;
  static constexpr auto k_max_index = vec_k_max_index;
  static constexpr auto k_min_between = vec_k_min_between;
  static constexpr auto k_max_between = vec_k_max_between;
  static constexpr auto k_min_index_between = vec_k_min_index_between;
  static constexpr auto k_max_index_between = vec_k_max_index_between;
  static constexpr auto median = vec_median;
  // These are the values the searches start from: max begins at lowest and min at highest, and an
  // empty vector returns them unchanged. Infinities leave every finite double able to win.
  static constexpr double lowest = -std::numeric_limits<double>::infinity();
  static constexpr double highest = std::numeric_limits<double>::infinity();
};
template <> struct Ext<int> {
  static constexpr auto min = ivec_min;
  static constexpr auto max = ivec_max;
  static constexpr auto min_index = ivec_min_index;
  static constexpr auto max_index = ivec_max_index;
  static constexpr auto k_min = ivec_k_min;
  static constexpr auto k_max = ivec_k_max;
  static constexpr auto k_min_index = ivec_k_min_index;
  static constexpr auto k_max_index = ivec_k_max_index;
  static constexpr auto k_min_between = ivec_k_min_between;
  static constexpr auto k_max_between = ivec_k_max_between;
  static constexpr auto k_min_index_between = ivec_k_min_index_between;
  static constexpr auto k_max_index_between = ivec_k_max_index_between;
  static constexpr auto median = ivec_median;
  // An int has no infinity, so the ends of its range serve as start values and are themselves
  // legal elements. That is why a vector holding just INT_MIN has no max_index.
  static constexpr int lowest = INT_MIN, highest = INT_MAX;
};

template <class T> class VecExtrema : public ::testing::Test {};
using RealTypes = ::testing::Types<double, int>;
TYPED_TEST_SUITE(VecExtrema, RealTypes);

TYPED_TEST(VecExtrema, FirstPositionWinsTies)
{
  using A = Ext<TypeParam>;
  auto v = make<TypeParam>({3, 1, 4, 1, 5, 9, 2, 9});
  EXPECT_EQ(A::min(v.get()), 1);
  // The value 1 sits at positions 1 and 3, and 9 at 5 and 7; a strict comparison lets the earlier
  // one stand.
  EXPECT_EQ(A::min_index(v.get()), 1);
  EXPECT_EQ(A::max(v.get()), 9);
  EXPECT_EQ(A::max_index(v.get()), 5);
  auto w = make<TypeParam>({1, 3, 3});
  EXPECT_EQ(A::max_index(w.get()), 1);
}

TYPED_TEST(VecExtrema, EmptyAndStartValues)
{
  using A = Ext<TypeParam>;
  auto e = make<TypeParam>({});
  EXPECT_EQ(A::min(e.get()), A::highest);
  EXPECT_EQ(A::max(e.get()), A::lowest);
  // With no element to point at, the index is NULL_INDEX, so callers must test for it before using
  // the result as a subscript.
  EXPECT_EQ(A::min_index(e.get()), NULL_INDEX);
  EXPECT_EQ(A::max_index(e.get()), NULL_INDEX);
  // An element equal to the start value never beats it.
  auto hi = make<TypeParam>({A::highest, A::highest});
  EXPECT_EQ(A::min_index(hi.get()), NULL_INDEX);
  EXPECT_EQ(A::max_index(hi.get()), 0);
  auto lo = make<TypeParam>({A::lowest});
  EXPECT_EQ(A::max_index(lo.get()), NULL_INDEX);
  EXPECT_EQ(A::min_index(lo.get()), 0);
}

TEST(VecExtrema, NaNIsNeverChosen)
{
  const double nan = std::nan("");
  // Comparisons with NaN are false in both directions, so a NaN cannot replace the current best. A
  // vector of nothing but NaN therefore gives the same results as an empty one.
  auto v = make<double>({nan, 2, nan, 1, nan});
  EXPECT_EQ(vec_min(v.get()), 1);
  EXPECT_EQ(vec_min_index(v.get()), 3);
  EXPECT_EQ(vec_max(v.get()), 2);
  EXPECT_EQ(vec_max_index(v.get()), 1);
  auto all = make<double>({nan, nan});
  EXPECT_EQ(vec_min_index(all.get()), NULL_INDEX);
  EXPECT_EQ(vec_max(all.get()), -std::numeric_limits<double>::infinity());
}

TYPED_TEST(VecExtrema, KSelectionWorkedCases)
{
  using A = Ext<TypeParam>;
  using T = TypeParam;
  auto v = make<T>({5, 5, 1});
  owned_ivec i3{A::k_min_index(v.get(), 3)};
  // Ties go the other way here than in min_index: of equal values the later position comes first,
  // so the two fives appear as 1, then 0.
  EXPECT_TRUE(holds(i3.get(), {2, 1, 0}));
  auto w = make<T>({1, 4, 2, 4});
  owned<T> m3{A::k_max(w.get(), 3)};
  EXPECT_TRUE(holds(m3.get(), {4, 4, 2}));
  owned_ivec mi3{A::k_max_index(w.get(), 3)};
  EXPECT_TRUE(holds(mi3.get(), {3, 1, 2}));
  // A k beyond the length is cut to it: asking for 10 of 4 elements gives 4, and the capacity
  // checked below is 4 as well, not 10.
  owned<T> all{A::k_min(w.get(), 10)};
  EXPECT_TRUE(holds(all.get(), {1, 2, 4, 4}));
  owned<T> allmax{A::k_max(w.get(), 10)};
  EXPECT_TRUE(holds(allmax.get(), {4, 4, 2, 1}));
  EXPECT_EQ(Vec_header_of(all.get())->length_max, 4);

  auto e = make<T>({});
  owned<T> none{A::k_min(e.get(), 3)};
  EXPECT_TRUE(holds(none.get(), {}));
  owned<T> zero{A::k_min(w.get(), 0)};
  EXPECT_TRUE(holds(zero.get(), {}));
  // A single-element range yields its element whatever k is.
  owned<T> single{A::k_max_between(w.get(), 0, 2, 2)};
  EXPECT_TRUE(holds(single.get(), {2}));
  // The reported position counts from the start of the vector, not of the range, hence 3 even
  // though the range has one element. Here k is 0 and the element is still returned.
  owned_ivec single_at{A::k_min_index_between(w.get(), 0, 3, 3)};
  EXPECT_TRUE(holds(single_at.get(), {3}));
  owned<T> backwards{A::k_min_between(w.get(), 2, 3, 1)};
  EXPECT_TRUE(holds(backwards.get(), {}));
  // The range from 1 to the end holds 4, 2, 4, and its two smallest are 2 and 4.
  owned<T> mid{A::k_min_between(w.get(), 2, 1, end)};
  EXPECT_TRUE(holds(mid.get(), {2, 4}));
  owned_ivec mid_at{A::k_max_index_between(w.get(), 2, 0, 2)};
  EXPECT_TRUE(holds(mid_at.get(), {1, 2}));
}

// Against a plain oracle: ascending (descending) values, equal values in
// decreasing position order, cut to k (a one-element range keeps its element).
TYPED_TEST(VecExtrema, KSelectionMatchesOrderedOracle)
{
  using A = Ext<TypeParam>;
  using T = TypeParam;
  // A fixed seed repeats the same data on each run, so a failure can be reproduced.
  std::srand(7);
  for (int n : {1, 2, 3, 7, 16, 33, 100}) {
    std::vector<T> data(n);
    // Only six different values occur, so the longer vectors are full of ties and the tie order is
    // really exercised.
    for (T &x : data) x = static_cast<T>(std::rand() % 6);
    auto v = make(data);
    for (int k : {0, 1, 2, 5, n, n + 3}) {
      for (bool max : {false, true}) {
        std::vector<int> pos(n);
        for (int i = 0; i < n; i++) pos[i] = i;
        // Breaking ties by position makes this a strict total order, since no two positions are
        // equal. The sorted result is then unique, and std::sort need not be stable.
        std::sort(pos.begin(), pos.end(), [&](int a, int b) {
          if (data[a] != data[b]) return max ? data[a] > data[b] : data[a] < data[b];
          return a > b;
        });
        // A one-element vector keeps its element even for k = 0. Otherwise k is capped at the
        // length: n = 3 with k = 5 expects 3 entries, and k = 0 expects none.
        const int e = n == 1 ? 1 : std::min(k, n);
        pos.resize(e);
        std::vector<T> vals;
        for (int p : pos) vals.push_back(data[p]);
        owned_ivec got_at{max ? A::k_max_index(v.get(), k) : A::k_min_index(v.get(), k)};
        owned<T> got{max ? A::k_max(v.get(), k) : A::k_min(v.get(), k)};
        EXPECT_TRUE(holds(got_at.get(), pos)) << "n=" << n << " k=" << k << " max=" << max;
        EXPECT_TRUE(holds(got.get(), vals)) << "n=" << n << " k=" << k << " max=" << max;
      }
    }
  }
}

// The one-pass heap serves NaN-free ranges; it must give what the merge
// gives, element for element, on any split.
template <class T, bool Max, bool Index> void expect_heap_matches_merge(const T *v, int k, int a, int b)
{
  // Calling the selection class directly forces each algorithm in turn; the public functions
  // choose one by themselves. Callers must pass NaN-free data and a range with a <= b, because the
  // heap is meant for such ranges alone.
  zx::detail::k_selection<T, Max, Index> sel(v, k);
  using out_t = typename zx::detail::k_selection<T, Max, Index>::out_t;
  owned<out_t> heap{sel.by_heap(a, b)}, merge{sel.by_merge(a, b)};
  // The expected elements are copied out of the merge result, whose length comes from its vector
  // header.
  std::vector<out_t> want(merge.get(), merge.get() + Vec_header_of(merge.get())->length);
  EXPECT_TRUE(holds(heap.get(), want)) << "k=" << k << " a=" << a << " b=" << b << " max=" << Max
                                       << " index=" << Index;
}

TYPED_TEST(VecExtrema, KSelectionHeapMatchesMerge)
{
  using T = TypeParam;
  std::srand(11);
  for (int n : {1, 2, 5, 17, 64, 257}) {
    std::vector<T> data(n);
    // The values run from -4 to 4, so signs mix and ties are frequent.
    for (T &x : data) x = static_cast<T>(std::rand() % 9 - 4);
    auto v = make(data);
    for (int k : {0, 1, 3, 8, n}) {
      for (int a : {0, n / 3}) {
        // Leaving out the last quarter makes the range end before the vector does for n >= 5. For
        // n = 17 the end is 12 and the starts are 0 and 5, so an algorithm that mixes up range
        // offsets and vector positions fails.
        const int b = n - 1 - n / 4;
        if (b < a) continue;
        expect_heap_matches_merge<T, false, false>(v.get(), k, a, b);
        expect_heap_matches_merge<T, true, false>(v.get(), k, a, b);
        expect_heap_matches_merge<T, false, true>(v.get(), k, a, b);
        expect_heap_matches_merge<T, true, true>(v.get(), k, a, b);
      }
    }
  }
}

// Every vector of length 4 over five values that tie in awkward ways (both
// zeros compare equal, the ends equal the extrema's start values), every
// range and every k.
TYPED_TEST(VecExtrema, KSelectionHeapMatchesMergeOnEveryRange)
{
  using T = TypeParam;
  using A = Ext<T>;
  // For int, -0.0 converts to plain 0, so the alphabet then holds zero twice.
  const T alphabet[5] = {A::lowest, static_cast<T>(-0.0), 0, 1, A::highest};
  const int n = 4;
  auto v = make<T>({0, 0, 0, 0});
  // code is read as a four-digit number in base 5, lowest digit first, and 5^4 = 625 covers each
  // vector once. Code 7 has the digits 2, 1, 0, 0 and gives 0, -0.0, lowest, lowest.
  for (int code = 0; code < 625; code++) {
    for (int i = 0, c = code; i < n; i++, c /= 5) v.get()[i] = alphabet[c % 5];
    for (int a = 0; a < n; a++)
      for (int b = a; b < n; b++)
        for (int k = 0; k <= n + 1; k++) {
          expect_heap_matches_merge<T, false, false>(v.get(), k, a, b);
          expect_heap_matches_merge<T, true, false>(v.get(), k, a, b);
          expect_heap_matches_merge<T, false, true>(v.get(), k, a, b);
          expect_heap_matches_merge<T, true, true>(v.get(), k, a, b);
        }
  }
}

TEST(VecKSelection, NaNFollowsTheMergeRules)
{
  // A NaN head never compares greater, so the merge takes whichever head sits
  // in the right half.
  const double nan = std::nan("");
  auto nan_first = make<double>({nan, 1}), nan_last = make<double>({1, nan});
  owned_vec a{vec_k_min(nan_first.get(), 2)}, b{vec_k_min(nan_last.get(), 2)};
  EXPECT_TRUE(holds(a.get(), {1, nan}));
  EXPECT_TRUE(holds(b.get(), {nan, 1}));
  // Looking for maxima gives the same order as for minima, because a comparison with NaN fails
  // either way and position alone decides.
  owned_vec c{vec_k_max(nan_first.get(), 2)}, d{vec_k_max(nan_last.get(), 2)};
  EXPECT_TRUE(holds(c.get(), {1, nan}));
  EXPECT_TRUE(holds(d.get(), {nan, 1}));
  // [2, NaN] merges to [NaN, 2]; then 1 from the right half beats the NaN head.
  auto three = make<double>({2, nan, 1});
  owned_ivec at{vec_k_min_index(three.get(), 3)};
  EXPECT_TRUE(holds(at.get(), {2, 1, 0}));
  owned_vec two{vec_k_min(three.get(), 2)};
  EXPECT_TRUE(holds(two.get(), {1, nan}));
  // INT_MAX must be cut to the length of 3. The lone 1 of the right half beats the NaN head, so it
  // comes out ahead of the larger 2.
  owned_vec all{vec_k_max(three.get(), INT_MAX)};
  EXPECT_TRUE(holds(all.get(), {1, nan, 2}));
  // A NaN past the first k positions still sends the range to the merge,
  // where the lone NaN of the right half goes first.
  auto late = make<double>({1, 2, nan});
  owned_vec lo{vec_k_min(late.get(), 1)}, hi{vec_k_max(late.get(), 1)};
  EXPECT_TRUE(holds(lo.get(), {nan}));
  EXPECT_TRUE(holds(hi.get(), {nan}));
  owned_ivec lo_at{vec_k_min_index_between(late.get(), 1, 0, end)};
  EXPECT_TRUE(holds(lo_at.get(), {2}));
}

TYPED_TEST(VecExtrema, MedianSortsACopy)
{
  using A = Ext<TypeParam>;
  using T = TypeParam;
  auto odd = make<T>({3, 1, 2});
  EXPECT_EQ(A::median(odd.get()), 2);
  // The input must keep its order, as the sorting happens on a copy.
  EXPECT_TRUE(holds(odd.get(), {3, 1, 2}));
  auto one = make<T>({7});
  EXPECT_EQ(A::median(one.get()), 7);
  auto e = make<T>({});
  // Starting at 1 shows that the 0 checked below comes from the call.
  T m = 1;
  std::string err = capture_stderr([&] { m = A::median(e.get()); });
  EXPECT_EQ(err, kWarn + "Undefined median value for vector of size 0. Return 0.\n\n");
  EXPECT_EQ(m, 0);
}

TEST(VecMedian, EvenLengthsAverageTheMiddle)
{
  auto v = make<double>({4, 1, 3, 2});
  // Sorted, the middle values are 2 and 3, whose mean is 2.5.
  EXPECT_EQ(vec_median(v.get()), 2.5);
  auto a = make<int>({1, 2});
  EXPECT_EQ(ivec_median(a.get()), 1);
  auto b = make<int>({-1, -2});
  // The int median truncates toward zero: -1.5 becomes -1, just as 1.5 becomes 1 above. Rounding
  // down would give -2.
  EXPECT_EQ(ivec_median(b.get()), -1);
  // The mean of the two middle values cannot overflow.
  auto big = make<int>({INT_MAX, INT_MAX - 2});
  EXPECT_EQ(ivec_median(big.get()), INT_MAX - 1);
}

// ---- norms and normalisation -------------------------------------------------

TEST(VecNorm, PowersOfAbsoluteValues)
{
  auto v = make<double>({3, -4});
  EXPECT_EQ(vec_norm(v.get(), 2), 5);
  EXPECT_EQ(vec_norm(v.get(), 1), 7);
  // The cubes of the absolute values are 27 and 64, together 91. A cube root is not exact in
  // double, so this check allows a few units of rounding.
  EXPECT_DOUBLE_EQ(vec_norm(v.get(), 3), std::cbrt(91.0));
  auto iv = make<int>({3, -4});
  EXPECT_EQ(ivec_norm(iv.get(), 2), 5);
  EXPECT_EQ(ivec_norm(iv.get(), 1), 7);
}

TEST(VecNormalize, SignedSumForPOneElseNorm)
{
  auto v = make<double>({1, 3});
  // For p = 1 the divisor is the plain sum 1 + 3 = 4, with signs kept, not the sum of absolute
  // values.
  vec_normalize(v.get(), 1);
  EXPECT_TRUE(holds(v.get(), {0.25, 0.75}));
  auto z = make<double>({1, -1});
  // The signed sum is 0, and the vector is left unchanged instead of being divided by it.
  vec_normalize(z.get(), 1);
  EXPECT_TRUE(holds(z.get(), {1, -1}));
  auto w = make<double>({3, -4});
  vec_normalize(w.get(), 2);
  EXPECT_TRUE(holds(w.get(), {0.6, -0.8}));

  auto src = make<double>({1, -3});
  owned_vec n1{vec_new_normalize(src.get(), 1)};
  // The signed sum is -2, so dividing by it flips both signs: 1 becomes -0.5 and -3 becomes 1.5.
  EXPECT_TRUE(holds(n1.get(), {-0.5, 1.5}));
  EXPECT_TRUE(holds(src.get(), {1, -3}));
  auto zeros = make<double>({0, 0});
  // A zero norm yields the uniform vector, 1/2 for each of 2 elements, whereas the in-place call
  // above left its zero-sum input alone.
  owned_vec u{vec_new_normalize(zeros.get(), 2)};
  EXPECT_TRUE(holds(u.get(), {0.5, 0.5}));
}

// ---- means, variances, covariance ---------------------------------------------

TEST(VecStatistics, MeansVariancesCovariance)
{
  auto v = make<double>({1, 2, 3, 4});
  EXPECT_EQ(vec_mean(v.get()), 2.5);
  // The squared deviations from 2.5 add up to 5. The variance divides by n - 1 = 3, while the
  // covariance below divides by n = 4 and gives 1.25.
  EXPECT_EQ(vec_variance(v.get()), 5.0 / 3.0);
  EXPECT_DOUBLE_EQ(vec_variance_robust(v.get()), 5.0 / 3.0);
  EXPECT_EQ(vec_cov(v.get(), v.get()), 1.25);
  auto w = make<double>({4, 3, 2, 1});
  EXPECT_EQ(vec_cov(v.get(), w.get()), -1.25);
  auto iv = make<int>({1, 2, 4});
  EXPECT_EQ(ivec_mean(iv.get()), 7.0 / 3.0);
  auto e = make<double>({});
  EXPECT_TRUE(std::isnan(vec_mean(e.get())));
  auto one = make<double>({5});
  // With one element the divisor n - 1 is 0, and 0/0 is NaN; the mean of an empty vector is NaN in
  // the same way.
  EXPECT_TRUE(std::isnan(vec_variance(one.get())));
}

TEST(VecStatistics, RobustVarianceSurvivesALargeOffset)
{
  // Deviations 4, 7, 13, 16 around 1e9 + 10: variance 30. The one-pass formula
  // cancels catastrophically; the running update around the mean does not.
  auto v = make<double>({1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16});
  EXPECT_EQ(vec_variance_robust(v.get()), 30.0);
  // The squares are near 1e18, where doubles lie 128 apart, more than the total squared deviation
  // of 90. Their difference cannot hold the true result.
  EXPECT_NE(vec_variance(v.get()), 30.0);
}

}  // namespace
