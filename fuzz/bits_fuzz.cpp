// bvec_file_read_bits on any file, the bit count from the first byte (128 and
// below: the whole file): bit i is bit 7 - i % 8 of byte i / 8, and a file too
// short for the count ends the process with status 1.
#include "fuzz_support.hpp"
#include "zx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1) return 0;
  const uint8_t *bytes = data + 1;
  const long have = static_cast<long>(size - 1), asked = data[0] - 128, n = asked > 0 ? asked : 8 * have;
  bvec b = nullptr;
  int status = zx_fuzz::exit_status([&] { b = bvec_file_read_bits(zx_fuzz::as_file(bytes, size - 1), int(asked)); });
  zx_fuzz::check(status == ((n + 7) / 8 <= have ? -1 : 1), "bvec_file_read_bits: wrong outcome");
  if (!b) return 0;
  zx_fuzz::check(bvec_length(b) == n, "bvec_file_read_bits: wrong length");
  for (long i = 0; i < n; i++) zx_fuzz::check(b[i] == ((bytes[i / 8] >> (7 - i % 8)) & 1), "bvec_file_read_bits: wrong bit");
  bvec_delete(b);
  return 0;
}
