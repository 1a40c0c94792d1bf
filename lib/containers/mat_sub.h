/* Submatrices. */
#ifndef ZX_CONTAINERS_MAT_SUB_H
#define ZX_CONTAINERS_MAT_SUB_H

#include "mat.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
