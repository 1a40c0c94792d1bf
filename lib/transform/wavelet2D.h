/* 2-D lifting wavelets. */
#ifndef ZX_TRANSFORM_WAVELET2D_H
#define ZX_TRANSFORM_WAVELET2D_H

#include "wavelet.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
