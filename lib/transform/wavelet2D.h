/* 2-D lifting wavelets.

   Each level runs the 1-D lifting split (wavelet.h) along every row of the
   current approximation and then along every column of both halves, giving
   four bands; the next level splits the low-low band (pyramid decomposition).
   Along both directions the low half is multiplied by K and the high half
   divided by K, so the approximation is scaled by K^2, the two mixed bands by
   1 and the diagonal band by 1/K^2.

   Coefficient layout of an H x W image after L levels: at level l the
   approximation is h_l = ceil(H/2^l) rows by w_l = ceil(W/2^l) columns, and
   its split leaves, relative to the top-left corner of the whole matrix, the
   top-right band (high along rows, low along columns) in rows 0 .. ceil(h_l/2)-1,
   columns ceil(w_l/2) .. w_l-1, the bottom-left band (low along rows, high
   along columns) in rows ceil(h_l/2) .. h_l-1, columns 0 .. ceil(w_l/2)-1, and
   the bottom-right band below the top-right one; the final approximation
   fills the top-left h_L x w_L block.

   All levels run in one working buffer of 2 W' H' doubles (W', H' rounded up to
   multiples of 2^L) where every band is written once to its own region.

   Small images: every width and height of at least 2 is accepted at every
   level. A level whose approximation is narrower or lower than 2 would split
   a single sample; it is not applied: set_size reports it through zx_warning
   and the transform uses the levels that fit (the first l levels while both
   ceil(W/2^(l-1)) and ceil(H/2^(l-1)) are at least 2). The coefficients then
   have the layout of the levels applied, and zx_wavelet2D_split and
   zx_wavelet2D_merge must be given that number: unlike the 1-D layout, a
   missing level of an image only one side of which has shrunk to 1 does not
   read as empty bands. An input whose size differs from the size set is
   reported and gives an empty matrix. */
#ifndef ZX_TRANSFORM_WAVELET2D_H
#define ZX_TRANSFORM_WAVELET2D_H

#include "wavelet.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Multi-level 2-D lifting wavelet; a zx_transform2D_t. Owns its buffer,
   allocated by set_size; the scheme is not owned. */
typedef struct zx_wavelet2D_t {
  zx_transform2D_t parent;
  uint32_t magic; /* zx_wavelet2D_t_magic */
  zx_wavelet_lifting_t *lifting;
  int level;  /* levels applied to the data in the buffer */
  int levels; /* levels L requested */
  int width;  /* image width set; 0 when none */
  int height; /* image height set; 0 when none */
  vec buffer; /* 2 W' H' doubles while both width and height are set */
  zx_destructor_fn base_destructor;
  /* Sizes dst like src and copies src's buffer; 0, or -1 (reported) when the
     two buffers differ in size (different levels). Nothing when src has no size. */
  int (*copy)(struct zx_wavelet2D_t *dst, struct zx_wavelet2D_t *src);
} zx_wavelet2D_t;

/* Construction arguments: zx_wavelet_lifting_t *lifting, int levels. */
zx_wavelet2D_t *zx_wavelet2D_t_instanciate(zx_wavelet2D_t *self, int reserved, ...);
/* New 2-D wavelet from malloc; released with zx_delete. */
zx_wavelet2D_t *zx_wavelet2D_new(zx_wavelet_lifting_t *lifting, int levels);
/* One-shot forward and inverse transforms; new matrices owned by the caller. */
mat zx_dwt2D(mat m, zx_wavelet_lifting_t *lifting, int levels);
mat zx_idwt2D(mat c, zx_wavelet_lifting_t *lifting, int levels);
/* New malloc'd array of 3L + 1 new matrices: the approximation, then for
   k = 1 .. L the top-right, bottom-left and bottom-right bands of split L - k.
   The caller releases every matrix and the array. L < 0 is reported and gives
   NULL. */
mat *zx_wavelet2D_split(mat c, int L);
/* New matrix joining the 3L + 1 bands of zx_wavelet2D_split; the bands are
   only read. Bands whose sizes do not form the layout are reported and give an
   empty matrix. */
mat zx_wavelet2D_merge(mat *bands, int L);

#ifdef __cplusplus
}
#endif

#endif
