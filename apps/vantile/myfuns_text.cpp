// Text matrix files: numbers separated by white space, read in row-major order.
//
// The readers never allocate the size their caller asks for before the file has
// shown that it holds that many numbers: the numbers go into a buffer that grows
// with what is actually read, so a huge size with a small file fails with the
// read message instead of reserving gigabytes.
//
// Reading goes through TextNumbers, which gives what one fscanf "%lf" per
// number gives; writing formats whole blocks of numbers as "%lf" does and
// hands each block to the stream at once.
#include "myfuns.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "myfuns_impl.hpp"
#include "text_numbers.hpp"

namespace vantile {
namespace {

// White space as the scanf directives and conversions skip it in the C locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

}  // namespace

TextNumbers::TextNumbers(std::FILE *f) : f_(f)
{
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const long at = std::ftell(f);
  if (at < 0) return;
  buf_ = static_cast<char *>(std::malloc(kBlock));
  base_ = at;
}

TextNumbers::~TextNumbers() { std::free(buf_); }

// Keeps the unread bytes, moved to the front, and reads as many more as the
// block holds; false when nothing new came.
bool TextNumbers::fill()
{
  if (eof_) return false;
  const std::size_t keep = end_ - pos_;
  std::memmove(buf_, buf_ + pos_, keep);
  base_ += static_cast<long>(pos_);
  pos_ = 0;
  end_ = keep;
  const std::size_t want = kBlock - keep, got = std::fread(buf_ + keep, 1, want, f_);
  end_ += got;
  if (got < want) eof_ = true;  // end of file or read error
  return got > 0;
}

void TextNumbers::skip_space()
{
  if (!buf_) {
    int rc = std::fscanf(f_, " ");
    (void)rc;  // a directive of white space only; its result carries nothing
    return;
  }
  for (;;) {
    while (pos_ < end_ && is_space(buf_[pos_])) pos_++;
    if (pos_ < end_ || !fill()) return;
  }
}

long TextNumbers::position() const { return buf_ ? base_ + static_cast<long>(pos_) : std::ftell(f_); }

int TextNumbers::next(double *x)
{
  if (!buf_) return std::fscanf(f_, "%lf", x);
  skip_space();
  if (pos_ == end_) return EOF;
  if (end_ - pos_ < kAhead) fill();
  const char *p = buf_ + pos_, *e = buf_ + end_;

  // A plain decimal number: [+-] digits [. digits] [(e|E) [+-] digits].
  // Its first 19 digits are gathered as an integer on the way.
  const char *s = p, *num = p;
  const bool negative = *s == '-';
  if (*s == '+') num = ++s;  // from_chars takes no '+'; the value is the same
  else if (negative) s++;
  uint64_t digits = 0;
  int kept = 0, scale = 0;  // digits gathered; the value is digits * 10^scale
  bool exact = true;        // no digit was left out
  bool plain = false;
  auto gather = [&](int point) {  // point: 1 for digits after the decimal point
    const char *d = s;
    for (; s < e && is_digit(*s); s++) {
      if (kept < 19) {
        digits = digits * 10 + static_cast<unsigned>(*s - '0');
        kept += digits != 0;  // leading zeros take no room
        scale -= point;
      } else {
        exact = false;
      }
    }
    return s > d;
  };
  plain = gather(0);
  if (s < e && *s == '.') {
    s++;
    plain = gather(1) || plain;
  }
  if (plain && s < e && (*s == 'e' || *s == 'E')) {
    const char *t = s + 1;
    const bool down = t < e && *t == '-';
    if (t < e && (*t == '+' || *t == '-')) t++;
    const char *d = t;
    int ex = 0;
    for (; t < e && is_digit(*t); t++)
      if (ex < 100000) ex = ex * 10 + (*t - '0');  // far beyond any double either way
    plain = t > d;  // an exponent mark without digits is left to fscanf
    scale += down ? -ex : ex;
    s = t;
  }
  plain = plain && (s < e ? is_space(*s) : eof_);
  if (plain) {
    // An integer below 2^53 and a power of ten up to 10^22 are both exact
    // doubles, so one product or quotient is the correctly rounded value.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double v;
    if (exact && digits <= (uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
      v = static_cast<double>(digits);
      v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
      *x = negative ? -v : v;
      pos_ = static_cast<std::size_t>(s - buf_);
      return 1;
    }
    const std::from_chars_result r = std::from_chars(num, s, v);
    // Out of the double range, from_chars leaves v alone; fscanf gives the
    // infinity or zero it rounds to.
    if (r.ec == std::errc{} && r.ptr == s) {
      *x = v;
      pos_ = static_cast<std::size_t>(s - buf_);
      return 1;
    }
  }

  return scan_in_memory(x);
}

// Anything else goes to the library's conversion on the bytes held from the
// position on (failures and long tokens through a stream on them). Where it
// stops before their end, it has seen all it would see
// of the file; where it takes them all (a token longer than what is held), the
// stream decides.
int TextNumbers::scan_in_memory(double *x)
{
  const std::size_t held = end_ - pos_;
  // A short token first goes to sscanf on a copy of the next bytes. Where the
  // number it takes ends before the copy does (or at the end of the file), the
  // conversion saw the same characters as on the file.
  {
    char tmp[64];
    const std::size_t k = held < sizeof tmp - 1 ? held : sizeof tmp - 1;
    std::memcpy(tmp, buf_ + pos_, k);
    tmp[k] = '\0';
    const std::size_t real = std::strlen(tmp);  // up to a NUL of the file, if any
    double v;
    int used = -1;
    if (std::sscanf(tmp, "%lf%n", &v, &used) == 1 && used >= 0 &&
        (static_cast<std::size_t>(used) < real || (real == held && eof_))) {
      *x = v;
      pos_ += static_cast<std::size_t>(used);
      return 1;
    }
  }
  std::FILE *m = fmemopen(buf_ + pos_, held, "r");
  if (!m) return scan_on_stream(x);
  double v;
  const int rc = std::fscanf(m, "%lf", &v);
  const long used = std::ftell(m);
  std::fclose(m);
  if (used < 0 || (static_cast<std::size_t>(used) >= held && !eof_)) return scan_on_stream(x);
  if (rc == 1) *x = v;
  pos_ += static_cast<std::size_t>(used);
  return rc;
}

// fscanf on the stream at the position; the block starts again after it.
int TextNumbers::scan_on_stream(double *x)
{
  if (std::fseek(f_, base_ + static_cast<long>(pos_), SEEK_SET) != 0) return EOF;
  const int rc = std::fscanf(f_, "%lf", x);
  base_ = std::ftell(f_);
  pos_ = end_ = 0;
  eof_ = base_ < 0;
  return rc;
}

char *put_lf(char *p, double x)
{
  // Below 9e12 in magnitude, x * 10^6 rounded to an integer fits 63 bits. x is
  // m * 2^k with an integer m of at most 53 bits, so m * 10^6 is exact in 128
  // bits and the shift by k rounds it half to even, as printf rounds.
  if (std::fabs(x) < 9e12) {
    const uint64_t b = std::bit_cast<uint64_t>(x), field = (b >> 52) & 0x7ff;
    const uint64_t m = field ? (b & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52) : b & ((uint64_t{1} << 52) - 1);
    const int k = field ? static_cast<int>(field) - 1075 : -1074;
    const unsigned __int128 prod = static_cast<unsigned __int128>(m) * 1000000u;
    uint64_t q;
    if (k >= 0) {
      q = static_cast<uint64_t>(prod << k);
    } else if (k <= -128) {
      q = 0;  // below 2^-55: far under half a unit of the sixth decimal
    } else {
      const int sh = -k;
      const unsigned __int128 hi = prod >> sh, rest = prod - (hi << sh), half = static_cast<unsigned __int128>(1) << (sh - 1);
      q = static_cast<uint64_t>(hi);
      if (rest > half || (rest == half && (q & 1))) q++;
    }
    if (std::signbit(x)) *p++ = '-';  // -0.0 and small negatives print as -0.000000
    p = std::to_chars(p, p + 24, q / 1000000).ptr;
    *p++ = '.';
    uint32_t f = static_cast<uint32_t>(q % 1000000);
    for (int i = 5; i >= 0; i--, f /= 10) p[i] = static_cast<char>('0' + f % 10);
    return p + 6;
  }
  if (std::isfinite(x)) return std::to_chars(p, p + kLfMax, x, std::chars_format::fixed, 6).ptr;
  const char *s = std::isnan(x) ? (std::signbit(x) ? "-nan" : "nan") : (x < 0 ? "-inf" : "inf");
  const std::size_t n = std::strlen(s);
  std::memcpy(p, s, n);
  return p + n;
}

}  // namespace vantile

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

// Reads groups of `group` numbers, each number as the pattern "%lf\t" (or
// "%lf\t\t") reads it and "\n" after each group, until n numbers are in or a
// conversion fails (end of input, read error or a token that is not a
// number). Returns a vector holding the numbers read. The vector's length
// always counts the numbers kept, so growing its block carries every one of
// them over.
vec read_numbers(FILE *f, const char *path, int64_t n, int group)
{
  if (n > INT_MAX) {
    std::fclose(f);
    fail("Problem reading %s\n", path);
  }
  const int want = static_cast<int>(n);
  vec v = vec_new_alloc(0, want < kFirstBlock ? (want > 0 ? want : 1) : kFirstBlock);
  vantile::TextNumbers in(f);
  for (int len = 0, in_group = 0; len < want; len++) {
    double x;
    if (in.next(&x) != 1) break;
    in.skip_space();  // the pattern's tab
    const int cap = vec_length_max(v);
    if (len == cap) v = _vec_set_length_max(v, cap > want / 2 ? want : 2 * cap);
    v = _vec_set_length(v, len + 1);  // inside the capacity: the block stays
    v[len] = x;
    if (++in_group == group) {
      in_group = 0;
      in.skip_space();  // the "\n" directive
    }
  }
  return v;
}

// Reads exactly h x w numbers or ends the process with the read message.
vec read_all_or_fail(const char *path, int64_t n, int group)
{
  FILE *f = open_or_fail(path);
  vec v = read_numbers(f, path, n, group);
  std::fclose(f);
  if (vec_length(v) < n) {
    vec_delete(v);
    fail("Problem reading %s\n", path);
  }
  return v;
}

int non_negative(int n) { return n < 0 ? 0 : n; }

// Numbers formatted as "%lf" into a block that goes to the stream whenever
// it is nearly full and when the writer ends. Write errors stay on the
// stream's error indicator, where the caller looks for them.
class BlockWriter {
 public:
  explicit BlockWriter(FILE *f) : f_(f) {}
  ~BlockWriter() { flush(); }
  BlockWriter(const BlockWriter &) = delete;
  BlockWriter &operator=(const BlockWriter &) = delete;

