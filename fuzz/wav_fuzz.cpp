// The WAV readers on any file: wav_info opens it, mat_wav_read and
// imat_wav_read agree on every sample, and a non-empty matrix is channels x
// at most as many frames as the header says (a reader keeps what the file holds).
#include "fuzz_support.hpp"
#include "zx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const char *path = zx_fuzz::as_file(data, size);
  int channels = 0, rate = 0, depth = 0, frames = 0;
  zx_fuzz::check(wav_info(path, &channels, &rate, &depth, &frames) == 1, "wav_info: not opened");
  mat m = mat_wav_read(path);
  imat im = imat_wav_read(path);
  zx_fuzz::check(m && im && mat_height(m) == imat_height(im), "wav readers: different heights");
  for (int i = 0; i < mat_height(m); i++) {
    zx_fuzz::check(mat_height(m) == channels && mat_width(m) <= frames && imat_width(im) == mat_width(m), "wav readers: wrong size");
    for (int j = 0; j < mat_width(m); j++) zx_fuzz::check(m[i][j] == im[i][j], "wav readers: different samples");
  }
  mat_delete(m);
  imat_delete(im);
  return 0;
}
