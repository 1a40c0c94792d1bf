/* Numeric differentiation and integration. */
#ifndef ZX_MATH_CALCULUS_H
#define ZX_MATH_CALCULUS_H

#include "functions.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
