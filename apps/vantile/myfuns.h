/* Support functions of Vantile: text matrix files, spectral correlation, map
   geometry, local sums and normalization. */
#ifndef VANTILE_MYFUNS_H
#define VANTILE_MYFUNS_H

#include <stdio.h>

#include "zx.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
