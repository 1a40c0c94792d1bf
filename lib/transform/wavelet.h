/* 1-D lifting wavelets. */
#ifndef ZX_TRANSFORM_WAVELET_H
#define ZX_TRANSFORM_WAVELET_H

#include "object.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
