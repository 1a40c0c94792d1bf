/* Random fills and permutations of vectors and matrices from the process-wide
   generator (random.h). They live with the generator, which builds on the
   containers, so the two modules depend on each other in one direction only.

   Vectors draw from element 0 upwards, matrices row 0 left to right, then
   row 1 and so on, so one seed fixes every value. */
#ifndef ZX_RANDOM_VEC_RAND_H
#define ZX_RANDOM_VEC_RAND_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Each element becomes the next zx_rand (uniform on [0, 1)); in place. */
void vec_rand(vec v);
void mat_rand(mat m);
/* Each element becomes the next zx_randn (standard normal); in place. */
void vec_randn(vec v);
void mat_randn(mat m);

/* New vector of length N or h x w matrix filled as above; the caller deletes it. */
vec vec_new_rand(int N);
vec vec_new_randn(int N);
mat mat_new_rand(int h, int w);
mat mat_new_randn(int h, int w);

/* New uniformly random permutation of 0 ... N-1 (one zx_rand per position,
   exchanging position i with one of i ... N-1); the caller deletes it. */
ivec ivec_new_perm(int N);

#ifdef __cplusplus
}
#endif

#endif
