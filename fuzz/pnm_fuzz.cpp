// The PNM readers on any file: pnm_info opens it, mat_pgm_read and
// imat_pgm_read agree on every value, and a non-empty image has the header's
// width and height.
#include "fuzz_support.hpp"
#include "zx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const char *path = zx_fuzz::as_file(data, size);
  char type = 0, comment[64];
  int w = 0, h = 0, maxval = 0;
  zx_fuzz::check(pnm_info(path, &type, &w, &h, &maxval, comment, sizeof comment) == 1, "pnm_info: not opened");
  mat m = mat_pgm_read(path);
  imat im = imat_pgm_read(path);
  zx_fuzz::check(m && im && mat_height(m) == imat_height(im), "pgm readers: different heights");
  for (int i = 0; i < mat_height(m); i++) {
    zx_fuzz::check(mat_width(m) == w && mat_height(m) == h && imat_width(im) == w, "pgm readers: wrong size");
    for (int j = 0; j < w; j++) zx_fuzz::check(m[i][j] == im[i][j], "pgm readers: different values");
  }
  mat_delete(m);
  imat_delete(im);
  return 0;
}
