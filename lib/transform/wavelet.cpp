// 1-D lifting wavelet: two working vectors alternate between levels, so the
// detail of each split stays where it was written until the final pack.
#include "transform/wavelet.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "containers/alloc.hpp"
#include "containers/vec_fill.h"
#include "io/io.h"
#include "transform/lifting_impl.hpp"

namespace {

using namespace zx::detail;

// The literals are the scheme's definition; the 5/3 scale is 1.41421 exactly
// as written, not sqrt(2).
double __zx_wavelet_lifting_97_steps[] = {-1.586134342, -0.052980118, 0.882911075, 0.443506852};
zx_wavelet_lifting_t __zx_wavelet_lifting_97 = {4, 1.149604398, __zx_wavelet_lifting_97_steps};
double __zx_wavelet_lifting_53_steps[] = {-0.5, 0.25};
zx_wavelet_lifting_t __zx_wavelet_lifting_53 = {2, 1.41421, __zx_wavelet_lifting_53_steps};

zx_wavelet_t *as_wavelet(void *self) { return static_cast<zx_wavelet_t *>(self); }

void release(zx_wavelet_t *w)
{
  if (w->size == 0) return;
  vec_delete(w->current);
  vec_delete(w->spare);
  w->current = w->spare = nullptr;
}

// Warns when the levels asked do not all fit n samples.
void report_unfit(const zx_wavelet_t *w, int n)
{
  const int fit = levels_that_fit(n, w->levels);
  if (fit < w->levels || w->levels < 0)
    zx_warning("%d wavelet levels asked for a signal of %d samples; applying %d", w->levels, n, fit);
}

void wavelet_set_size(void *self, int n)
{
  zx_wavelet_t *w = as_wavelet(self);
  release(w);
  if (n < 0) {
    zx_warning("Wavelet size %d is negative; no size set", n);
    n = 0;
  }
  if (n != 0) {
    w->current = vec_new(n);
    w->spare = vec_new(n);
    report_unfit(w, n);
  }
  w->size = n;
}

void wavelet_get_size(void *self, int *n) { *n = as_wavelet(self)->size; }

void wavelet_get_output_size(void *, int *) {}

// Source of the detail of split k (1 <= k <= L) after all L splits.
vec detail_vector(const zx_wavelet_t *w, int L, int k) { return (L - k) % 2 == 0 ? w->current : w->spare; }

// Copies the bands between out and the working vectors, in the layout
// [a_L | d_L | ... | d_1]; to_out chooses the direction. out may be one of
// the working vectors, whose own bands are then already in place.
void move_bands(zx_wavelet_t *w, int L, double *out, bool to_out)
{
  int n[32];  // n[l] = samples at level l; L <= 31 since an int halves to 1 in 31 steps
  n[0] = w->size;
  for (int l = 1; l <= L; l++) n[l] = half_up(n[l - 1]);
  auto move = [&](vec v, int from, int to) {
    if (v == out) return;
    if (to_out) std::memcpy(out + from, v + from, sizeof(double) * static_cast<size_t>(to - from));
    else std::memcpy(v + from, out + from, sizeof(double) * static_cast<size_t>(to - from));
  };
  move(w->current, 0, n[L]);
  for (int k = L; k >= 1; k--) move(detail_vector(w, L, k), n[k], n[k - 1]);
}

// One split of the level's signal src (the input itself at level 0, which
// spares copying it, then current) into spare, which becomes current; -1 when
// every level is applied.
int split_level(zx_wavelet_t *w, int L, const double *src)
{
  if (w->level >= L) return -1;
  int n = w->size;
  for (int l = 0; l < w->level; l++) n = half_up(n);
  split_samples<1>(src, w->spare, w->spare + half_up(n), n, 1, w->lifting);
  std::swap(w->current, w->spare);
  w->level++;
  return 0;
}

// One merge into current; -1 at level 0.
int merge_level(zx_wavelet_t *w)
{
  if (w->level == 0) return -1;
  w->level--;
  int n = w->size;
  for (int l = 0; l < w->level; l++) n = half_up(n);
  merge_samples<1>(w->current, w->current + half_up(n), w->spare, n, 1, w->lifting);
  std::swap(w->current, w->spare);
  return 0;
}

// Forward transform of N > 0 samples while no size is set, with working
// storage for this call only. The level-0 split writes every sample, straight
// into the vector returned (its high half is d_1, already in place); the later
// levels act on at most ceil(N/2) samples and alternate between that vector
// and one of ceil(N/2) elements, whose bands the pack then copies over. Same
// steps on the same data as with a size set, with half the second block.
vec lazy_forward(zx_wavelet_t *w, vec x)
{
  const int N = length_of(x);
  report_unfit(w, N);
  const int L = levels_that_fit(N, w->levels);
  w->level = 0;
  if (L == 0) return vec_clone(x);
  w->size = N;
  w->spare = vec_new(N);
  w->current = vec_new(L > 1 ? half_up(N) : 0);
  while (split_level(w, L, w->level ? w->current : x) == 0) {}
  vec out = detail_vector(w, L, 1);
  move_bands(w, L, out, true);
  vec_delete(out == w->current ? w->spare : w->current);
  w->current = w->spare = nullptr;
  w->size = 0;
  return out;
}

// Inverse transform of N > 0 coefficients while no size is set, with working
// storage for this call only: the vector returned and one of floor(N/2)
// elements. Level l is rebuilt in the top n_l elements of the result, from its
// low band in the top n_(l+1) of them and its detail, read from c as it is
// unscaled into the second vector. The interleaved samples are written from the
// bottom of the level's region while the low band is read from its top, each
// position written only once its low sample has been read, so the merge may
// share the block. Same steps on the same data as with a size set.
vec lazy_inverse(zx_wavelet_t *w, vec c)
{
  const int N = length_of(c);
  report_unfit(w, N);
  const int L = levels_that_fit(N, w->levels);
  int n[32];  // n[l] = samples at level l, as in move_bands
  n[0] = N;
  for (int l = 1; l <= L; l++) n[l] = half_up(n[l - 1]);
  vec out = vec_new(N), detail = vec_new(L > 0 ? N / 2 : 0);
  std::memcpy(out + N - n[L], c, sizeof(double) * static_cast<size_t>(n[L]));
  for (int l = L - 1; l >= 0; l--) {
    merge_samples<1>(out + N - n[l + 1], detail, out + N - n[l], n[l], 1, w->lifting, c + n[l + 1]);
  }
  vec_delete(detail);
  w->level = 0;
  return out;
}

// Runs one direction: sets the size from x when none is set (and releases it
// afterwards), checks x against it, and fills a new vector.
template <bool Forward>
vec wavelet_run(void *self, vec x)
{
  zx_wavelet_t *w = as_wavelet(self);
  const int N = length_of(x);
  const bool lazy = w->size == 0;
  if (N == 0) {
    if (!lazy) zx_warning("Wavelet input of 0 samples, size set to %d; returning an empty vector", w->size);
    return vec_new(0);
  }
  if (lazy) {
    if constexpr (Forward) return lazy_forward(w, x);
    else return lazy_inverse(w, x);
  }
  if (N != w->size) {
    zx_warning("Wavelet input of %d samples, size set to %d; returning an empty vector", N, w->size);
    return vec_new(0);
  }
  const int L = levels_that_fit(N, w->levels);
  if constexpr (Forward) {
    w->level = 0;
    if (L == 0) vec_copy(w->current, x);
    while (split_level(w, L, w->level ? w->current : x) == 0) {}
  } else {
    w->level = L;
    move_bands(w, L, x, false);
    while (merge_level(w) == 0) {}
  }
  vec out;
  if constexpr (Forward) {
    out = vec_new(N);
    move_bands(w, L, out, true);
  } else {
    out = vec_clone(w->current);
  }
  return out;
}

vec wavelet_transform(void *self, vec v) { return wavelet_run<true>(self, v); }
vec wavelet_itransform(void *self, vec c) { return wavelet_run<false>(self, c); }

void wavelet_destructor(void *self)
{
  zx_wavelet_t *w = as_wavelet(self);
  release(w);
  w->base_destructor(w);
}

}  // namespace

