// Element-wise arithmetic, inner products and element functions, through the
// public names of every element type.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "vec_checks.hpp"
#include "zx_test.hpp"

namespace {

using namespace vec_checks;

// Runs vector arithmetic, comparisons, inner products and element functions on small inputs and
// compares the results with independently formed expected values. In the typed suites, Arith
// supplies the inputs and tables of function pointers, and ref recomputes each element with scalar
// code. An Op value doubles as the index into those tables, so the enum and the tables must keep
// the same order. The later tests use inputs worked by hand to pin down rounding, integer wrap,
// signed zeros and NaN. Vectors live in owning holders created inside each test, so no data passes
// from one test to another.
const double nan_ = std::nan("");
cplx C(double re, double im) { return zx_cplx(re, im); }

// Reference arithmetic, plainly right: exact int64 results reduced modulo 2^32,
// native doubles, and the textbook complex formulas (inputs are chosen so the
// complex results are exact, whatever the division method).
enum Op { ADD, SUB, MUL, DIV };
// No special cases are needed, since IEEE doubles define the extreme pairs in the data: 1e308 * 10
// becomes infinity and 3 / -0.0 becomes minus infinity.
double ref(Op op, double a, double b)
{
  switch (op) {
    case ADD: return a + b;
    case SUB: return a - b;
    case MUL: return a * b;
    default: return a / b;
  }
}
// The result is formed in 64 bits and then folded into the int range, so INT_MAX + 1 = 2147483648
// comes back as -2147483648.
int ref(Op op, int a, int b)
{
  // Widening comes first because overflow in int is undefined. The largest magnitude, INT_MIN *
  // INT_MIN = 2^62, still fits, and so does INT_MIN / -1 = 2147483648.
  int64_t x = a, y = b, r;
  switch (op) {
    case ADD: r = x + y; break;
    case SUB: r = x - y; break;
    case MUL: r = x * y; break;
    default: r = x / y; break;
  }
  // The remainder takes the sign of its left operand, hence the added 2^32 and the second
  // reduction: -1 stays -1, becomes 4294967295, and the return line turns that into -1 again.
  r = ((r % 4294967296LL) + 4294967296LL) % 4294967296LL;
  return r >= 2147483648LL ? static_cast<int>(r - 4294967296LL) : static_cast<int>(r);
}
cplx ref(Op op, cplx a, cplx b)
{
  // Used by the division alone. For (6, 8) / (1, 1) it is 2, which gives (14 / 2, 2 / 2) = (7, 1).
  double d = b.re * b.re + b.im * b.im;
  switch (op) {
    case ADD: return C(a.re + b.re, a.im + b.im);
    case SUB: return C(a.re - b.re, a.im - b.im);
    case MUL: return C(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re);
    default: return C((a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d);
  }
}

// Declared without a body, so using an element type that has no specialization fails to compile.
template <class T> struct Arith;
template <> struct Arith<double> {
  // Indexed by Op, so the entries must stay in the order add, sub, mul, div.
  static constexpr void (*with_vector[4])(vec, vec) = {vec_add, vec_sub, vec_mul, vec_div};
  // There is no entry for DIV, which is why the scalar test loops over the first three operations
  // and division by a scalar has tests of its own.
  static constexpr void (*with_scalar[3])(vec, double) = {vec_incr, vec_decr, vec_mul_by};
  static std::vector<double> a() { return {7, -7, 0.1, 1e308, -0.0, 3}; }
  static std::vector<double> b() { return {2, 2, 0.2, 10, 1, -0.0, 99}; }
  static double x() { return 0.3; }
};
template <> struct Arith<int> {
  static constexpr void (*with_vector[4])(ivec, ivec) = {ivec_add, ivec_sub, ivec_mul, ivec_div};
  static constexpr void (*with_scalar[3])(ivec, int) = {ivec_incr, ivec_decr, ivec_mul_by};
  // Paired with b, these reach the wrapping cases: INT_MAX + 1, INT_MIN + -1, INT_MIN / -1, and
  // 65536 * 65536, which reduces to 0.
  static std::vector<int> a() { return {INT_MAX, INT_MIN, 7, -7, 65536, INT_MIN, 0}; }
  static std::vector<int> b() { return {1, -1, 2, 2, 65536, 3, -5, 99}; }
  // Makes ordinary elements wrap too: 7 + INT_MAX gives -2147483642.
  static int x() { return INT_MAX; }
};
template <> struct Arith<cplx> {
  static constexpr void (*with_vector[4])(cvec, cvec) = {cvec_add, cvec_sub, cvec_mul, cvec_div};
  static constexpr void (*with_scalar[3])(cvec, cplx) = {cvec_incr, cvec_decr, cvec_mul_by};
  static std::vector<cplx> a() { return {C(6, 8), C(1, 2), C(-3, 5), C(0, 0)}; }
  // The first four divisors have squared moduli 2, 4, 4 and 2. Dividing by a power of two is exact
  // here, which the bitwise comparison relies on.
  static std::vector<cplx> b() { return {C(1, 1), C(2, 0), C(0, 2), C(1, -1), C(99, 99)}; }
  static cplx x() { return C(2, -3); }
};

template <class T> class VecArith : public ::testing::Test {};
using ArithTypes = ::testing::Types<double, int, cplx>;
TYPED_TEST_SUITE(VecArith, ArithTypes);

// b is one element longer than a: a's length sets the count.
TYPED_TEST(VecArith, WithASecondVector)
{
  using A = Arith<TypeParam>;
  const auto a = A::a(), b = A::b();
  for (Op op : {ADD, SUB, MUL, DIV}) {
    // Both vectors are rebuilt for each operation, because v is overwritten by the call.
    auto v = make(a), w = make(b);
    A::with_vector[op](v.get(), w.get());
    std::vector<TypeParam> want;
    // Stops at a's length, so a call that also handled b's extra element would not match.
    for (size_t i = 0; i < a.size(); i++) want.push_back(ref(op, a[i], b[i]));
    EXPECT_TRUE(exactly(v.get(), want)) << "op " << op;
    // The second operand must come through unchanged, its extra last element included.
    EXPECT_TRUE(exactly(w.get(), b)) << "op " << op;
  }
}

TYPED_TEST(VecArith, WithAScalar)
{
  using A = Arith<TypeParam>;
  const auto a = A::a();
  for (Op op : {ADD, SUB, MUL}) {
    auto v = make(a);
    A::with_scalar[op](v.get(), A::x());
    std::vector<TypeParam> want;
    for (TypeParam e : a) want.push_back(ref(op, e, A::x()));
    EXPECT_TRUE(exactly(v.get(), want)) << "op " << op;
  }
}

// The allocating forms are clones of a with the in-place operation applied.
template <class T> struct NewArith;
template <> struct NewArith<double> {
  static constexpr vec (*fn[4])(vec, vec) = {vec_new_add, vec_new_sub, vec_new_mul, vec_new_div};
};
template <> struct NewArith<int> {
  static constexpr ivec (*fn[4])(ivec, ivec) = {ivec_new_add, ivec_new_sub, ivec_new_mul, ivec_new_div};
};
template <class T> class VecNewArith : public ::testing::Test {};
using RealTypes = ::testing::Types<double, int>;
TYPED_TEST_SUITE(VecNewArith, RealTypes);

TYPED_TEST(VecNewArith, ClonesTheFirstArgument)
{
  const auto a = Arith<TypeParam>::a(), b = Arith<TypeParam>::b();
  // Built once for the whole loop, unlike in the in-place test, because the calls must not change
  // v; the last check in the loop confirms that after each one.
  auto v = make(a), w = make(b);
  for (Op op : {ADD, SUB, MUL, DIV}) {
    typename Vec<TypeParam>::owned r{NewArith<TypeParam>::fn[op](v.get(), w.get())};
    std::vector<TypeParam> want;
    for (size_t i = 0; i < a.size(); i++) want.push_back(ref(op, a[i], b[i]));
    EXPECT_TRUE(exactly(r.get(), want)) << "op " << op;
    // The new vector's capacity comes from the first argument's length, not from the longer second
    // one.
    EXPECT_EQ(Vec_header_of(r.get())->length_max, static_cast<int>(a.size()));
    EXPECT_TRUE(exactly(v.get(), a));
  }
}

// ---- comparison -----------------------------------------------------------

struct GeqCase {
  std::vector<int> a, b;
  // The cases fit this rule: 1 when b is no longer than a and no a[i] exceeds b[i] within b's
  // length. So {0, 5} against {1} gives 1, while {0, 9, 1} against {0, 10, 0} gives 0 because of
  // the last pair.
  int want;
};
class VecGeq : public ::testing::TestWithParam<GeqCase> {};
TEST_P(VecGeq, AllThreeTypes)
{
  const GeqCase &c = GetParam();
  std::vector<double> da(c.a.begin(), c.a.end()), db(c.b.begin(), c.b.end());
  std::vector<byte> ba(c.a.begin(), c.a.end()), bb(c.b.begin(), c.b.end());
  // The temporary holders live until the end of the full expression, so the raw pointers stay
  // valid during the call.
  EXPECT_EQ(vec_geq(make(da).get(), make(db).get()), c.want);
  EXPECT_EQ(ivec_geq(make(c.a).get(), make(c.b).get()), c.want);
  EXPECT_EQ(bvec_geq(make(ba).get(), make(bb).get()), c.want);
}
INSTANTIATE_TEST_SUITE_P(Cases, VecGeq,
    ::testing::Values(GeqCase{{1, 2}, {1, 3}, 1}, GeqCase{{2}, {1}, 0}, GeqCase{{1}, {1, 0}, 0},
                      GeqCase{{1, 0}, {1}, 1}, GeqCase{{}, {}, 1}, GeqCase{{0, 5}, {1}, 1},
                      GeqCase{{0, 9, 1}, {0, 10, 0}, 0}, GeqCase{{200}, {199}, 0}));

// Values, not bytes: +0.0 equals -0.0 and a NaN equals nothing, itself included.
TEST(VecEq, ComparesValues)
{
  auto pz = make<double>({0.0, 1}), nz = make<double>({-0.0, 1}), n = make<double>({nan_, 1});
  EXPECT_EQ(vec_eq(pz.get(), nz.get()), 1);
  EXPECT_EQ(vec_eq(n.get(), n.get()), 0);
  auto short_ = make<double>({0.0});
  // Vectors of different length are unequal even when the shared elements match.
  EXPECT_EQ(vec_eq(pz.get(), short_.get()), 0);
  auto cp = make<cplx>({C(1, 0.0)}), cn = make<cplx>({C(1, -0.0)}), cq = make<cplx>({C(1, nan_)});
  EXPECT_EQ(cvec_eq(cp.get(), cn.get()), 1);
  EXPECT_EQ(cvec_eq(cq.get(), cq.get()), 0);
}

TEST(VecGeq, NanIsNeverGreater)
{
  auto a = make<double>({nan_, 1}), b = make<double>({0, 1});
  // A comparison with NaN is false, so the first pair does not count as a[i] exceeding b[i].
  EXPECT_EQ(vec_geq(a.get(), b.get()), 1);
}

// ---- scalar operations with a fixed order ---------------------------------

TEST(VecDivBy, MultipliesByOneReciprocal)
{
  auto v = make<double>({3, 5, -6});
  vec_div_by(v.get(), 3);
  EXPECT_TRUE(exactly(v.get(), {1.0, 5 * (1.0 / 3), -2.0}));
  EXPECT_NE(v.get()[1], 5.0 / 3);  // true division differs in the last bit here
  auto z = make<double>({1, -1, 0});
  vec_div_by(z.get(), 0);
  // The reciprocal of 0 is infinity, so 1 and -1 become infinities of their own sign, and 0 times
  // infinity is NaN.
  EXPECT_TRUE(std::isinf(z.get()[0]) && z.get()[0] > 0 && std::isinf(z.get()[1]) && z.get()[1] < 0);
  EXPECT_TRUE(std::isnan(z.get()[2]));
}

TEST(IvecDivBy, TruncatesTowardZero)
{
  auto v = make<int>({7, -7, INT_MIN, 0});
  ivec_div_by(v.get(), 2);
  // An arithmetic right shift would turn -7 into -4; division gives -3.
  EXPECT_TRUE(exactly(v.get(), {3, -3, INT_MIN / 2, 0}));
  auto w = make<int>({INT_MIN, 5});
  ivec_div_by(w.get(), -1);  // wraps like the hardware negation
  EXPECT_TRUE(exactly(w.get(), {INT_MIN, -5}));
}

TEST(CvecScalar, RealPartOperations)
{
  auto v = make<cplx>({C(1, 2), C(-0.5, -0.0)});
  cvec_incr_real(v.get(), 0.25);
  // The imaginary parts must keep their bits, so the -0.0 has to survive the addition.
  EXPECT_TRUE(exactly(v.get(), {C(1.25, 2), C(-0.25, -0.0)}));
  cvec_decr_real(v.get(), 1);
  EXPECT_TRUE(exactly(v.get(), {C(0.25, 2), C(-1.25, -0.0)}));
  cvec_mul_by_real(v.get(), -2);
  // Both parts are scaled here, and -0.0 * -2 gives +0.0.
  EXPECT_TRUE(exactly(v.get(), {C(-0.5, -4), C(2.5, 0.0)}));
  auto w = make<cplx>({C(5, 10)});
  cvec_div_by_real(w.get(), 3);
  EXPECT_TRUE(exactly(w.get(), {C(5 * (1.0 / 3), 10 * (1.0 / 3))}));
}

TEST(CvecScalar, DivByMultipliesByTheInverse)
{
  const cplx c = C(3, 7), inv = cinv(c);
  const cplx x = C(5, 1);
  auto v = make<cplx>({x, C(0, 0)});
  cvec_div_by(v.get(), c);
  // The exact check fixes the method, one inverse followed by a product. The two checks below
  // compare with the true quotient (22 - 32i) / 58 within a tolerance, since the inverse is
  // already rounded.
  EXPECT_TRUE(exactly(v.get(), {cmul(x, inv), cmul(C(0, 0), inv)}));
  EXPECT_NEAR(v.get()[0].re, (5 * 3 + 1 * 7) / 58.0, 1e-15);
  EXPECT_NEAR(v.get()[0].im, (1 * 3 - 5 * 7) / 58.0, 1e-15);
}

TEST(CvecOps, ConjAndConjMul)
{
  auto v = make<cplx>({C(1, 0), C(2, -3)});
  cvec_conj(v.get());
  EXPECT_TRUE(exactly(v.get(), {C(1, -0.0), C(2, 3)}));
  auto a = make<cplx>({C(1, 2), C(0, 1)}), b = make<cplx>({C(3, 4), C(0, 1)});
  cvec_conj_mul(a.get(), b.get());
  // The second operand is the one conjugated: (1 + 2i)(3 - 4i) = 11 + 2i. Conjugating the first
  // would give 11 - 2i.
  EXPECT_TRUE(exactly(a.get(), {C(11, 2), C(1, 0)}));
}

// ---- inner products -------------------------------------------------------

TEST(VecInnerProduct, SumsInElementOrder)
{
  // (1e16 + 1) - 1e16 is 0 in double; any other order gives 1.
  auto a = make<double>({1e16, 1, -1e16}), ones = make<double>({1, 1, 1, 5});
  // The extra 5 in ones must not be used, since a's length sets the count.
  EXPECT_EQ(vec_inner_product(a.get(), ones.get()), 0.0);
  auto x = make<double>({1.5, -2, 4}), y = make<double>({2, 3, 0.25});
  EXPECT_EQ(vec_inner_product(x.get(), y.get()), -2.0);
  EXPECT_EQ(vec_inner_product(vec_null, vec_null), 0.0);
}

TEST(VecInnerProduct, RobustCompensates)
{
  owned_vec tenths{vec_new_set(0.1, 10)}, ones{vec_new_ones(10)};
  // Adding ten rounded tenths one after another ends just below 1, so the plain sum on the next
  // line differs while the compensated one recovers 1.0.
  EXPECT_EQ(vec_inner_product_robust(tenths.get(), ones.get()), 1.0);
  EXPECT_NE(vec_inner_product(tenths.get(), ones.get()), 1.0);
  auto one = make<double>({-2.5}), two = make<double>({3});
  EXPECT_EQ(vec_inner_product_robust(one.get(), two.get()), -7.5);
  EXPECT_EQ(vec_inner_product_robust(vec_null, vec_null), 0.0);
}

TEST(VecInnerProduct, IntegerFormsWrap)
{
  auto a = make<int>({65536, 65536}), b = make<int>({65536, 1});
  // 65536 * 65536 wraps to 0, which leaves the second product, 65536.
  EXPECT_EQ(ivec_inner_product(a.get(), b.get()), 65536);
  auto c = make<int>({-3, 4}), d = make<int>({5, 6});
  EXPECT_EQ(ivec_inner_product(c.get(), d.get()), 9);
  auto u = make<byte>({255, 2});
  auto w = make<int>({INT_MAX, 3});
  // 255 * INT_MAX reduces to 2^31 - 255 modulo 2^32, and adding 2 * 3 gives 2147483399.
  EXPECT_EQ(bvecivec_inner_product(u.get(), w.get()), 2147483399);
  auto s = make<byte>({200});
  auto t = make<int>({-2});
  EXPECT_EQ(bvecivec_inner_product(s.get(), t.get()), -400);
  auto p = make<double>({0.5, 2});
  auto q = make<int>({3, INT_MIN});
  // The sum is formed in double and does not wrap: 1.5 - 4294967296.
  EXPECT_EQ(vecivec_inner_product(p.get(), q.get()), -4294967294.5);
  EXPECT_EQ(ivec_inner_product(ivec_null, ivec_null), 0);
}

// ---- element functions ----------------------------------------------------

TEST(VecElementFunctions, SignOperations)
{
  auto v = make<double>({0.0, -0.0, -2, 3});
  vec_neg(v.get());
  // Negation must flip the sign of zero. Subtracting from 0 would turn 0.0 into +0.0 and fail the
  // bitwise check.
  EXPECT_TRUE(exactly(v.get(), {-0.0, 0.0, 2.0, -3.0}));
  auto w = make<double>({-0.0, -2, 3, nan_, -INFINITY});
  vec_abs(w.get());
  // -0.0 stays -0.0, so clearing the sign bit of each element would not pass.
  EXPECT_TRUE(exactly(w.get(), {-0.0, 2.0, 3.0, nan_, INFINITY}));
  auto i = make<int>({INT_MIN, 5, -5, 0});
  ivec_neg(i.get());
  EXPECT_TRUE(exactly(i.get(), {INT_MIN, -5, 5, 0}));
  ivec_abs(i.get());
  EXPECT_TRUE(exactly(i.get(), {INT_MIN, 5, 5, 0}));
  auto c = make<cplx>({C(1, -0.0)});
  cvec_neg(c.get());
  EXPECT_TRUE(exactly(c.get(), {C(-1, 0.0)}));
}

TEST(VecElementFunctions, SquaresAndRoots)
{
  auto v = make<double>({-3, 1.5});
  vec_sqr(v.get());
  EXPECT_TRUE(exactly(v.get(), {9.0, 2.25}));
  auto i = make<int>({-3, 65536, 46341});
  ivec_sqr(i.get());
  // 46341 is the smallest positive int whose square exceeds INT_MAX: 2147488281 wraps to
  // -2147479015.
  EXPECT_TRUE(exactly(i.get(), {9, 0, ref(MUL, 46341, 46341)}));
  auto c = make<cplx>({C(3, 4), C(1, -2), C(-0.0, 0)});
  cvec_abssqr(c.get());
  // The squared modulus goes into the real part and the imaginary part becomes +0.0, so the
  // elements stay complex.
  EXPECT_TRUE(exactly(c.get(), {C(25, 0.0), C(5, 0.0), C(0.0, 0.0)}));
  auto r = make<double>({4, -4, nan_, -0.0, 2});
  vec_sqrt(r.get());
  // A negative element is left as it was instead of turning into NaN.
  EXPECT_TRUE(exactly(r.get(), {2.0, -4.0, nan_, -0.0, std::sqrt(2.0)}));
}

TEST(VecElementFunctions, LogExpPow)
{
  auto v = make<double>({1, std::exp(2.0)});
  vec_log(v.get());
  // The expected value repeats the rounded std::exp(2.0), because its logarithm need not be
  // exactly 2.
  EXPECT_TRUE(exactly(v.get(), {0.0, std::log(std::exp(2.0))}));
  auto d = make<double>({1000, 0.01, 0});
  vec_log10(d.get());
  EXPECT_TRUE(exactly(d.get(), {3.0, std::log10(0.01), -INFINITY}));
  auto e = make<double>({0, 1});
  vec_exp(e.get());
  EXPECT_TRUE(exactly(e.get(), {1.0, std::exp(1.0)}));
  auto p = make<double>({9, 2, -8});
  vec_pow(p.get(), 0.5);
  EXPECT_EQ(p.get()[0], 3.0);
  EXPECT_EQ(p.get()[1], std::sqrt(2.0));
  EXPECT_TRUE(std::isnan(p.get()[2]));
}

TEST(VecElementFunctions, AllocatingFormsLeaveTheArgument)
{
  auto v = make<double>({-1.5, -0.0, 2});
  owned_vec av{vec_new_abs(v.get())}, pv{vec_new_pow(v.get(), 2)};
  EXPECT_TRUE(exactly(av.get(), {1.5, -0.0, 2.0}));
  EXPECT_TRUE(exactly(pv.get(), {2.25, 0.0, 4.0}));
  EXPECT_TRUE(exactly(v.get(), {-1.5, -0.0, 2.0}));
  auto i = make<int>({-4, INT_MIN, 4});
  owned_ivec ai{ivec_new_abs(i.get())};
  EXPECT_TRUE(exactly(ai.get(), {4, INT_MIN, 4}));
  EXPECT_TRUE(exactly(i.get(), {-4, INT_MIN, 4}));
  auto c = make<cplx>({C(3, -4), C(0, 0), C(-1e300, 1e300)});
  owned_vec ac{cvec_new_abs(c.get())};
  EXPECT_TRUE(exactly(ac.get(), {5.0, 0.0, cnorm(C(-1e300, 1e300))}));
  // Squaring 1e300 directly would overflow to infinity, so the modulus has to be found without
  // doing that.
  EXPECT_TRUE(std::isfinite(ac.get()[2]));
}

// ---- applying a function --------------------------------------------------

// Records the call order: each call adds its sequence number times a step.
struct Counter {
  // Goes up by one per callback and carries on across calls that are given the same Counter.
  int calls;
  double step;
};
double count_real(double x, void *a)
{
  Counter *c = static_cast<Counter *>(a);
  // The post-increment makes the first call add 0 * step, the second 1 * step, and so on.
  return x + c->step * c->calls++;
}
int count_int(int x, void *a)
{
  Counter *c = static_cast<Counter *>(a);
  return x * 10 + c->calls++;
}

TEST(VecApplyFunction, InOrderWithTheOpaqueArgument)
{
  auto v = make<double>({1, 1, 1});
  Counter c{0, 0.5};
  vec_apply_function(v.get(), count_real, &c);
  EXPECT_TRUE(exactly(v.get(), {1.0, 1.5, 2.0}));
  owned_vec n{vec_new_apply_function(v.get(), count_real, &c)};
  // The counter continues at 3, so the additions are 1.5, 2 and 2.5.
  EXPECT_TRUE(exactly(n.get(), {2.5, 3.5, 4.5}));
  EXPECT_TRUE(exactly(v.get(), {1.0, 1.5, 2.0}));
  EXPECT_EQ(c.calls, 6);

  auto i = make<int>({1, 2, 3});
  Counter d{0, 0};
  EXPECT_EQ(ivec_apply_function(i.get(), count_int, &d), i.get());
  EXPECT_TRUE(exactly(i.get(), {10, 21, 32}));
  owned_ivec m{ivec_new_apply_function(i.get(), count_int, &d)};
  // Calls 3, 4 and 5 act on 10, 21 and 32: 10 * 10 + 3 = 103.
  EXPECT_TRUE(exactly(m.get(), {103, 214, 325}));
  EXPECT_TRUE(exactly(i.get(), {10, 21, 32}));
}

}  // namespace
