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

// What Bluestein's method needs for one length and direction: the filter
// spectrum (M values, scrambled order) and the factors applied before and
// after the convolution.
struct ChirpPlan {
  int len = 0;
  cvec H = nullptr;
  cvec pre = nullptr;
  cvec post = nullptr;
};

// The plans of the last few lengths per direction, built on first use of a
// length and kept (the callers transform many rows of one length). Each
// thread keeps its own plans and releases them when it ends, so a plan is
// never replaced while another call reads it, and no call takes a lock.
// Longer plans are built per call, so a thread keeps at most 16 MiB (8 plans
// of at most 2^16 filter values and 2 x 2^15 factors).
constexpr int kPlanSlots = 4;
constexpr int kMaxKeptLog2 = 16;

void release_plan(ChirpPlan &plan);

struct KeptPlans {
  ChirpPlan slots[2][kPlanSlots];
  int next_slot[2] = {0, 0};
  // Leaves empty slots behind, so a transform that runs later in this thread
  // (from a destructor of its own) builds its plan again.
  ~KeptPlans()
  {
    for (auto &dir : slots)
      for (ChirpPlan &p : dir)
        if (p.len) release_plan(p);
  }
};
thread_local KeptPlans kept_plans;

// Chirp c_n = e^(+-i pi n^2 / L): n^2 is kept reduced modulo 2L by adding
// 2n - 1 at each step, so the angle stays below 2 pi and exact to rounding
// for every length, and no product n*n is formed.
void build_plan(ChirpPlan &plan, int len, bool inv, int m)
{
  const int M = 1 << m;
  const double s = inv ? 1.0 / (double(M) * double(len)) : 1.0 / double(M);
  cvec h = new_vec<cplx>(M, M);
  for (int i = 0; i < M; i++) h[i] = cplx_0;
  h[0] = cplx_1;
  cvec pre = new_vec<cplx>(len, len), post = new_vec<cplx>(len, len);
  pre[0] = post[0] = cplx_1;
  const int64_t two_len = 2 * int64_t(len);
  int64_t r = 0;
  for (int n = 1; n < len; n++) {
    r += 2 * int64_t(n) - 1;
    if (r >= two_len) r -= two_len;
    const double theta = (double(r) * ZX_PI) / double(len);
    const double sn = std::sin(theta);
    const cplx q{std::cos(theta), inv ? -sn : sn};
    h[n] = h[M - n] = q;
    pre[n] = cconj(q);
    post[n] = cscale(cconj(q), s);
  }
  fft_forward(h, m);
  plan = ChirpPlan{len, h, pre, post};
}

void release_plan(ChirpPlan &plan)
{
  cvec_delete(plan.H);
  cvec_delete(plan.pre);
  cvec_delete(plan.post);
  plan = ChirpPlan{};
}

cvec bluestein(cvec x, bool inv)
{
  const int len = length_of(x);
  if (len == 0) return cvec_new(0);
  fft_init();
  const int m = doubled_pow2_log2(len);
  const double s = inv ? 1.0 / (double(1 << m) * double(len)) : 1.0 / double(1 << m);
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
  cvec y = zero_extended(x, m, plan->pre);
  y = chirp_finish(y, plan->H, m, plan->post, s, len);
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
  const int len = length_of(X);
  if (!direct_length(len)) return zx_idft(X);
  fft_init();
  cvec x = direct_dft<true>(X);
  cvec_div_by_real(x, double(len));
  return x;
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
  cvec y = zero_extended(x, m, nullptr);
  cvec h = new_vec<cplx>(M, M);
  for (int i = 0; i < M; i++) h[i] = cplx_0;
  h[0] = cplx_1;
  cvec p = new_vec<cplx>(len, len);
  p[0] = cplx_1;
  for (int n = 1; n < len; n++) {
    const double e = double(n) * double(n) / 2;
    const cplx w = cscale(cplx{std::cos(phi * e), std::sin(phi * e)}, std::pow(r, e));
    h[n] = h[M - n] = cinv(w);
    p[n] = cscale(w, s);
    y[n] = cmul(y[n], w);
  }
  fft_forward(h, m);
  y = chirp_finish(y, h, m, p, s, len);
  cvec_delete(h);
  cvec_delete(p);
  return y;
}

}  // extern "C"
