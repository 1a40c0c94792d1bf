// DFT of any length: dispatch by length, direct sums, Bluestein's method and
// the chirp-z transform.
#include "fourier/dft.h"

#include <cmath>
#include <cstdint>

#include "containers/vec_fill.h"
#include "containers/vec_arith.h"
#include "fourier/dft_impl.hpp"
#include "fourier/fft.h"

namespace zx::detail {
namespace {

// What Bluestein's method needs for one length and direction: the chirp
// factors c (L values, applied before and after the convolution) and the
// filter spectrum H (M values, scrambled order, times the scale).
struct ChirpPlan {
  int len = 0;
  ChirpFactors f{};
  cplx *H = nullptr;
  cvec f_block = nullptr;
  cvec H_block = nullptr;
};

// The plans of the last few lengths per direction, built on first use of a
// length and kept (the callers transform many rows of one length), and one
// work vector for the convolution. Each thread keeps its own, releases them
// when it ends and never replaces a plan while a call of its own reads it,
// so no call takes a lock. Longer plans and their work vectors are built per
// call, so a thread keeps at most 21 MiB (8 plans of at most 2^16 filter
// values and 3 x 2^15 factors, and a work vector of 2^16 values).
constexpr int kPlanSlots = 4;
constexpr int kMaxKeptLog2 = 16;

void release_plan(ChirpPlan &plan)
{
  cvec_delete(plan.f_block);
  cvec_delete(plan.H_block);
  plan = ChirpPlan{};
}

struct KeptPlans {
  ChirpPlan slots[2][kPlanSlots];
  int next_slot[2] = {0, 0};
  cvec work_block = nullptr;
  cplx *work = nullptr;
  int work_log2 = 0;
  // Leaves empty slots behind, so a transform that runs later in this thread
  // (from a destructor of its own) builds its plan again.
  ~KeptPlans()
  {
    for (auto &dir : slots)
      for (ChirpPlan &p : dir)
        if (p.len) release_plan(p);
    if (work_block) cvec_delete(work_block);
    work_block = nullptr;
    work = nullptr;
    work_log2 = 0;
  }
};
thread_local KeptPlans kept_plans;

// Work space of 2^m values: the thread's own up to 2^kMaxKeptLog2 values,
// else a new block that the caller releases (*owned).
cplx *work_vector(int m, cvec *owned)
{
  *owned = nullptr;
  if (m > kMaxKeptLog2) return new_line_aligned(1 << m, owned);
  KeptPlans &kept = kept_plans;
  if (kept.work_log2 < m) {
    if (kept.work_block) cvec_delete(kept.work_block);
    kept.work = new_line_aligned(1 << m, &kept.work_block);
    kept.work_log2 = m;
  }
  return kept.work;
}

// Chirp q_n = e^(+-i pi n^2 / L): n^2 is kept reduced modulo 2L by adding
// 2n - 1 at each step, so no product n*n is formed, and q_n is read from a
// long double table of e^(+-i pi j/L), j < L (negated for j >= L). Kept
// plans transform the filter in long double and round its spectrum once;
// longer ones transform the rounded filter with the double kernels.
void build_plan(ChirpPlan &plan, int len, bool inv, int m)
{
  const int M = 1 << m;
  const long double s = inv ? 1.0L / ((long double)M * len) : 1.0L / M;
  const bool exact = m <= kMaxKeptLog2;
  // c, and for the halved convolutions d and e or on the natural-order
  // kernels t (2L values), one after the other, each from a line start.
  const bool halved = m > kSplitAboveLog2, natural = chirp_natural_order(m);
  const int stride = (len + 3) & ~3;
  cvec f_block, H_block;
  cplx *c = new_line_aligned(halved || natural ? 3 * stride : len, &f_block), *H = new_line_aligned(M, &H_block);
  cplx *d = halved ? c + stride : nullptr, *e = halved ? c + 2 * stride : nullptr, *t = natural ? c + stride : nullptr;
  ldcplx *h = exact ? new_long(size_t(M)) : nullptr;
  ldcplx *roots = new_long(size_t(len)), *twiddles = halved ? new_long(size_t(len)) : nullptr;
  pi_fraction_roots(roots, size_t(len), inv ? -1 : 1, (long double)len);
  if (halved) pi_fraction_roots(twiddles, size_t(len), -1, (long double)(M / 2));
  // The filter carries the scale, which the transform passes on to H.
  const auto put = [&](int i, ldcplx q) {
    q = ldcplx{q.re * s, q.im * s};
    if (exact) h[i] = q;
    else H[i] = cplx{double(q.re), double(q.im)};
  };
  for (int i = 0; i < M; i++) put(i, ldcplx{0, 0});
  put(0, ldcplx{1, 0});
  const auto set_factors = [&](int n, ldcplx cn) {
    c[n] = cplx{double(cn.re), double(cn.im)};
    if (!halved) return;
    const ldcplx t = twiddles[n];
    d[n] = cplx{double(cn.re * t.re - cn.im * t.im), double(cn.re * t.im + cn.im * t.re)};
    e[n] = cplx{double(cn.re * t.re + cn.im * t.im), double(cn.im * t.re - cn.re * t.im)};
  };
  set_factors(0, ldcplx{1, 0});
  const int64_t two_len = 2 * int64_t(len);
  int64_t r = 0;
  for (int n = 1; n < len; n++) {
    r += 2 * int64_t(n) - 1;
    if (r >= two_len) r -= two_len;
    ldcplx q = roots[r < len ? r : r - len];
    if (r >= len) q = ldcplx{-q.re, -q.im};
    put(n, q);
    put(M - n, q);
    set_factors(n, ldcplx{q.re, -q.im});
  }
  release_long(roots);
  if (twiddles) release_long(twiddles);
  if (exact) {
    long_double_fft(h, m);
    for (int i = 0; i < M; i++) H[i] = cplx{double(h[i].re), double(h[i].im)};
    release_long(h);
    bitrev_permute(H, m);  // to natural order
    if (!natural) _ifft_mangle(H, m);  // to the kernels' order
  } else {
    fft_forward(H, m);
  }
  if (natural) chirp_twiddles(t, c, len);
  plan = ChirpPlan{len, ChirpFactors{c, d, e, t}, H, f_block, H_block};
}

cvec bluestein(cvec x, bool inv)
{
  const int len = length_of(x);
  if (len == 0) return cvec_new(0);
  fft_init();
  const int m = doubled_pow2_log2(len);
  ChirpPlan local;
  ChirpPlan *plan = &local;
  if (m <= kMaxKeptLog2) {
    KeptPlans &kept = kept_plans;
    ChirpPlan *slots = kept.slots[inv];
    plan = nullptr;
    for (int i = 0; i < kPlanSlots && !plan; i++)
      if (slots[i].len == len) plan = &slots[i];
    if (!plan) {
      int &next = kept.next_slot[inv];
      plan = &slots[next];
      next = (next + 1) % kPlanSlots;
      if (plan->len) release_plan(*plan);
      build_plan(*plan, len, inv, m);
    }
  } else {
    build_plan(local, len, inv, m);
  }
  cvec owned;
  cplx *work = work_vector(chirp_work_log2(m, plan->f.t != nullptr), &owned);
  cvec y = new_vec<cplx>(len, len);
  chirp_convolve(y, x, plan->f, plan->H, len, m, work);
  if (owned) cvec_delete(owned);
  if (plan == &local) release_plan(local);
  return y;
}

template <bool Inv> cvec dispatch(cvec x)
{
  const int len = length_of(x);
  if (len == 0) return cvec_new(0);
  if (len == 1) return cvec_clone(x);
  if ((len & (len - 1)) == 0) return Inv ? zx_ifft(x) : zx_fft(x);
  if (len <= kDftDirectMax) return Inv ? zx_sidft(x) : zx_sdft(x);
  return bluestein(x, Inv);
}

bool direct_length(int len) { return len >= 2 && len <= kDftDirectMax; }

}  // namespace
}  // namespace zx::detail

