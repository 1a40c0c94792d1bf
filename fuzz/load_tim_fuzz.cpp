// load_TIM on any text, sizes from the first two bytes (up to 96 x 96, past
// the readers' first 4096-number block): a file that holds h x w numbers reads
// as exactly those numbers in row-major order, any other ends with status 1.
#include "fuzz_support.hpp"
#include "myfuns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2) return 0;
  const int h = 1 + data[0] % 96, w = 1 + data[1] % 96;
  const char *path = zx_fuzz::as_file(data + 2, size - 2);
  std::vector<double> ref = zx_fuzz::scan_numbers(path, long{h} * w, false);
  mat m = nullptr;
  int status = zx_fuzz::exit_status([&] { m = load_TIM(path, h, w); });
  zx_fuzz::check(status == (ref.size() == size_t(h) * w ? -1 : 1), "load_TIM: wrong outcome");
  if (!m) return 0;
  zx_fuzz::check(mat_height(m) == h && mat_width(m) == w, "load_TIM: wrong size");
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) zx_fuzz::check(zx_fuzz::same(m[i][j], ref[i * w + j]), "load_TIM: wrong element");
  mat_delete(m);
  return 0;
}
