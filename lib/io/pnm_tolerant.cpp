// The tolerant greymap reader: a header tokenizer that skips comments
// anywhere, and the binary and ASCII rasters.
#include "io/pnm_tolerant.h"

#include <climits>

#include "io/pnm_impl.hpp"

namespace {

using namespace zx::detail;

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next decimal number of f after white space and comments: 1 with the
// value, 0 at the end of the file, -1 for anything else (a stray character or
// a number beyond INT_MAX).
int next_number(std::FILE *f, int *value)
{
  int c = std::fgetc(f);
  for (;;) {
    while (is_space(c)) c = std::fgetc(f);
    if (c != '#') break;
    while (c != EOF && c != '\n' && c != '\r') c = std::fgetc(f);
  }
  if (c == EOF) return 0;
  if (c < '0' || c > '9') return -1;
  long long v = 0;
  for (; c >= '0' && c <= '9'; c = std::fgetc(f)) {
    v = v * 10 + (c - '0');
    if (v > INT_MAX) return -1;
  }
  // The character that ended the number is white space, a comment or EOF;
  // a comment's # goes back so the next call skips it.
  if (c == '#') std::ungetc(c, f);
  else if (c != EOF && !is_space(c)) return -1;
  *value = static_cast<int>(v);
  return 1;
}

struct header {
  char type = 0;
  int width = 0, height = 0, maxval = 0;
};

bool read_header(std::FILE *f, header &h)
{
  const int p = std::fgetc(f), t = std::fgetc(f);
  if (p != 'P' || (t != '2' && t != '5')) {
    zx_warning("Invalid format file: not a P2 or P5 greymap\n");
    return false;
  }
  h.type = static_cast<char>(t);
  int w = 0, hh = 0, m = 0;
  if (next_number(f, &w) != 1 || next_number(f, &hh) != 1 || w < 1 || hh < 1) {
    zx_warning("Invalid format file: pgm size missing or not positive\n");
    return false;
  }
  h.width = w;
  h.height = hh;
  // For P5 the number has consumed the single white-space character that
  // ends the header; a comment directly after maxval would be raster.
  if (next_number(f, &m) != 1 || m < 1 || m > 65535) {
    zx_warning("Invalid maximum number in pnm header\n");
    return false;
  }
  h.maxval = m;
  return true;
}

template <class T> T **read_tolerant(const char *filename, int *maxval)
{
  if (maxval) *maxval = 0;
  std::FILE *f = open_file(filename, "rb");
  if (!f) return nullptr;
  header h;
  if (!read_header(f, h)) {
    std::fclose(f);
    return new_mat<T>(0, 0);
  }
  if (maxval) *maxval = h.maxval;
  const std::uint64_t n = static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height);
  const int b = h.maxval > 255 ? 2 : 1;
  // Every sample takes at least one byte of the file in either form.
  byte_block raster;
  if (h.type == '5') read_up_to(f, n * static_cast<std::uint64_t>(b), raster);
  else {
    const long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    raster.n = static_cast<std::size_t>(std::ftell(f) - here);
    std::fseek(f, here, SEEK_SET);
  }
  if (!shortfall_tolerable(n * static_cast<std::uint64_t>(h.type == '5' ? b : 1), raster.n)) {
    std::fclose(f);
    zx_warning("Invalid format file: pgm raster of %dx%d pixels is larger than the file\n", h.width, h.height);
    return new_mat<T>(0, 0);
  }
  T **m = new_mat<T>(h.height, h.width);
  bool short_raster = false;
  std::size_t k = 0;
  for (int i = 0; i < h.height; i++)
    for (int j = 0; j < h.width; j++) {
      int v = -1;
      if (h.type == '5') {
        if (k + static_cast<std::size_t>(b) <= raster.n)
          v = b == 1 ? raster.data[k] : (raster.data[k] << 8) | raster.data[k + 1];
        k += static_cast<std::size_t>(b);
      } else if (!short_raster) {
        const int r = next_number(f, &v);
        if (r != 1) {
          if (r < 0) zx_warning("Invalid format file: stray character in the pgm raster\n");
          v = -1;
          short_raster = true;
        }
      }
      if (v < 0) short_raster = true;
      m[i][j] = static_cast<T>(v);
    }
  std::fclose(f);
  if (short_raster) zx_warning("pgm raster ends before %dx%d pixels\n", h.width, h.height);
  return m;
}

}  // namespace

extern "C" {

mat mat_pgm_read_tolerant(const char *filename, int *maxval) { return read_tolerant<double>(filename, maxval); }
imat imat_pgm_read_tolerant(const char *filename, int *maxval) { return read_tolerant<int>(filename, maxval); }

}  // extern "C"
