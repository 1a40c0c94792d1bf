/* Function objects and their parameter records. */
#ifndef ZX_MATH_FUNCTIONS_H
#define ZX_MATH_FUNCTIONS_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
