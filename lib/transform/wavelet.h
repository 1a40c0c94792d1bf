/* 1-D lifting wavelets.

   A lifting scheme is a list of (predict, update) coefficient pairs and a scale
   K. One level splits n samples into ceil(n/2) low and floor(n/2) high samples:
   for each pair, every odd sample gets a * (its two even neighbours), then
   every even sample gets b * (its two odd neighbours), with whole-sample
   symmetric extension at both ends (x[-1] = x[1], x[n] = x[n-2]); finally the
   low samples are multiplied by K and the high samples divided by K. The
   inverse undoes the steps in reverse order and restores the input up to
   rounding.

   Level l of an N-sample signal works on n_l = ceil(N / 2^l) samples. The
   coefficients of L levels are laid out as [a_L | d_L | ... | d_1]: a_L in
   positions 0 .. n_L - 1 and the detail of split k in n_k .. n_(k-1) - 1.

   Every length of at least 2 is accepted at every level. When a level would
   act on fewer than 2 samples (N <= 2^(L-1)), the transform reports it through
   zx_warning when the size is set and applies only the levels that fit; the
   layout above, read with the requested L, then holds empty details for the
   missing levels, so zx_wavelet_split and zx_wavelet_merge still agree with it.
   An input whose length differs from the size set is reported and gives an
   empty vector. */
#ifndef ZX_TRANSFORM_WAVELET_H
#define ZX_TRANSFORM_WAVELET_H

#include "object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zx_wavelet_lifting_t {
  int nsteps;    /* even: element 2p predicts, 2p + 1 updates, for pair p */
  double scale;  /* K: low band times K, high band divided by K */
  double *steps;
} zx_wavelet_lifting_t;

/* The built-in schemes: CDF 9/7 (K = 1.149604398) and 5/3 (K = 1.41421). */
extern zx_wavelet_lifting_t *zx_wavelet_lifting_97;
extern zx_wavelet_lifting_t *zx_wavelet_lifting_53;

/* Multi-level lifting wavelet; a zx_transform_t. Owns its working vectors,
   allocated by set_size; the scheme is not owned. */
typedef struct zx_wavelet_t {
  zx_transform_t parent;
  uint32_t magic; /* zx_wavelet_t_magic */
  zx_destructor_fn base_destructor;
  zx_wavelet_lifting_t *lifting;
  int size;   /* signal length set; 0 when none (no working vectors) */
  int level;  /* levels applied to the data in the working vectors */
  int levels; /* levels L requested */
  vec current;
  vec spare;
} zx_wavelet_t;

/* Construction arguments: zx_wavelet_lifting_t *lifting, int levels. */
zx_wavelet_t *zx_wavelet_t_instanciate(zx_wavelet_t *self, int reserved, ...);
/* New wavelet from malloc; released with zx_delete. */
zx_wavelet_t *zx_wavelet_new(zx_wavelet_lifting_t *lifting, int levels);
/* One-shot forward and inverse transforms; new vectors owned by the caller. */
vec zx_dwt(vec v, zx_wavelet_lifting_t *lifting, int levels);
vec zx_idwt(vec c, zx_wavelet_lifting_t *lifting, int levels);
/* New malloc'd array of L + 1 new vectors: a_L, then d_L .. d_1. The caller
   releases every vector and the array. L < 0 is reported and gives NULL. */
vec *zx_wavelet_split(vec c, int L);
/* New vector joining the L + 1 bands of zx_wavelet_split; the bands are only
   read. Bands whose lengths do not form the layout are reported and give an
   empty vector. */
vec zx_wavelet_merge(vec *bands, int L);

#ifdef __cplusplus
}
#endif

#endif
