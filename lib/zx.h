/* libzx: signal processing and information theory, callable from C and C++. */
#ifndef ZX_H
#define ZX_H

#include "zx/containers/cplx.h"
#include "zx/containers/vec.h"
#include "zx/containers/mat.h"
#include "zx/containers/vec_fill.h"
#include "zx/containers/vec_arith.h"
#include "zx/containers/vec_search.h"
#include "zx/containers/vec_sparse.h"
#include "zx/containers/vec_stats.h"
#include "zx/containers/mat_arith.h"
#include "zx/containers/mat_stats.h"
#include "zx/containers/mat_sub.h"
#include "zx/fourier/fft.h"
#include "zx/fourier/dft.h"
#include "zx/fourier/filter.h"
#include "zx/transform/object.h"
#include "zx/transform/wavelet.h"
#include "zx/transform/wavelet2D.h"
#include "zx/transform/separable2D.h"
#include "zx/io/io.h"
#include "zx/io/pnm.h"
#include "zx/io/wav.h"
#include "zx/random/random.h"
#include "zx/random/vec_rand.h"
#include "zx/math/functions.h"
#include "zx/math/mathfun.h"
#include "zx/math/calculus.h"
#include "zx/source/source_stats.h"
#include "zx/source/source_gg.h"

#endif
