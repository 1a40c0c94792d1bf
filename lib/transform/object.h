/* Object model and the transform interfaces. */
#ifndef ZX_TRANSFORM_OBJECT_H
#define ZX_TRANSFORM_OBJECT_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
