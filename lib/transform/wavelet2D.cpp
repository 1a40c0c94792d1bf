// 2-D lifting wavelet over one working buffer.
//
// With b_l = W'H' / 2^l, level l reads its input at b_l (h_l rows of stride
// w_l; the image itself at b_0 with stride W), splits every row into the
// row-low half at 0 and the row-high half at b_l/2, then every column of the
// row-high half into the top-right band at b_l and the bottom-right band at
// 5b_l/4, and every column of the row-low half into the next approximation at
// b_l/2 (the input region of level l + 1) and the bottom-left band at 3b_l/4.
// A level writes only below 3b_l/2 and the bands of earlier levels lie at or
// above it, so every band stays where it was written until the final pack.
// The merge runs the same plan backwards: columns of the left halves, columns
// of the right halves, then rows; each pass reads regions the next overwrites.
#include "transform/wavelet2D.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "containers/mat_sub.h"
#include "containers/alloc.hpp"
#include "io/io.h"
#include "transform/lifting_impl.hpp"

namespace {

using namespace zx::detail;

zx_wavelet2D_t *as_wavelet2D(void *self) { return static_cast<zx_wavelet2D_t *>(self); }

// Levels that fit a w x h image when L are asked: each split needs an
// approximation at least 2 wide and 2 high.
int levels_that_fit2D(int w, int h, int L)
{
  int l = 0;
  for (; l < L && w >= 2 && h >= 2; l++) w = half_up(w), h = half_up(h);
  return l;
}

// Sizes of every level of a W x H image with the levels that fit.
struct Plan {
  int L;
  std::ptrdiff_t b0;  // W'H'
  int w[33], h[33];   // L <= 31: a split needs 2 samples, an int halves to 1 in 31 steps
  Plan(int W, int H, int levels) : L(levels_that_fit2D(W, H, levels))
  {
    const std::int64_t step = std::int64_t{1} << L;
    const std::int64_t Wp = (W + step - 1) / step * step, Hp = (H + step - 1) / step * step;
    if (2 * Wp * Hp > INT32_MAX) zx_error("Image of %dx%d is too large for the 2-D wavelet buffer", W, H);
    b0 = static_cast<std::ptrdiff_t>(Wp * Hp);
    w[0] = W, h[0] = H;
    for (int l = 1; l <= L; l++) w[l] = half_up(w[l - 1]), h[l] = half_up(h[l - 1]);
  }
  std::ptrdiff_t b(int l) const { return b0 >> l; }
};

void release(zx_wavelet2D_t *d)
{
  if (d->width == 0 || d->height == 0) return;
  vec_delete(d->buffer);
  d->buffer = nullptr;
}

void wavelet2D_set_size(void *self, int w, int h)
{
  zx_wavelet2D_t *d = as_wavelet2D(self);
  release(d);
  if (w < 0 || h < 0) {
    zx_warning("Wavelet image size %dx%d is negative; no size set", w, h);
    w = h = 0;
  }
  if (w != 0 && h != 0) {
    const Plan plan(w, h, d->levels);
    d->buffer = vec_new(static_cast<int>(2 * plan.b0));
    if (plan.L < d->levels || d->levels < 0)
      zx_warning("%d wavelet levels asked for an image of %dx%d; applying %d", d->levels, w, h, plan.L);
  }
  d->width = w;
  d->height = h;
}

void wavelet2D_get_size(void *self, int *w, int *h)
{
  *w = as_wavelet2D(self)->width;
  *h = as_wavelet2D(self)->height;
}

void wavelet2D_get_output_size(void *, int *, int *) {}

int wavelet2D_copy(zx_wavelet2D_t *dst, zx_wavelet2D_t *src)
{
  if (dst == src || src->width == 0 || src->height == 0) return 0;
  dst->parent.set_size(dst, src->width, src->height);
  if (length_of(dst->buffer) != length_of(src->buffer)) {
    zx_warning("Cannot copy a %d-level wavelet into a %d-level one", src->levels, dst->levels);
    return -1;
  }
  vec_copy(dst->buffer, src->buffer);
  return 0;
}

// Band geometry of an h x w matrix read with L levels, whether or not every
// level fits: f(e, band) for entry 0, the approximation, and for k = 1 .. L
// the top-right, bottom-left and bottom-right bands of split L - k (entries
// 3k - 2, 3k - 1, 3k).
struct Band {
  int r, c, rows, cols;
};

template <class F>
void for_each_band(int h, int w, int L, F &&f)
{
  for (int l = 0; l < L; l++, h = half_up(h), w = half_up(w)) {
    const int ch = half_up(h), fh = h / 2, cw = half_up(w), fw = w / 2, k = L - l;
    f(3 * k - 2, Band{0, cw, ch, fw});
    f(3 * k - 1, Band{ch, 0, fh, cw});
    f(3 * k, Band{ch, cw, fh, fw});
  }
  f(0, Band{0, 0, h, w});
}

// Copies a block of rows x cols between the matrix m (at row r, column c) and
// the buffer region at p with stride cols; to_mat chooses the direction.
void move_block(mat m, int r, int c, double *p, int rows, int cols, bool to_mat)
{
  for (int i = 0; i < rows; i++, p += cols) {
    double *row = m[r + i] + c;
    if (to_mat) std::memcpy(row, p, sizeof(double) * static_cast<size_t>(cols));
    else std::memcpy(p, row, sizeof(double) * static_cast<size_t>(cols));
  }
}

// Moves every band of the plan between the coefficient matrix and the buffer:
// the three bands of split l from b_l, 3b_l/4 and 5b_l/4, the approximation
// from b_L.
void move_bands(const Plan &plan, double *B, mat m, bool to_mat)
{
  for_each_band(plan.h[0], plan.w[0], plan.L, [&](int e, const Band &band) {
    std::ptrdiff_t at = plan.b(plan.L);
    if (e > 0) {
      const int k = (e + 2) / 3;
      const std::ptrdiff_t b = plan.b(plan.L - k), region[3] = {b, 3 * b / 4, 5 * b / 4};
      at = region[e - (3 * k - 2)];
    }
    move_block(m, band.r, band.c, B + at, band.rows, band.cols, to_mat);
  });
}

void split_level(const Plan &plan, double *B, int l, const zx_wavelet_lifting_t *s)
{
  const int w = plan.w[l], h = plan.h[l], cw = half_up(w), fw = w / 2;
  const std::ptrdiff_t b = plan.b(l);
  for (int i = 0; i < h; i++)
    split_samples<1>(B + b + std::ptrdiff_t{i} * w, B + std::ptrdiff_t{i} * cw, B + b / 2 + std::ptrdiff_t{i} * fw, w,
                     1, s);
  split_samples<0>(B + b / 2, B + b, B + 5 * b / 4, h, fw, s);
  split_samples<0>(B, B + b / 2, B + 3 * b / 4, h, cw, s);
}

void merge_level(const Plan &plan, double *B, int l, const zx_wavelet_lifting_t *s)
{
  const int w = plan.w[l], h = plan.h[l], cw = half_up(w), fw = w / 2;
  const std::ptrdiff_t b = plan.b(l);
  merge_samples<0>(B + b / 2, B + 3 * b / 4, B, h, cw, s);
  merge_samples<0>(B + b, B + 5 * b / 4, B + b / 2, h, fw, s);
  for (int i = 0; i < h; i++)
    merge_samples<1>(B + std::ptrdiff_t{i} * cw, B + b / 2 + std::ptrdiff_t{i} * fw, B + b + std::ptrdiff_t{i} * w, w,
                     1, s);
}

// Runs one direction: sets the size from x when none is set (and releases it
// afterwards), checks x against it, and fills a new matrix.
template <bool Forward>
mat wavelet2D_run(void *self, mat x)
{
  zx_wavelet2D_t *d = as_wavelet2D(self);
  const int H = height_of(x), W = width_of(x);
  const bool lazy = d->width == 0 || d->height == 0;
  if (lazy && (W == 0 || H == 0)) return mat_new(H, W);
  if (lazy) wavelet2D_set_size(d, W, H);
  if (W != d->width || H != d->height) {
    zx_warning("Wavelet input of %dx%d, size set to %dx%d; returning an empty matrix", W, H, d->width,
               d->height);
    return mat_new_void();
  }
  const Plan plan(W, H, d->levels);
  double *B = d->buffer;
  mat out = mat_new(H, W);
  if constexpr (Forward) {
    move_block(x, 0, 0, B + plan.b0, H, W, false);
    for (d->level = 0; d->level < plan.L; d->level++) split_level(plan, B, d->level, d->lifting);
    move_bands(plan, B, out, true);
  } else {
    move_bands(plan, B, x, false);
    for (d->level = plan.L; d->level > 0;) merge_level(plan, B, --d->level, d->lifting);
    move_block(out, 0, 0, B + plan.b0, H, W, true);
  }
  if (lazy) wavelet2D_set_size(d, 0, 0);
  return out;
}

mat wavelet2D_transform(void *self, mat m) { return wavelet2D_run<true>(self, m); }
mat wavelet2D_itransform(void *self, mat c) { return wavelet2D_run<false>(self, c); }

mat cut(mat c, const Band &b)
{
  if (b.rows == 0 || b.cols == 0) return mat_new(b.rows, b.cols);
  return mat_get_submatrix(c, b.r, b.c, b.r + b.rows - 1, b.c + b.cols - 1);
}

void wavelet2D_destructor(void *self)
{
  zx_wavelet2D_t *d = as_wavelet2D(self);
  release(d);
  d->base_destructor(d);
}

}  // namespace

