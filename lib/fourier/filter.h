/* FIR filtering of matrices. */
#ifndef ZX_FOURIER_FILTER_H
#define ZX_FOURIER_FILTER_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
