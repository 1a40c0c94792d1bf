/* Element-wise vector arithmetic and inner products. */
#ifndef ZX_CONTAINERS_VEC_ARITH_H
#define ZX_CONTAINERS_VEC_ARITH_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
