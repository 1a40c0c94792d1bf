// Radix-2 FFT tables, the public transforms and FFT-based convolution.
#include "fourier/fft.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "containers/alloc.hpp"
#include "containers/vec_arith.h"
#include "containers/vec_search.h"
#include "fourier/dft.h"
#include "fourier/fft_impl.hpp"
#include "fourier/fft_kernel_impl.hpp"

// Process-wide tables, built on first use by fft_init and never released.
// They are written once, before fft_init returns to any caller, and only read
// afterwards, so transforms may run in several threads at once.
extern "C" {
const int cache_size = 32 << zx::detail::kFftLog2N0;  // N0 = cache_size / 32
int fft_log2size = 0;
cvec fft_roots = nullptr;
ivec fft_perm = nullptr;
cvec dft_roots[16] = {};
int fft_init_done = 0;
}

namespace zx::detail {
namespace {

constexpr long double kPiOver2L = 1.57079632679489661923132169163975144L;

cplx *stage_twiddles = nullptr;
cplx *twiddles64 = nullptr;
// Roots of the spans beyond N0, each built by the first transform that needs
// it (call_once: concurrent first callers wait for the one that builds it).
BigRoots big_roots[32] = {};
std::once_flag big_roots_built[32];

// e^(+2 pi i t / len) in long double for 0 <= t < len (len <= 2^60): the
// angle is first reduced exactly to the octant [0, pi/4] by the symmetries
// of the quadrants, so the only roundings are those of the quotient and of
// cosl and sinl, far below a double's unit in the last place.
struct LongRoot {
  long double c, s;
};
LongRoot long_root(uint64_t t, uint64_t len)
{
  const uint64_t q = (4 * t) / len, r = 4 * t - q * len;  // angle = (q + r/len) pi/2
  const bool upper = 2 * r > len;                           // past pi/4 in the quadrant
  const long double a = kPiOver2L * (long double)(upper ? len - r : r) / (long double)len;
  long double c = cosl(a), s = sinl(a);
  if (upper) std::swap(c, s);
  switch (q & 3) {
    case 0: return {c, s};
    case 1: return {-s, c};
    case 2: return {-c, -s};
    default: return {s, -c};
  }
}

// e^(-2 pi i t / len) rounded to double.
cplx root_minus(uint64_t t, uint64_t len)
{
  const LongRoot w = long_root(t, len);
  return cplx{double(w.c), double(-w.s)};
}

void build_stage_twiddles()
{
  const int n0 = 1 << fft_log2size;
  // Quarter spans 1, 2, ..., N0/4: 3 (1 + 2 + ... + N0/4) = 3 (N0/2 - 1)
  // twiddles, two values each.
  const int len = 6 * (n0 / 2 - 1);
  stage_twiddles = new_vec<cplx>(len, len);
  for (int h = 1; h <= n0 / 4; h *= 2) {
    cplx *t = stage_twiddles + 6 * (h - 1);
    for (int k = 0; k < 3; k++)
      for (int i = 0; i < h; i++) {
        const cplx w = root_minus(uint64_t((k + 1) * i), uint64_t(4 * h));
        t[2 * k * h + i] = cplx{w.re, w.re};
        t[(2 * k + 1) * h + i] = cplx{-w.im, w.im};
      }
  }
  twiddles64 = new_vec<cplx>(7 * 16, 7 * 16);
  for (int k = 1; k < 8; k++)
    for (int j = 0; j < 8; j++) {
      const cplx w = root_minus(uint64_t(j * k), 64);
      twiddles64[16 * (k - 1) + j] = cplx{w.re, w.re};
      twiddles64[16 * (k - 1) + 8 + j] = cplx{-w.im, w.im};
    }
}

// Chosen with the other tables; changed afterwards only by the test switch.
FftKernels active_kernels{};

}  // namespace

const cplx *fft_stage_twiddles() { return stage_twiddles; }
const cplx *fft64_twiddles() { return twiddles64; }

FftKernels fft_narrow_kernels() { return kernel_set<v2d>(); }

bool fft_cpu_has_avx()
{
#if defined(__x86_64__) && defined(__GNUC__)
  return __builtin_cpu_supports("avx");
#else
  return true;  // the wide kernels are built for the default target here
#endif
}

bool fft_cpu_has_avx512()
{
#if defined(__x86_64__) && defined(__GNUC__)
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
#else
  return true;  // the four-value kernels are built for the default target here
#endif
}

const FftKernels &fft_kernels() { return active_kernels; }

namespace {

FftKernels widest_kernels(int lanes)
{
  if (lanes >= 4 && fft_cpu_has_avx512()) return fft_wide512_kernels();
  if (lanes >= 2 && fft_cpu_has_avx()) return fft_wide_kernels();
  return fft_narrow_kernels();
}

}  // namespace

void fft_use_kernel_lanes(int lanes)
{
  fft_init();
  active_kernels = widest_kernels(lanes);
}

void fft_use_wide_kernels(bool wide) { fft_use_kernel_lanes(wide ? 4 : 1); }

const BigRoots &fft_big_roots(int s)
{
  BigRoots &r = big_roots[s];
  std::call_once(big_roots_built[s], [&r, s] {
    const int b = s / 2;
    const uint64_t len = uint64_t(1) << s, fine = uint64_t(1) << b, coarse = uint64_t(1) << (s - b);
    cplx *hi = new_vec<cplx>(int(coarse), int(coarse)), *lo = new_vec<cplx>(int(coarse), int(coarse));
    cplx *f = new_vec<cplx>(int(fine), int(fine));
    for (uint64_t j = 0; j < coarse; j++) {
      const LongRoot w = long_root(j << b, len);
      hi[j] = cplx{double(w.c), double(-w.s)};
      lo[j] = cplx{double(w.c - (long double)hi[j].re), double(-w.s - (long double)hi[j].im)};
    }
    // cos - 1 = -2 sin^2(a/2) keeps the small difference to full precision.
    for (uint64_t j = 0; j < fine; j++) {
      const LongRoot h = long_root(j, 2 * len), w = long_root(j, len);
      f[j] = cplx{double(-2 * h.s * h.s), double(-w.s)};
    }
    r.coarse_hi = hi;
    r.coarse_lo = lo;
    r.fine_minus_one = f;
    r.b = b;
  });
  return r;
}

namespace {

void init_tables()
{
  const int n0 = 1 << kFftLog2N0;
  fft_log2size = kFftLog2N0;
  fft_roots = _cvec_push(cvec_new_unit_roots(n0), cplx_1);
  // Bit-reversed counter: add one at the top bit, carrying downwards.
  fft_perm = ivec_new(n0);
  fft_perm[0] = 0;
  fft_perm[n0 - 1] = n0 - 1;
  for (int k = 1, a = 0; k < n0 - 1; k++) {
    int b = n0;
    do {
      b >>= 1;
      a ^= b;
    } while (!(a & b));
    fft_perm[k] = a;
  }
  for (int len = 2; len <= kDftDirectMax; len++) dft_roots[len] = cvec_new_unit_roots(len);
  build_stage_twiddles();
  active_kernels = widest_kernels(4);
  std::atomic_ref<int>(fft_init_done).store(1, std::memory_order_release);
}

enum class Product { conv, corr, autocorr };

// Zero-extends clones of a (and b) to M = 2^m >= 2 max(length), multiplies
// the spectra in the kernels' scrambled order, transforms back and keeps
// `keep` values; M >= 2L keeps the circular wrap away from them.
cvec spectral_product(cvec a, cvec b, Product op, int keep)
{
  const int la = length_of(a), lb = length_of(b);
  if (la == 0 || lb == 0) {
    cplx *c = new_vec<cplx>(keep, keep);
    for (int i = 0; i < keep; i++) c[i] = cplx_0;
    return c;
  }
  fft_init();
  const int m = doubled_pow2_log2(la > lb ? la : lb);
  const int M = 1 << m;
  auto extended = [M](cvec v) {
    const int n = length_of(v);
    cvec c = _cvec_set_length(cvec_clone(v), M);
    for (int i = n; i < M; i++) c[i] = cplx_0;
    return c;
  };
  cvec fa = extended(a);
  _fft(fa, m);
  if (op == Product::autocorr) {
    cvec_abssqr(fa);
  } else {
    cvec fb = extended(b);
    _fft(fb, m);
    if (op == Product::conv) cvec_mul(fa, fb);
    else cvec_conj_mul(fa, fb);
    cvec_delete(fb);
  }
  _ifft(fa, m);
  cvec_div_by_real(fa, double(M));
  return _cvec_set_length(fa, keep);
}

}  // namespace
}  // namespace zx::detail

