/* Separable 2-D transform built on a 1-D transform. */
#ifndef ZX_TRANSFORM_SEPARABLE2D_H
#define ZX_TRANSFORM_SEPARABLE2D_H

#include "object.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
