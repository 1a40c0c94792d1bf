/* Separable 2-D transform built on a 1-D transform.

   A zx_separable2D_t is a zx_transform2D_t that applies a zx_transform_t to
   every row of a matrix and then to every column of the result (inverse: the
   line transform's inverse, rows first, then columns). It does not own its
   line transform: the creator deletes that object after the separable one.
   A line result of another length than its input is reported through
   zx_warning and the call gives an empty matrix. */
#ifndef ZX_TRANSFORM_SEPARABLE2D_H
#define ZX_TRANSFORM_SEPARABLE2D_H

#include "object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zx_separable2D_t {
  zx_transform2D_t parent;
  uint32_t magic; /* zx_separable2D_t_magic */
  zx_transform_t *line_transform; /* not owned */
} zx_separable2D_t;

/* Construction argument: zx_transform_t *line_transform. Sizes are forwarded
   to the line transform: set_size(w, h) sizes it for w, then for h, and after
   a call on an H x W matrix it stays sized for H. */
zx_separable2D_t *zx_separable2D_t_instanciate(zx_separable2D_t *self, int reserved, ...);

#ifdef __cplusplus
}
#endif

#endif
