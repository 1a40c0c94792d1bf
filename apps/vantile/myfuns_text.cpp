// Text matrix files: numbers separated by white space, read in row-major order.
//
// The readers never allocate the size their caller asks for before the file has
// shown that it holds that many numbers: the numbers go into a buffer that grows
// with what is actually read, so a huge size with a small file fails with the
// read message instead of reserving gigabytes.
#include "myfuns.h"

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "myfuns_impl.hpp"

namespace {

using vantile::new_mat;

// Numbers the readers hold before the file has shown more; the block then
// doubles, up to the count asked for.
constexpr int kFirstBlock = 4096;

[[noreturn]] void fail(const char *msg, const char *path)
{
  std::printf(msg, path);
  std::exit(1);
}

FILE *open_or_fail(const char *path)
{
  FILE *f = std::fopen(path, "r");
  if (!f) fail("Problem while opening file %s\n", path);
  return f;
}

// Reads groups of `group` numbers with `pattern` per number and "\n" after each
// group until n numbers are in or a conversion fails (end of input, read error
// or a token that is not a number). Returns a vector holding the numbers read.
// The vector's length always counts the numbers kept, so growing its block
// carries every one of them over.
vec read_numbers(FILE *f, const char *path, int64_t n, int group, const char *pattern)
{
  if (n > INT_MAX) {
    std::fclose(f);
    fail("Problem reading %s\n", path);
  }
  const int want = static_cast<int>(n);
  vec v = vec_new_alloc(0, want < kFirstBlock ? (want > 0 ? want : 1) : kFirstBlock);
  for (int len = 0; len < want; len++) {
    double x;
    if (std::fscanf(f, pattern, &x) != 1) break;
    const int cap = vec_length_max(v);
    if (len == cap) v = _vec_set_length_max(v, cap > want / 2 ? want : 2 * cap);
    v = _vec_set_length(v, len + 1);  // inside the capacity: the block stays
    v[len] = x;
    if ((len + 1) % group == 0) {
      int rc = std::fscanf(f, "\n");
      (void)rc;  // a directive of white space only; its result carries nothing
    }
  }
  return v;
}

// Reads exactly h x w numbers or ends the process with the read message.
vec read_all_or_fail(const char *path, int64_t n, int group, const char *pattern)
{
  FILE *f = open_or_fail(path);
  vec v = read_numbers(f, path, n, group, pattern);
  std::fclose(f);
  if (vec_length(v) < n) {
    vec_delete(v);
    fail("Problem reading %s\n", path);
  }
  return v;
}

int non_negative(int n) { return n < 0 ? 0 : n; }

}  // namespace

extern "C" {

mat load_TIM(const char *path, int h, int w)
{
  h = non_negative(h);
  w = non_negative(w);
  vec v = read_all_or_fail(path, static_cast<int64_t>(h) * w, w > 0 ? w : 1, "%lf\t");
  mat m = new_mat<double>(h, w);
  for (int i = 0; i < h; i++) std::memcpy(m[i], v + static_cast<int64_t>(i) * w, sizeof(double) * w);
  vec_delete(v);
  return m;
}

mat LoadFileNoise(const char *path, int h, int w)
{
  std::printf("Opening %s ...\n", path);
  FILE *f = open_or_fail(path);
  h = non_negative(h);
  w = non_negative(w);
  mat m = mat_new_zeros(h, w);
  // A conversion that fails leaves its element at 0.0 and the reading goes on
  // (a partly matched token moves the text position); end of input stops it.
  // Two failures in a row that end at the same position mean the text no
  // longer moves: every later conversion fails there too, so the reading stops
  // instead of trying once per remaining element.
  int rc = 0;
  long stuck_at = -1;
  for (int i = 0; i < h && rc != EOF; i++) {
    double *r = m[i];
    for (int j = 0; j < w && rc != EOF; j++) {
      double x;
      rc = std::fscanf(f, "%lf\t", &x);
      if (rc == 1) r[j] = x;
      if (rc == 0) {
        const long at = std::ftell(f);
        if (at == stuck_at) rc = EOF;
        stuck_at = at;
      }
    }
    if (rc != EOF) rc = std::fscanf(f, "\n");
  }
  std::fclose(f);
  return m;
}

mat LoadAlpha(const char *path, int len, int count)
{
  std::printf("Opening %s ...\n", path);
  len = non_negative(len);
  count = non_negative(count);
  vec v = read_all_or_fail(path, static_cast<int64_t>(len) * count, count > 0 ? count : 1, "%lf\t\t");
  mat m = mat_new_zeros(count + 1, len + 1);
  const double *p = v;
  for (int r = 1; r <= len; r++)
    for (int c = 1; c <= count; c++) m[c][r] = *p++;
  vec_delete(v);
  return m;
}

void fmat2D_fwrite(FILE *f, mat m)
{
  int h = mat_height(m), w = mat_width(m);
  for (int i = 0; i < h; i++) {
    const double *r = m[i];
    for (int j = 0; j < w; j++) std::fprintf(f, "%lf\t", r[j]);
    std::fputc('\n', f);
  }
}

void fvec2D_fwrite(FILE *f, vec v)
{
  for (int i = 0, n = vec_length(v); i < n; i++) std::fprintf(f, "%lf\t", v[i]);
}

void fcvec2D_fwrite(FILE *f, cvec v)
{
  for (int i = 0, n = cvec_length(v); i < n; i++) std::fprintf(f, "%lf\n", v[i].re);
}

}  // extern "C"
