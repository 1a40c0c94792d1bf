// Diagnostics and the library's printer.
//
// zx_vfprintf walks the format one character at a time. Each of the markers %,
// $ and # opens a conversion that runs to the first letter of its set
// ("sdxcfgpzP", "idxbfgvzP", "idxbfgmzP"); everything between is copied as it
// stands. A $ conversion prints a whole vector as "[e0 e1 ...]" with its
// format turned into a scalar one; a # conversion prints a matrix row by row
// with its format turned into a vector one. Element sizes are
// checked against the vector header before anything of a vector is printed.
#include "io/io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "containers/mat.h"

namespace {

// The default formats: 20 characters and the terminator.
constexpr size_t kDefaultFmtLen = 20;
char zx_printf_vec_default_fmt[kDefaultFmtLen + 1] = "%.3lf";
char zx_printf_mat_default_fmt[kDefaultFmtLen + 1] = "$9.3lf";

// A conversion, marker to letter inclusive, is at most 99 characters.
constexpr size_t kConvLen = 99;

// What a default may hold: the printer hands it to itself as a format with one
// argument, a double for the element format of $v and a row of doubles for the
// row format of #m, so it must be exactly one conversion that takes that
// argument: the marker, flags from "-+ #0", a decimal width, a '.' and a
// decimal precision, an 'l', then one of the letters, each part but the
// marker and the letter optional. Anything else would read the argument as
// another type, read more arguments than there are or end the process.
struct DefaultKind {
  char marker;
  const char *letters;
  const char *example;  // named in the warning
  const char *setter;
};
constexpr DefaultKind kVecDefault{'%', "fg", "floating conversion such as %.3lf", "zx_set_vec_default_fmt"};
constexpr DefaultKind kMatDefault{'$', "fgv", "vector-of-doubles conversion such as $9.3lf", "zx_set_mat_default_fmt"};

bool is_one_conversion(const char *fmt, const DefaultKind &k)
{
  const char *p = fmt + 1;
  p += std::strspn(p, "-+ #0");
  p += std::strspn(p, "0123456789");
  if (*p == '.') p += 1 + std::strspn(p + 1, "0123456789");
  if (*p == 'l') p++;
  return *p != '\0' && std::strchr(k.letters, *p) && p[1] == '\0';
}

// Copies fmt into a default buffer when it fits and is one conversion of the
// kind; otherwise warns and leaves the old value in place.
void set_default(char *dst, const char *fmt, const DefaultKind &k)
{
  if (std::strlen(fmt) > kDefaultFmtLen) {
    zx_warning("%s: a default format holds at most %d characters; keeping \"%s\"\n", k.setter,
               static_cast<int>(kDefaultFmtLen), dst);
    return;
  }
  if (fmt[0] != k.marker) {
    zx_warning("%s: a default format begins with %c; keeping \"%s\"\n", k.setter, k.marker, dst);
    return;
  }
  if (!is_one_conversion(fmt, k)) {
    zx_warning("%s: \"%s\" is not one %s; keeping \"%s\"\n", k.setter, fmt, k.example, dst);
    return;
  }
  std::strcpy(dst, fmt);
}

[[noreturn]] void unrecognized()
{
  std::fputs("## zx_vfprintf : unrecognized type ## ", stderr);
  std::exit(1);
}

void put_scalar(FILE *f, const char *conv, ...)
{
  va_list ap;
  va_start(ap, conv);
  std::vfprintf(f, conv, ap);
  va_end(ap);
}

// Complex notation with the scalar conversion s (its letter already f).
void put_cplx(FILE *f, const char *s, cplx z)
{
  if (z.re == 0 && z.im == 0) {
    std::fputc('0', f);
    return;
  }
  if (z.re != 0) put_scalar(f, s, z.re);
  if (z.im > 0) {
    std::fputc('+', f);
    put_scalar(f, s, z.im);
    std::fputc('i', f);
  } else if (z.im < 0) {
    put_scalar(f, s, z.im);
    std::fputc('i', f);
  }
}

// Polynomial notation of the coefficients c with the scalar conversion s.
void put_poly(FILE *f, const char *s, const double *c)
{
  int n = vec_length(c);
  if (n == 0) {
    std::fputs("(0)", f);
    return;
  }
  std::fputc('(', f);
  for (int k = 0; k < n; k++) {
    if (k) std::fputs(" + ", f);
    put_scalar(f, s, c[k]);
    if (k) std::fprintf(f, "*X^%d", k);
  }
  std::fputc(')', f);
}

// One conversion of a format, marker to letter inclusive, as its own string.
struct Conv {
  char text[kConvLen + 1];
  size_t len;
  char letter;
};

// c with its marker and its letter replaced (0 keeps either).
Conv retyped(const Conv &c, char marker, char letter)
{
  Conv r = c;
  if (marker) r.text[0] = marker;
  if (letter) r.text[r.len - 1] = r.letter = letter;
  return r;
}

// Reads the conversion that starts at the marker *p into c and returns the
// position after its letter; a format without the letter, or a conversion
// longer than kConvLen, ends the process.
const char *read_conv(const char *p, Conv &c)
{
  const char *letters = *p == '%' ? "sdxcfgpzP" : *p == '$' ? "idxbfgvzP" : "idxbfgmzP";
  const char *q = p + 1;
  while (*q && !std::strchr(letters, *q)) q++;
  if (!*q) unrecognized();
  c.len = static_cast<size_t>(q - p) + 1;
  if (c.len > kConvLen) unrecognized();
  std::memcpy(c.text, p, c.len);
  c.text[c.len] = '\0';
  c.letter = *q;
  return q + 1;
}

// %z: one complex value in complex notation, its parts printed as %f.
void print_complex(FILE *f, const Conv &c, va_list *ap) { put_cplx(f, retyped(c, 0, 'f').text, va_arg(*ap, cplx)); }

// Every other % conversion: one argument as printf prints it, except %x
// (with 0x before it), %c (the int narrowed to char) and %P (a polynomial).
void print_plain(FILE *f, const Conv &c, va_list *ap)
{
  const char *t = c.text;
  switch (c.letter) {
    case 's': put_scalar(f, t, va_arg(*ap, const char *)); break;
    case 'd': put_scalar(f, t, va_arg(*ap, int)); break;
    case 'c': put_scalar(f, t, static_cast<int>(static_cast<char>(va_arg(*ap, int)))); break;
    case 'x':
      std::fputs("0x", f);
      put_scalar(f, t, va_arg(*ap, int));
      break;
    case 'f':
    case 'g': put_scalar(f, t, va_arg(*ap, double)); break;
    case 'p': put_scalar(f, t, va_arg(*ap, void *)); break;
    case 'P': put_poly(f, retyped(c, 0, 'f').text, va_arg(*ap, const double *)); break;
  }
}

// $: a vector as "[e0 e1 ...]", each element through the % conversion of
// the same flags (or the default element format for $v). Returns false,
// after a warning, when the vector's element size does not fit the letter;
// the printer then stops.
bool print_vector(FILE *f, const Conv &c, va_list *ap)
{
  void *v = va_arg(*ap, void *);
  const Vec_header *h = Vec_header_of(v);
  int need = 8;
  const char *what = "Double";
  switch (c.letter) {
    case 'f': case 'g': case 'v': break;
    case 'd': case 'x': case 'i': need = 4; what = "Integer"; break;
    case 'b': need = 1; what = "Byte"; break;
    case 'z': need = 16; what = "Complex"; break;
    case 'P': need = static_cast<int>(sizeof(void *)); what = "Polynomial"; break;
  }
  if (h->element_size != need) {
    zx_warning("Incompatible formatting type in zx_fprintf. %s base type was expected\n", what);
    return false;
  }
  const char letter = c.letter == 'i' || c.letter == 'b' ? 'd' : c.letter == 'z' ? 'f' : 0;
  const Conv elem = retyped(c, '%', letter);
  const char *e = c.letter == 'v' ? zx_printf_vec_default_fmt : elem.text;
  std::fputc('[', f);
  for (int i = 0, n = h->length; i < n; i++) {
    if (i) std::fputc(' ', f);
    switch (c.letter) {
      case 'f': case 'g': case 'v': zx_fprintf(f, e, static_cast<double *>(v)[i]); break;
      case 'd': case 'x': case 'i': zx_fprintf(f, e, static_cast<int *>(v)[i]); break;
      case 'b': zx_fprintf(f, e, static_cast<int>(static_cast<byte *>(v)[i])); break;
      // Complex elements go straight to the notation, with their letter already f.
      case 'z': put_cplx(f, e, static_cast<cplx *>(v)[i]); break;
      case 'P': zx_fprintf(f, e, static_cast<double **>(v)[i]); break;
    }
  }
  std::fputc(']', f);
  return true;
}

// #: a matrix (or for P a vector of rows of polynomial handles) as rows on
// lines of their own, each row through the $ conversion of the same flags
// (or the default row format for #m).
void print_matrix(FILE *f, const Conv &c, va_list *ap)
{
  void **m = va_arg(*ap, void **);
  const Conv row = retyped(c, '$', c.letter == 'i' ? 'd' : 0);
  const char *r = c.letter == 'm' ? zx_printf_mat_default_fmt : row.text;
  std::fputc('[', f);
  for (int i = 0, n = Vec_header_of(m)->length; i < n; i++) {
    if (i) std::fputs("\n ", f);
    zx_fprintf(f, r, m[i]);
  }
  std::fputc(']', f);
}

// The fixed locations the diagnostic headers name ("io.cpp:80" for a
// warning, "io.cpp:96" for an error), kept as stored logs and tests have them.
constexpr int kWarningLine = 80;
constexpr int kErrorLine = 96;

// One diagnostic line on stderr: the header with this module's fixed
// location, the formatted message, a newline.
void diagnostic(const char *kind, int line, const char *fmt, va_list ap)
{
  std::fprintf(stderr, "## ZX %s : %s:%d ##  ", kind, "io.cpp", line);
  zx_vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
}

}  // namespace