using namespace zx::detail;

extern "C" {

cvec zx_dft(cvec x) { return dispatch<false>(x); }
cvec zx_idft(cvec X) { return dispatch<true>(X); }

cvec zx_dft_real(vec x)
{
  cvec c = vec_to_cvec(x);
  cvec X = zx_dft(c);
  cvec_delete(c);
  return X;
}

vec zx_idft_real(cvec X)
{
  cvec c = zx_idft(X);
  const int len = length_of(c);
  vec x = vec_new(len);
  for (int i = 0; i < len; i++) x[i] = c[i].re;
  cvec_delete(c);
  return x;
}

// Lengths outside 2..kDftDirectMax have no root table; they take the general path.
cvec zx_sdft(cvec x)
{
  if (!direct_length(length_of(x))) return zx_dft(x);
  fft_init();
  return direct_dft<false>(x);
}

cvec zx_sidft(cvec X)
{
  if (!direct_length(length_of(X))) return zx_idft(X);
  fft_init();
  return direct_dft<true>(X);
}

cvec zx_fdft(cvec x, int inverse) { return bluestein(x, inverse != 0); }

// w_n = z^(n^2/2) = |z|^e (cos phi e, sin phi e), e = n^2/2 formed in double
// (exact below 2^26), so long vectors cannot overflow an integer. z = 0 has no
// chirp; its values follow from 0^0 = 1: Y[0] = sum x, Y[k] = x[0].
cvec zx_fzt(cvec x, cplx z)
{
  const int len = length_of(x);
  if (len == 0) return cvec_new(0);
  if (z.re == 0 && z.im == 0) {
    cvec Y = new_vec<cplx>(len, len);
    cplx sum = cplx_0;
    for (int n = 0; n < len; n++) sum = cadd(sum, x[n]);
    Y[0] = sum;
    for (int k = 1; k < len; k++) Y[k] = x[0];
    return Y;
  }
  fft_init();
  const int m = doubled_pow2_log2(len), M = 1 << m;
  const double s = 1.0 / double(M), r = cnorm(z), phi = cang(z);
  // The filter 1/w (its spectrum scaled by 1/M, exactly), the factors w, w
  // times the twiddles e^(-+2 pi i n/M) and w as twiddles (2L values).
  cvec H = new_vec<cplx>(M, M), w = new_vec<cplx>(5 * len, 5 * len);
  cplx *wd = w + len, *we = w + 2 * len, *wt = w + 3 * len;
  for (int i = 0; i < M; i++) H[i] = cplx_0;
  H[0] = cplx_1;
  for (int n = 0; n < len; n++) {
    const double e = double(n) * double(n) / 2;
    w[n] = n == 0 ? cplx_1 : cscale(cplx{std::cos(phi * e), std::sin(phi * e)}, std::pow(r, e));
    if (n > 0) H[n] = H[M - n] = cinv(w[n]);
    const double t = (2.0 * double(n) * ZX_PI) / double(M);
    const cplx tw{std::cos(t), -std::sin(t)};
    wd[n] = cmul(w[n], tw);
    we[n] = cmul(w[n], cconj(tw));
  }
  fft_forward(H, m);
  const bool natural = chirp_natural_order(m);
  if (natural) bitrev_permute(H, m);
  for (int i = 0; i < M; i++) H[i] = cscale(H[i], s);
  cvec owned;
  cplx *work = work_vector(chirp_work_log2(m, natural), &owned);
  cvec Y = new_vec<cplx>(len, len);
  chirp_twiddles(wt, w, len);
  chirp_convolve(Y, x, ChirpFactors{w, wd, we, natural ? wt : nullptr}, H, len, m, work);
  if (owned) cvec_delete(owned);
  cvec_delete(H);
  cvec_delete(w);
  return Y;
}

}  // extern "C"
