// Raw binary records of vectors and matrices, and bit files.
#include "io/binfile.h"

#include <climits>

#include "containers/vec_fill.h"
#include "io/binfile_impl.hpp"

using namespace zx::detail;

extern "C" {

void vec_fwrite(FILE *f, vec v) { write_vector<double>(f, v); }
void fvec_fwrite(FILE *f, vec v) { write_vector<float>(f, v); }
void ivec_fwrite(FILE *f, ivec v) { write_vector<int>(f, v); }
void bvec_fwrite(FILE *f, bvec v) { write_vector<byte>(f, v); }
void cvec_fwrite(FILE *f, cvec v) { write_vector<cplx>(f, v); }

// On a length mismatch the 4 length bytes are already consumed, so the stream stands at the
// record's first element, not at its start.
int vec_fread(FILE *f, vec v) { return read_into<double>(f, v); }
int fvec_fread(FILE *f, vec v) { return read_into<float>(f, v); }
int ivec_fread(FILE *f, ivec v) { return read_into<int>(f, v); }
int bvec_fread(FILE *f, bvec v) { return read_into<byte>(f, v); }
int cvec_fread(FILE *f, cvec v) { return read_into<cplx>(f, v); }

vec vec_new_fread(FILE *f) { return new_vector_fread<double, double>(f); }
// Float in the file, double in memory: the bound on a regular file counts 4 bytes per element,
// while the new vector takes 8.
vec fvec_new_fread(FILE *f) { return new_vector_fread<float, double>(f); }
ivec ivec_new_fread(FILE *f) { return new_vector_fread<int, int>(f); }
bvec bvec_new_fread(FILE *f) { return new_vector_fread<byte, byte>(f); }
cvec cvec_new_fread(FILE *f) { return new_vector_fread<cplx, cplx>(f); }

void mat_fwrite(FILE *f, mat m) { write_matrix<double>(f, m); }
void fmat_fwrite(FILE *f, mat m) { write_matrix<float>(f, m); }
void imat_fwrite(FILE *f, imat m) { write_matrix<int>(f, m); }
void bmat_fwrite(FILE *f, bmat m) { write_matrix<byte>(f, m); }
void cmat_fwrite(FILE *f, cmat m) { write_matrix<cplx>(f, m); }

mat mat_new_fread(FILE *f) { return new_matrix_fread<double>(f); }
imat imat_new_fread(FILE *f) { return new_matrix_fread<int>(f); }
bmat bmat_new_fread(FILE *f) { return new_matrix_fread<byte>(f); }
cmat cmat_new_fread(FILE *f) { return new_matrix_fread<cplx>(f); }

// The size of buf is not known here, so the caller must ensure that the length and the elements it
// announces are readable. Three doubles return 4 + 24 = 28.
int vec_sread(const void *buf, vec v) { return sread(buf, v); }
int ivec_sread(const void *buf, ivec v) { return sread(buf, v); }

bvec bvec_file_read_bits(const char *name, int n)
{
  FILE *f = std::fopen(name, "rb");
  if (!f) zx_error("Unable to open file %s\n", name);
  long size = -1;
  // size stays -1 when the stream cannot seek; with a positive n, the count of bytes read then
  // detects a short file.
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::rewind(f);
  if (n <= 0) {
    if (size < 0) zx_error("Unable to find the size of file %s\n", name);
    // INT_MAX / 8 is 268435455 bytes, whose 2147483640 bits still fit an int; one byte more would
    // not.
    if (size > INT_MAX / 8) zx_error("File %s holds more bits than a bvec can\n", name);
    n = static_cast<int>(8 * size);
  }
  // In 64 bits: n + 7 overflows an int near INT_MAX.
  int nbytes = static_cast<int>((static_cast<long long>(n) + 7) / 8);
  // A file known to be too short fails before the buffer is allocated.
  if (size >= 0 && size < nbytes) zx_error("Incorrect number of bits read from file %s\n", name);
  bvec buf = bvec_new(nbytes);
  size_t got = std::fread(buf, 1, static_cast<size_t>(nbytes), f);
  std::fclose(f);
  if (got < static_cast<size_t>(nbytes)) zx_error("Incorrect number of bits read from file %s\n", name);
  bvec v = bvec_new(n);
  // Bit i sits in byte i / 8, counted from the top: i = 10 takes buf[1] shifted right by 5. When n
  // is not a multiple of 8, the low bits of the last byte are ignored.
  for (int i = 0; i < n; i++) v[i] = static_cast<byte>((buf[i >> 3] >> (7 - (i & 7))) & 1);
  bvec_delete(buf);
  return v;
}

void bvec_file_write_bits(const char *name, bvec v)
{
  int n = bvec_length(v);
  int nbytes = static_cast<int>((static_cast<long long>(n) + 7) / 8);
  FILE *f = std::fopen(name, "w+b");
  if (!f) zx_error("Unable to create the file %s\n", name);
  bvec buf = bvec_new_zeros(nbytes);
  // buf starts as zeros and each bit position is met once, so ^= just sets the bit. Elements 1, 0,
  // 1 give 0x80 ^ 0x20 = 0xA0.
  for (int i = 0; i < n; i++) buf[i >> 3] ^= static_cast<byte>((v[i] & 1) << (7 - (i & 7)));
  // No bytes is one empty block, written as soon as the file exists. The
  // block counts as written only once it has left the stream's buffer.
  int rc = nbytes == 0 ? 1 : static_cast<int>(std::fwrite(buf, static_cast<size_t>(nbytes), 1, f));
  if (rc == 1 && std::fflush(f) != 0) rc = 0;
  // Printed before rc is tested, so a failed write still reports its counts and a 0.
  zx_printf("bvec_length(v)   = %d\n", n);
  zx_printf("bvec_length(buf) = %d\n", nbytes);
  zx_printf("return_code      = %d\n", rc);
  if (rc != 1) zx_error("The bit vector was not written to file %s\n", name);
  if (std::fclose(f) != 0) zx_error("The bit vector was not written to file %s\n", name);
  bvec_delete(buf);
}

}  // extern "C"
