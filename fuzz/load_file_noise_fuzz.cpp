// LoadFileNoise on any text, sizes from the first two bytes: it never ends the
// process; element k is the k-th conversion of a plain fscanf loop when that
// conversion succeeded, else 0.0, up to the end of input.
#include "fuzz_support.hpp"
#include "myfuns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2) return 0;
  const int h = 1 + data[0] % 96, w = 1 + data[1] % 96;
  const char *path = zx_fuzz::as_file(data + 2, size - 2);
  std::vector<double> ref = zx_fuzz::scan_numbers(path, long{h} * w, true);
  mat m = nullptr;
  int status = zx_fuzz::exit_status([&] { m = LoadFileNoise(path, h, w); });
  zx_fuzz::check(status == -1 && m, "LoadFileNoise: ended the process");
  zx_fuzz::check(mat_height(m) == h && mat_width(m) == w, "LoadFileNoise: wrong size");
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) zx_fuzz::check(zx_fuzz::same(m[i][j], ref[i * w + j]), "LoadFileNoise: wrong element");
  mat_delete(m);
  return 0;
}
