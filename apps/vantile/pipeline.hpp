// The Vantile run after loading: from two images to the normalized map and
// its largest coefficient.
#pragma once

#include "myfuns.h"

namespace vantile {

// The normalized (2H-1) x (2W-1) map of X and Y in shift layout, owned by the
// caller: the spectral correlation map, arranged by re_display_mat3, a
// clockwise quarter turn and a left-right mirror, then normalized by
// norm_xcorr. An image whose largest finite magnitude is far from 1 is first
// scaled by a power of two (exact), so its sums of squares neither overflow
// nor underflow.
mat normalized_map(mat X, mat Y);
// Largest cell of the first 2H-1 rows and 2W-1 columns of N, the search
// starting from 0.0 and taking a cell v whenever max <= v (NaN never wins);
// a maximum of -0.0 is returned as 0.0.
double max_coefficient(mat N, int H, int W);

}  // namespace vantile
