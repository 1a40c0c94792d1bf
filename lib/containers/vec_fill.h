/* Filling, copying and converting whole vectors. */
#ifndef ZX_CONTAINERS_VEC_FILL_H
#define ZX_CONTAINERS_VEC_FILL_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
