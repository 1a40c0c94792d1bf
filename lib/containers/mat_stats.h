/* Matrix sums, extrema and statistics. */
#ifndef ZX_CONTAINERS_MAT_STATS_H
#define ZX_CONTAINERS_MAT_STATS_H

#include "mat.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