extern "C" {

zx_wavelet_lifting_t *zx_wavelet_lifting_97 = &__zx_wavelet_lifting_97;
zx_wavelet_lifting_t *zx_wavelet_lifting_53 = &__zx_wavelet_lifting_53;

zx_wavelet_t *zx_wavelet_t_instanciate(zx_wavelet_t *self, int reserved, ...)
{
  (void)reserved;
  zx_transform_t_instanciate(&self->parent);
  self->parent.parent.type = self->magic = zx_wavelet_t_magic;
  self->base_destructor = self->parent.parent.destructor;
  self->parent.parent.destructor = wavelet_destructor;
  self->parent.transform = wavelet_transform;
  self->parent.itransform = wavelet_itransform;
  self->parent.get_output_size = wavelet_get_output_size;
  self->parent.set_size = wavelet_set_size;
  self->parent.get_size = wavelet_get_size;
  va_list ap;
  va_start(ap, reserved);
  self->lifting = va_arg(ap, zx_wavelet_lifting_t *);
  self->levels = va_arg(ap, int);
  va_end(ap);
  self->size = 0;
  self->level = 0;
  self->current = self->spare = nullptr;
  return self;
}

zx_wavelet_t *zx_wavelet_new(zx_wavelet_lifting_t *lifting, int levels)
{
  return zx_wavelet_t_instanciate(static_cast<zx_wavelet_t *>(__zx_object_alloc(sizeof(zx_wavelet_t))), 0,
                                  lifting, levels);
}

vec zx_dwt(vec v, zx_wavelet_lifting_t *lifting, int levels)
{
  zx_wavelet_t *w = zx_wavelet_new(lifting, levels);
  vec c = __zx_transform(w, v);
  w->parent.parent.destructor(w);
  return c;
}

vec zx_idwt(vec c, zx_wavelet_lifting_t *lifting, int levels)
{
  zx_wavelet_t *w = zx_wavelet_new(lifting, levels);
  vec v = __zx_itransform(w, c);
  w->parent.parent.destructor(w);
  return v;
}

vec *zx_wavelet_split(vec c, int L)
{
  if (L < 0) {
    zx_warning("Cannot split wavelet coefficients into %d levels", L);
    return nullptr;
  }
  auto *bands = static_cast<vec *>(__zx_object_alloc(sizeof(vec) * static_cast<size_t>(L + 1)));
  // Entry k holds the detail of split L + 1 - k: positions n_(L+1-k) .. n_(L-k) - 1.
  int hi = length_of(c), lo = half_up(hi);
  for (int k = L; k >= 1; k--, hi = lo, lo = half_up(lo)) bands[k] = vec_get_subvector(c, lo, hi - 1);
  bands[0] = vec_get_subvector(c, 0, hi - 1);
  return bands;
}

vec zx_wavelet_merge(vec *bands, int L)
{
  if (L < 0) {
    zx_warning("Cannot merge wavelet coefficients of %d levels", L);
    return vec_new(0);
  }
  int N = 0;
  for (int k = 0; k <= L; k++) N += length_of(bands[k]);
  // Check every band against the layout of N samples before writing any.
  bool fits = true;
  int hi = N, lo = half_up(N);
  for (int k = L; k >= 1; k--, hi = lo, lo = half_up(lo)) fits = fits && length_of(bands[k]) == hi - lo;
  if (!fits || length_of(bands[0]) != hi) {
    zx_warning("Wavelet bands of %d samples in all do not form a %d-level layout; returning an empty vector",
               N, L);
    return vec_new(0);
  }
  vec c = vec_new(N);
  int p = half_up(N);
  for (int k = L; k >= 1; k--, p = half_up(p)) vec_set_subvector(c, bands[k], p);
  vec_set_subvector(c, bands[0], 0);
  return c;
}

}  // extern "C"
