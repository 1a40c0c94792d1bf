/* DFT of any length. */
#ifndef ZX_FOURIER_DFT_H
#define ZX_FOURIER_DFT_H

#include "../containers/vec.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
