// The raw record readers on any bytes, from a regular file or a pipe (the first
// byte picks the stream and the reader). A vector record read back holds the
// announced length and the bytes that follow it; a short one gives null. The
// in-place readers fill a vector of a length taken from the second byte, and
// the memory readers read a copy padded to the longest record that fits it.
#include <cstring>
#include <vector>

#include "fuzz_support.hpp"
#include "zx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1) return 0;
  const uint8_t *rec = data + 1;
  const size_t n = size - 1;
  FILE *f = zx_fuzz::as_stream(rec, n, data[0] & 1);
  switch ((data[0] >> 1) % 13) {
    case 0: {
      vec v = vec_new_fread(f);
      int len = -1;
      if (n >= 4) std::memcpy(&len, rec, 4);
      const bool fits = len >= 0 && 4 + 8 * static_cast<size_t>(len) <= n;
      zx_fuzz::check((v != nullptr) == fits, "vec_new_fread: wrong outcome");
      if (v) zx_fuzz::check(vec_length(v) == len && !std::memcmp(v, rec + 4, 8 * size_t(len)), "vec_new_fread: wrong elements");
      if (v) vec_delete(v);
      break;
    }
    case 1: if (vec v = fvec_new_fread(f)) vec_delete(v); break;
    case 2: if (ivec v = ivec_new_fread(f)) ivec_delete(v); break;
    case 3: if (bvec v = bvec_new_fread(f)) bvec_delete(v); break;
    case 4: if (cvec v = cvec_new_fread(f)) cvec_delete(v); break;
    case 5: if (mat m = mat_new_fread(f)) mat_delete(m); break;
    case 6: if (imat m = imat_new_fread(f)) imat_delete(m); break;
    case 7: if (bmat m = bmat_new_fread(f)) bmat_delete(m); break;
    case 8: if (cmat m = cmat_new_fread(f)) cmat_delete(m); break;
    case 9:
    case 10: {
      const int len = n >= 1 ? rec[0] % 64 : 0;
      vec v = vec_new_zeros(len);
      ivec iv = ivec_new_zeros(len);
      const int ok = (data[0] >> 1) % 13 == 9 ? vec_fread(f, v) : ivec_fread(f, iv);
      zx_fuzz::check(ok == 0 || ok == 1, "vec_fread: result not 0 or 1");
      vec_delete(v);
      ivec_delete(iv);
      break;
    }
    default: {
      const int len = n >= 1 ? rec[0] % 64 : 0;
      std::vector<uint8_t> buf(rec, rec + n);
      buf.resize(4 + 8 * static_cast<size_t>(len) > n ? 4 + 8 * static_cast<size_t>(len) : n, 0);
      int announced;
      std::memcpy(&announced, buf.data(), 4);
      const bool fits = announced >= 0 && announced <= len;
      if ((data[0] >> 1) % 13 == 11) {
        vec v = vec_new_zeros(len);
        const int used = vec_sread(buf.data(), v);
        zx_fuzz::check(used == (fits ? 4 + 8 * announced : 0), "vec_sread: wrong byte count");
        if (fits) zx_fuzz::check(!std::memcmp(v, buf.data() + 4, 8 * size_t(announced)), "vec_sread: wrong elements");
        vec_delete(v);
      } else {
        ivec v = ivec_new_zeros(len);
        const int used = ivec_sread(buf.data(), v);
        zx_fuzz::check(used == (fits ? 4 + 4 * announced : 0), "ivec_sread: wrong byte count");
        if (fits) zx_fuzz::check(!std::memcmp(v, buf.data() + 4, 4 * size_t(announced)), "ivec_sread: wrong elements");
        ivec_delete(v);
      }
    }
  }
  std::fclose(f);
  return 0;
}
