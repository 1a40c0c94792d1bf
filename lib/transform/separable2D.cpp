// Separable 2-D transform. Row results are written as columns of a transposed
// temporary, so the column pass hands the line transform contiguous rows and
// never a strided view. This unit also ships as a standalone object: it calls
// only public functions of the library.
#include "transform/separable2D.h"

#include <cstdarg>

#include "io/io.h"

namespace {

zx_separable2D_t *as_separable(void *self) { return static_cast<zx_separable2D_t *>(self); }

int element_size_of(mat m) { return Vec_header_of(m[0])->element_size; }

// Applies line (the line transform's forward or inverse slot call) to every
// row of m, written as the columns of a W x H temporary, then to every row of
// that temporary, written as the columns of the result.
mat run(zx_separable2D_t *s, mat m, vec (*line)(void *, vec))
{
  const int H = mat_height(m), W = mat_width(m), es = element_size_of(m);
  if (H == 0 || W == 0) return static_cast<mat>(__Mat_new(es, H, W));
  zx_transform_t *t = s->line_transform;
  mat T = static_cast<mat>(__Mat_new(es, W, H));
  mat R = static_cast<mat>(__Mat_new(es, H, W));
  const struct {
    mat src, dst;
    int lines, n;
  } passes[2] = {{m, T, H, W}, {T, R, W, H}};
  for (const auto &p : passes) {
    __zx_transform_set_size(t, p.n);
    for (int i = 0; i < p.lines; i++) {
      vec r = line(t, p.src[i]);
      if (vec_length(r) != p.n) {
        zx_warning("Line transform gave %d samples for an input of %d; returning an empty matrix",
                   vec_length(r), p.n);
        vec_delete(r);
        __Mat_delete(T);
        __Mat_delete(R);
        return mat_new_void();
      }
      Mat_set_col(p.dst, i, r);
      vec_delete(r);
    }
  }
  __Mat_delete(T);
  return R;
}

mat separable_transform(void *self, mat m) { return run(as_separable(self), m, __zx_transform); }
mat separable_itransform(void *self, mat c) { return run(as_separable(self), c, __zx_itransform); }

void separable_set_size(void *self, int w, int h)
{
  zx_transform_t *t = as_separable(self)->line_transform;
  __zx_transform_set_size(t, w);
  __zx_transform_set_size(t, h);
}

void separable_get_size(void *self, int *w, int *h)
{
  zx_transform_t *t = as_separable(self)->line_transform;
  __zx_transform_get_size(t, w);
  __zx_transform_get_size(t, h);
}

void separable_get_output_size(void *self, int *w, int *h)
{
  zx_transform_t *t = as_separable(self)->line_transform;
  __zx_transform_get_output_size(t, w);
  __zx_transform_get_output_size(t, h);
}

}  // namespace

extern "C" {

zx_separable2D_t *zx_separable2D_t_instanciate(zx_separable2D_t *self, int reserved, ...)
{
  zx_transform2D_t_instanciate(&self->parent);
  self->parent.parent.type = self->magic = zx_separable2D_t_magic;
  self->parent.transform = separable_transform;
  self->parent.itransform = separable_itransform;
  self->parent.get_output_size = separable_get_output_size;
  self->parent.set_size = separable_set_size;
  self->parent.get_size = separable_get_size;
  va_list ap;
  va_start(ap, reserved);
  self->line_transform = va_arg(ap, zx_transform_t *);
  va_end(ap);
  return self;
}

}  // extern "C"
