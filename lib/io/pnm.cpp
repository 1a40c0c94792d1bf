// PNM headers and the public names of the greymap readers and writers.
#include "io/pnm.h"

#include <climits>
#include <cstdio>

#include "io/pnm_impl.hpp"

namespace zx::detail {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Skips newlines, blanks and tabs; if a # follows, reads through the end of
// its line, keeping what fits of it (size - 1 characters) in buf. A digit that
// ends the skipping is left for the width; any other character is consumed.
// Only one comment line is read.
void pnm_read_comments(std::FILE *f, char *buf, int size)
{
  int stored = 0, c;
  do c = std::getc(f);
  while (c == '\n' || c == ' ' || c == '\t');
  if (c == '#') {
    while ((c = std::getc(f)) != EOF) {
      if (stored < size - 1) buf[stored++] = static_cast<char>(c);
      if (c == '\n') break;
    }
  }
  if (is_digit(c)) std::ungetc(c, f);
  if (size > 0) buf[stored] = 0;
}

// A decimal number after white space into *v; without digits *v is left
// alone. Numbers beyond INT_MAX read as INT_MAX.
void read_number(std::FILE *f, int *v)
{
  int c;
  do c = std::getc(f);
  while (is_space(c));
  if (!is_digit(c)) {
    if (c != EOF) std::ungetc(c, f);
    return;
  }
  long long x = 0;
  for (; is_digit(c); c = std::getc(f))
    if (x < INT_MAX) x = 10 * x + (c - '0');
  if (c != EOF) std::ungetc(c, f);
  *v = x > INT_MAX ? INT_MAX : static_cast<int>(x);
}

bool has_maxval(int type) { return type == '2' || type == '3' || type == '5' || type == '6'; }

}  // namespace

int pnm_read_header(std::FILE *f, char *type, int *width, int *height, int *maxval, char *comment,
                    int comment_size)
{
  *type = 0;
  *width = *height = *maxval = 0;
  if (std::getc(f) != 'P') {
    zx_warning("Invalid format file: not a pnm file\n");
    return 0;
  }
  const int t = std::getc(f);
  if (t != EOF) *type = static_cast<char>(t);
  if (t < '1' || t > '6') {
    zx_warning("Unknown pnm type");
    return 0;
  }
  pnm_read_comments(f, comment, comment_size);
  read_number(f, width);
  read_number(f, height);
  if (has_maxval(t)) read_number(f, maxval);
  else *maxval = 1;
  if (*maxval > 65535 || *maxval <= 0) {
    zx_warning("Invalid maximum number in pnm header\n");
    return 0;
  }
  std::getc(f);  // the one white-space character that ends the header
  if ((t == '5' || t == '6') && *maxval > 255) {
    zx_warning("Invalid maximum number in pnm header\n");
    return 0;
  }
  return 1;
}

int pnm_write_header(std::FILE *f, char type, int width, int height, int maxval, const char *comment)
{
  std::fprintf(f, "P%c\n#%s\n%d %d\n", type, comment, width, height);
  if (has_maxval(type)) std::fprintf(f, "%d\n", maxval);
  return 1;
}

}  // namespace zx::detail

using namespace zx::detail;

extern "C" {

char pnm_type(const char *filename)
{
  std::FILE *f = open_file(filename, "rb");
  if (!f) return 0;
  char type;
  int w, h, maxval;
  pnm_read_header(f, &type, &w, &h, &maxval, nullptr, 0);
  std::fclose(f);
  return type;
}

int pnm_info(const char *filename, char *type, int *width, int *height, int *maxval, char *comment,
             int comment_size)
{
  *type = 0;
  *width = *height = *maxval = 0;
  if (comment_size > 0) comment[0] = 0;
  std::FILE *f = open_file(filename, "rb");
  if (!f) return 0;
  pnm_read_header(f, type, width, height, maxval, comment, comment_size);
  std::fclose(f);
  return 1;
}

mat mat_pgm_read(const char *filename) { return pgm_read<double>(filename); }
imat imat_pgm_read(const char *filename) { return pgm_read<int>(filename); }
int mat_pgm_write(const char *filename, mat m) { return pgm_write(filename, m); }
int imat_pgm_write(const char *filename, imat m) { return pgm_write(filename, m); }

}
