/* Random fills and permutations. */
#ifndef ZX_CONTAINERS_VEC_RAND_H
#define ZX_CONTAINERS_VEC_RAND_H

#include "mat.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