extern "C" {

void zx_set_vec_default_fmt(const char *fmt) { set_default(zx_printf_vec_default_fmt, fmt, kVecDefault); }
void zx_set_mat_default_fmt(const char *fmt) { set_default(zx_printf_mat_default_fmt, fmt, kMatDefault); }

void zx_printf(const char *fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  zx_vfprintf(stdout, fmt, ap);
  va_end(ap);
}

void zx_vprintf(const char *fmt, va_list ap) { zx_vfprintf(stdout, fmt, ap); }

void zx_fprintf(FILE *stream, const char *fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  zx_vfprintf(stream, fmt, ap);
  va_end(ap);
}

void zx_vfprintf(FILE *f, const char *fmt, va_list ap)
{
  va_list args;
  va_copy(args, ap);
  for (const char *p = fmt; *p;) {
    const char marker = *p;
    if (marker != '%' && marker != '$' && marker != '#') {
      std::fputc(*p++, f);
      continue;
    }
    if (p[1] == marker) {  // %%, $$ or ##: the marker itself
      std::fputc(marker, f);
      p += 2;
      continue;
    }
    Conv c;
    p = read_conv(p, c);
    if (marker == '%' && c.letter == 'z') print_complex(f, c, &args);
    else if (marker == '%') print_plain(f, c, &args);
    else if (marker == '#') print_matrix(f, c, &args);
    else if (!print_vector(f, c, &args)) break;
  }
  va_end(args);
}

void zx_warning(const char *fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  diagnostic("Warning", kWarningLine, fmt, ap);
  va_end(ap);
}

void zx_error(const char *fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  diagnostic("Error", kErrorLine, fmt, ap);
  va_end(ap);
  std::exit(1);
}

void __zx_assert(int cond, const char *file, int line, const char *text)
{
  if (cond) return;
  std::fprintf(stderr, "## ZX Assert : %s:%d ##  %s\n", file, line, text);
  std::abort();
}

}  // extern "C"