extern "C" {

zx_wavelet2D_t *zx_wavelet2D_t_instanciate(zx_wavelet2D_t *self, int reserved, ...)
{
  zx_transform2D_t_instanciate(&self->parent);
  self->parent.parent.type = self->magic = zx_wavelet2D_t_magic;
  self->base_destructor = self->parent.parent.destructor;
  self->parent.parent.destructor = wavelet2D_destructor;
  self->parent.transform = wavelet2D_transform;
  self->parent.itransform = wavelet2D_itransform;
  self->parent.get_output_size = wavelet2D_get_output_size;
  self->parent.set_size = wavelet2D_set_size;
  self->parent.get_size = wavelet2D_get_size;
  self->copy = wavelet2D_copy;
  va_list ap;
  va_start(ap, reserved);
  self->lifting = va_arg(ap, zx_wavelet_lifting_t *);
  self->levels = va_arg(ap, int);
  va_end(ap);
  self->level = 0;
  self->width = self->height = 0;
  self->buffer = nullptr;
  return self;
}

zx_wavelet2D_t *zx_wavelet2D_new(zx_wavelet_lifting_t *lifting, int levels)
{
  return zx_wavelet2D_t_instanciate(static_cast<zx_wavelet2D_t *>(__zx_object_alloc(sizeof(zx_wavelet2D_t))),
                                    0, lifting, levels);
}

mat zx_dwt2D(mat m, zx_wavelet_lifting_t *lifting, int levels)
{
  zx_wavelet2D_t *d = zx_wavelet2D_new(lifting, levels);
  mat c = __zx_transform2D(d, m);
  d->parent.parent.destructor(d);
  return c;
}

mat zx_idwt2D(mat c, zx_wavelet_lifting_t *lifting, int levels)
{
  zx_wavelet2D_t *d = zx_wavelet2D_new(lifting, levels);
  mat m = __zx_itransform2D(d, c);
  d->parent.parent.destructor(d);
  return m;
}

mat *zx_wavelet2D_split(mat c, int L)
{
  if (L < 0) {
    zx_warning("Cannot split wavelet coefficients into %d levels", L);
    return nullptr;
  }
  auto *bands = static_cast<mat *>(__zx_object_alloc(sizeof(mat) * (3 * static_cast<size_t>(L) + 1)));
  for_each_band(height_of(c), width_of(c), L, [&](int e, const Band &b) { bands[e] = cut(c, b); });
  return bands;
}

mat zx_wavelet2D_merge(mat *bands, int L)
{
  if (L < 0) {
    zx_warning("Cannot merge wavelet coefficients of %d levels", L);
    return mat_new_void();
  }
  if (L == 0) return mat_clone(bands[0]);
  const int rows = height_of(bands[3 * L]) + height_of(bands[3 * L - 2]);
  const int cols = width_of(bands[3 * L]) + width_of(bands[3 * L - 1]);
  // Every band must have its place's size (an empty band may have any width).
  bool fits = true;
  for_each_band(rows, cols, L, [&](int e, const Band &b) {
    fits = fits && height_of(bands[e]) == b.rows && (b.rows == 0 || width_of(bands[e]) == b.cols);
  });
  if (!fits) {
    zx_warning("Wavelet bands do not form a %d-level layout of %dx%d; returning an empty matrix", L, cols, rows);
    return mat_new_void();
  }
  mat m = mat_new(rows, cols);
  for_each_band(rows, cols, L, [&](int e, const Band &b) {
    if (b.rows != 0 && b.cols != 0) mat_set_submatrix(m, bands[e], b.r, b.c);
  });
  return m;
}

}  // extern "C"
