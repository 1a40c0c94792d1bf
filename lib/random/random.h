/* MT19937 generator and random variates. */
#ifndef ZX_RANDOM_RANDOM_H
#define ZX_RANDOM_RANDOM_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
