/* Vector sums, norms, extrema and statistics. */
#ifndef ZX_CONTAINERS_VEC_STATS_H
#define ZX_CONTAINERS_VEC_STATS_H

#include "vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
