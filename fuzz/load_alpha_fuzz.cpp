// LoadAlpha on any text, len and count from the first two bytes: a file that
// holds len x count numbers gives number c of group r at row c, column r (both
// from 1; row 0 and column 0 are 0.0), any other ends with status 1.
#include "fuzz_support.hpp"
#include "myfuns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2) return 0;
  const int len = 1 + data[0] % 96, count = 1 + data[1] % 96;
  const char *path = zx_fuzz::as_file(data + 2, size - 2);
  std::vector<double> ref = zx_fuzz::scan_numbers(path, long{len} * count, false);
  mat m = nullptr;
  int status = zx_fuzz::exit_status([&] { m = LoadAlpha(path, len, count); });
  zx_fuzz::check(status == (ref.size() == size_t(len) * count ? -1 : 1), "LoadAlpha: wrong outcome");
  if (!m) return 0;
  zx_fuzz::check(mat_height(m) == count + 1 && mat_width(m) == len + 1, "LoadAlpha: wrong size");
  for (int c = 0; c <= count; c++)
    for (int r = 0; r <= len; r++) {
      double want = c && r ? ref[(r - 1) * count + (c - 1)] : 0.0;
      zx_fuzz::check(zx_fuzz::same(m[c][r], want), "LoadAlpha: wrong element");
    }
  mat_delete(m);
  return 0;
}
