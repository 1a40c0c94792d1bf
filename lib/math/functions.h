/* Function objects and their parameter records. */
#ifndef ZX_MATH_FUNCTIONS_H
#define ZX_MATH_FUNCTIONS_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A real function object: a function of x and an untyped pointer to its parameter record. */
typedef double (*zx_function_t)(double x, void *args);

#ifdef __cplusplus
}
#endif

#endif
