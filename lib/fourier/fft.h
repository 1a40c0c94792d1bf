/* Radix-2 FFT and FFT-based convolution and correlation. */
#ifndef ZX_FOURIER_FFT_H
#define ZX_FOURIER_FFT_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