using namespace zx::detail;

extern "C" {

// The tables are built by the first caller; callers that arrive meanwhile
// wait until they are complete. Later calls cost one load of the guard.
void fft_init(void)
{
  static const bool built = (init_tables(), true);
  (void)built;
}

int intlog2(int n)
{
  int r = -1;
  for (; n > 0; n >>= 1) r++;
  return r;
}

// The kernels read the twiddle tables: fft_init first (a guard test after the
// first call).
void _fft(cvec p, int n) { fft_init(), fft_forward(p, n); }
void _ifft(cvec p, int n) { fft_init(), fft_inverse(p, n); }
void __fft_dif(cvec p, int n) { fft_init(), fft_forward(p, n); }
void __ifft_dit(cvec p, int n) { fft_init(), fft_inverse(p, n); }
void _fft_demangle(cvec p, int n) { bitrev_permute(p, n); }
void _ifft_mangle(cvec p, int n) { bitrev_permute(p, n); }
// Reversal of one or two positions changes nothing.
void cplx_array_bitrev_permute(cplx *p, int count)
{
  if (count > 2) bitrev_permute(p, intlog2(count));
}

void __cplx_swap(cplx *a, cplx *b)
{
  const cplx t = *a;
  *a = *b;
  *b = t;
}

// The kernels copy the input in bit-reversed order and transform it by
// decimation in time (64 values: two passes of 8-point transforms into the
// result), so no separate reordering pass is needed.
cvec zx_fft(cvec x)
{
  const int len = length_of(x);
  if (len == 0 || (len & (len - 1))) return zx_dft(x);
  fft_init();
  const int n = __builtin_ctz(unsigned(len));  // len is a power of two
  cvec y = new_vec<cplx>(len, len);
  active_kernels.forward_copy(y, x, n);
  return y;
}

cvec zx_ifft(cvec X)
{
  const int len = length_of(X);
  if (len == 0 || (len & (len - 1))) return zx_idft(X);
  fft_init();
  const int n = __builtin_ctz(unsigned(len));
  cvec y = new_vec<cplx>(len, len);
  // 1/len is a power of two: scaling first gives the same values (unless they
  // are subnormal).
  active_kernels.inverse_copy(y, X, n, 1.0 / len);
  return y;
}

cvec cvec_fft_conv(cvec a, cvec b)
{
  const int keep = length_of(a) + length_of(b) - 1;
  return spectral_product(a, b, Product::conv, keep > 0 ? keep : 0);
}

cvec cvec_fft_corr(cvec a, cvec b)
{
  const int la = length_of(a), lb = length_of(b);
  return spectral_product(a, b, Product::corr, la > lb ? la : lb);
}

cvec cvec_fft_autocorr(cvec a) { return spectral_product(a, a, Product::autocorr, length_of(a)); }

}  // extern "C"
