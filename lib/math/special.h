/* Special functions. */
#ifndef ZX_MATH_SPECIAL_H
#define ZX_MATH_SPECIAL_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
