/* Matrix arithmetic and products. */
#ifndef ZX_CONTAINERS_MAT_ARITH_H
#define ZX_CONTAINERS_MAT_ARITH_H

#include "mat.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