  void put(double x, char sep)
  {
    if (n_ > sizeof buf_ - vantile::kLfMax - 1) flush();
    char *p = vantile::put_lf(buf_ + n_, x);
    *p++ = sep;
    n_ = static_cast<size_t>(p - buf_);
  }
  void put(char c)
  {
    if (n_ == sizeof buf_) flush();
    buf_[n_++] = c;
  }

 private:
  void flush()
  {
    if (n_) std::fwrite(buf_, 1, n_, f_);
    n_ = 0;
  }

  FILE *f_;
  size_t n_ = 0;
  char buf_[1 << 16];
};

}  // namespace

extern "C" {

mat load_TIM(const char *path, int h, int w)
{
  h = non_negative(h);
  w = non_negative(w);
  vec v = read_all_or_fail(path, static_cast<int64_t>(h) * w, w > 0 ? w : 1);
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
  {
    vantile::TextNumbers in(f);
    int rc = 0;
    long stuck_at = -1;
    for (int i = 0; i < h && rc != EOF; i++) {
      double *r = m[i];
      for (int j = 0; j < w && rc != EOF; j++) {
        double x;
        rc = in.next(&x);
        if (rc == 1) {
          r[j] = x;
          in.skip_space();  // the pattern's tab
        }
        if (rc == 0) {
          const long at = in.position();
          if (at == stuck_at) rc = EOF;
          stuck_at = at;
        }
      }
      if (rc != EOF) in.skip_space();  // the "\n" directive
    }
  }
  std::fclose(f);
  return m;
}

mat LoadAlpha(const char *path, int len, int count)
{
  std::printf("Opening %s ...\n", path);
  len = non_negative(len);
  count = non_negative(count);
  vec v = read_all_or_fail(path, static_cast<int64_t>(len) * count, count > 0 ? count : 1);
  mat m = mat_new_zeros(count + 1, len + 1);
  const double *p = v;
  for (int r = 1; r <= len; r++)
    for (int c = 1; c <= count; c++) m[c][r] = *p++;
  vec_delete(v);
  return m;
}

void fmat2D_fwrite(FILE *f, mat m)
{
  BlockWriter out(f);
  for (int i = 0, h = mat_height(m), w = mat_width(m); i < h; i++) {
    const double *r = m[i];
    for (int j = 0; j < w; j++) out.put(r[j], '\t');
    out.put('\n');
  }
}

void fvec2D_fwrite(FILE *f, vec v)
{
  BlockWriter out(f);
  for (int i = 0, n = vec_length(v); i < n; i++) out.put(v[i], '\t');
}

void fcvec2D_fwrite(FILE *f, cvec v)
{
  BlockWriter out(f);
  for (int i = 0, n = cvec_length(v); i < n; i++) out.put(v[i].re, '\n');
}

}  // extern "C"
