/* The process-wide MT19937 generator and the variates drawn from it.

   One generator serves the whole process: seeding it (zx_seed, zx_randomize,
   mt19937_srand, mt19937_srand_by_array) makes every later draw reproducible.
   A draw before any seeding seeds with 5489 first. The 32-bit output is that
   of the 2002 reference generator for every seed.

   The state is one process-wide state, unprotected: no two threads may seed
   or draw at the same time (two draws at once corrupt the sequence). A
   program that draws from several threads guards every call of this header,
   and every random fill, with one lock of its own; the Ziggurat tables of
   zx_randn are built once on first use and need no lock. */
#ifndef ZX_RANDOM_RANDOM_H
#define ZX_RANDOM_RANDOM_H

#include <stdint.h>

#include "../containers/vec.h"
#include "../math/functions.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Seeds from one 32-bit value; the next draw starts the new sequence. */
void mt19937_srand(uint32_t s);
/* Seeds from key_length 32-bit key words. An empty key (key_length <= 0)
   warns and seeds as the one-word key {0}. */
void mt19937_srand_by_array(const uint32_t *key, int key_length);

/* Next tempered word, uniform on [0, 2^32 - 1]. */
uint32_t mt19937_rand_int32(void);
/* Next word shifted right by 1, uniform on [0, 2^31 - 1]. */
int mt19937_rand_int31(void);
/* Next word / (2^32 - 1): uniform on [0, 1]. */
double mt19937_rand_real1(void);
/* Next word / 2^32: uniform on [0, 1). */
double mt19937_rand_real2(void);
/* (next word + 0.5) / 2^32: uniform on (0, 1), never 0 or 1. */
double mt19937_rand_real3(void);
/* Uniform on [0, 1) with 53-bit resolution; consumes two words. */
double mt19937_rand_res53(void);
/* mt19937_rand_real2. */
double mt19937_rand(void);

/* mt19937_srand(seed), the seed taken as unsigned. */
void zx_seed(int seed);
/* Seeds with the microseconds of the time of day: one of 10^6 seeds. */
void zx_randomize(void);
/* Uniform double on [0, 1). */
double zx_rand(void);
/* Standard normal double (Ziggurat method, 256 layers). */
double zx_randn(void);
/* A value in [a, b) with density proportional to f(., param), by rejection
   under the bound f(0, param): f must be largest at 0 on [a, b]. Ends the
   process through zx_error when f(0, param) is not positive. */
double zx_randpdf(double a, double b, zx_function_t f, void *param);
/* Index i drawn with probability p[i]: the i with S[i] <= u < S[i+1], S the
   running sums of p from 0; length(p) when u is not below the total. */
int zx_rand_memoryless(vec p);

#ifdef __cplusplus
}
#endif

#endif
