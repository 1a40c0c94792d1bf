/* Sparse vectors. */
#ifndef ZX_CONTAINERS_VEC_SPARSE_H
#define ZX_CONTAINERS_VEC_SPARSE_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
