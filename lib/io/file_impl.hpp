// Helpers of the image and sound files: opening with the library's message,
// and reading a block whose size the file itself announces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "io/io.h"

namespace zx::detail {

// The open stream, or NULL after "Unable to open file <name>" on standard output.
inline std::FILE *open_file(const char *name, const char *mode)
{
  std::FILE *f = std::fopen(name, mode);
  if (!f) zx_printf("Unable to open file %s\n", name);
  return f;
}

// Bytes owned by the block, released with it.
struct byte_block {
  unsigned char *data = nullptr;
  std::size_t n = 0;    // bytes held
  std::size_t cap = 0;  // bytes allocated
  byte_block() = default;
  byte_block(const byte_block &) = delete;
  byte_block &operator=(const byte_block &) = delete;
  ~byte_block() { std::free(data); }

  void reserve(std::size_t c)
  {
    if (c <= cap) return;
    void *p = std::realloc(data, c);
    if (!p) zx_error("out of memory reading a file of %.0f bytes\n", static_cast<double>(c));
    data = static_cast<unsigned char *>(p);
    cap = c;
  }
  // Extends the block to want bytes with zeros.
  void pad_to(std::size_t want)
  {
    reserve(want);
    std::memset(data + n, 0, want - n);
    n = want;
  }
};

// Reads up to want bytes of f into b, stopping early at the end of the file.
// The block starts at 64 KiB and doubles as bytes arrive, so a size announced
// by a broken or hostile header costs memory only for what the file holds.
inline void read_up_to(std::FILE *f, std::uint64_t want, byte_block &b)
{
  constexpr std::uint64_t first_chunk = 1 << 16;
  if (want > SIZE_MAX / 2) want = SIZE_MAX / 2;
  while (b.n < want) {
    if (b.n == b.cap) {
      std::uint64_t c = b.cap == 0 ? first_chunk : 2 * static_cast<std::uint64_t>(b.cap);
      b.reserve(static_cast<std::size_t>(c < want ? c : want));
    }
    std::size_t got = std::fread(b.data + b.n, 1, b.cap - b.n, f);
    b.n += got;
    if (got == 0) break;
  }
}

// Whether want announced bytes of which got are present make a file that ends
// early (the missing bytes are filled in) rather than a size no file of this
// length can back: no more bytes missing than present, plus 64 KiB.
inline bool shortfall_tolerable(std::uint64_t want, std::uint64_t got)
{
  constexpr std::uint64_t slack = 1 << 16;
  return want <= got || want - got <= got + slack;
}

}  // namespace zx::detail
