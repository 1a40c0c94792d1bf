/* Vector search, ordering, sets and generators. */
#ifndef ZX_CONTAINERS_VEC_SEARCH_H
#define ZX_CONTAINERS_VEC_SEARCH_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
