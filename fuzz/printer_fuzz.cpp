// zx_fprintf on fuzzed formats with arguments that match them.
//
// The input is the format, then after a NUL byte a new element format for $v,
// after another a new row format for #m, after a third the bytes that give the
// arguments' values; a missing or empty default is not set. The setters must
// take exactly one conversion of the kind their marker prints (a double for
// $v, a row of doubles for #m) and refuse anything else, keeping the old
// value, which the model then keeps too. Conversions are found the way the printer finds them
// (marker, then everything up to the first letter of the marker's set). Each
// conversion gets an argument of the type it reads, built from the value
// bytes: vectors and matrices of every element type, sometimes of the wrong
// type (which the printer must refuse with a warning). A format that ends
// inside a conversion, or whose conversion passes 99 characters, must end the
// process with status 1 after printing what came before. A conversion stdio
// does not define for its argument is skipped. The printed text is compared
// with a model built from snprintf of each single conversion.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "zx.h"

namespace {

constexpr int kMaxConv = 5;  // arguments of one call (the call is built by recursion)
constexpr size_t kSpecLen = 99;

class Bytes {
 public:
  Bytes(const uint8_t *p, size_t n) : p_(p), n_(n) {}
  uint8_t byte() { return n_ ? (n_--, *p_++) : 0; }
  template <class T> T value()
  {
    T x{};
    unsigned char *b = reinterpret_cast<unsigned char *>(&x);
    for (size_t k = 0; k < sizeof x; k++) b[k] = byte();
    return x;
  }

 private:
  const uint8_t *p_;
  size_t n_;
};

// Element types of vectors, by the letter of the conversion that prints them.
enum Elem { kDouble, kInt, kByte, kCplx, kPoly };
constexpr int kElemSize[] = {8, 4, 1, 16, static_cast<int>(sizeof(void *))};

Elem elem_of(char letter)
{
  switch (letter) {
    case 'd': case 'x': case 'i': return kInt;
    case 'b': return kByte;
    case 'z': return kCplx;
    case 'P': return kPoly;
    default: return kDouble;  // f, g, v
  }
}

struct Arg {
  enum { Int, Double, Cplx, Ptr } kind;
  int i;
  double d;
  cplx z;
  const void *p;
};

// Everything built for one input, released at the end.
struct Arena {
  std::deque<std::string> strings;
  std::vector<void *> vectors;  // released with vec_delete (any element size)
  ~Arena()
  {
    for (void *v : vectors) vec_delete(static_cast<vec>(v));
  }
  vec poly(Bytes &in)
  {
    int n = in.byte() % 5;
    vec c = vec_new(n);
    for (int k = 0; k < n; k++) c[k] = in.value<double>();
    vectors.push_back(c);
    return c;
  }
  void *vector(Elem e, int n, Bytes &in)
  {
    void *v = __Vec_new_alloc(kElemSize[e], n, n);
    for (int k = 0; k < n; k++) {
      switch (e) {
        case kDouble: static_cast<double *>(v)[k] = in.value<double>(); break;
        case kInt: static_cast<int *>(v)[k] = in.value<int>(); break;
        case kByte: static_cast<byte *>(v)[k] = in.byte(); break;
        case kCplx: static_cast<cplx *>(v)[k] = zx_cplx(in.value<double>(), in.value<double>()); break;
        case kPoly: static_cast<vec *>(v)[k] = poly(in); break;
      }
    }
    vectors.push_back(v);
    return v;
  }
  // The type a conversion needs, or now and then another one of a different
  // element size (a vector of doubles and one of polynomial handles have the
  // same size and cannot be told apart, so those are never swapped).
  Elem pick(Elem need, Bytes &in)
  {
    Elem e = static_cast<Elem>(in.byte() % 8);
    return e > kPoly || kElemSize[e] == kElemSize[need] ? need : e;
  }
  // A matrix is a row list: a vector of row handles, each row a vector.
  void *matrix(Elem row, Bytes &in)
  {
    int h = in.byte() % 4, w = in.byte() % 5;
    void *m = __Vec_new_alloc(sizeof(void *), h, h);
    for (int r = 0; r < h; r++) static_cast<void **>(m)[r] = vector(row, w, in);
    vectors.push_back(m);
    return m;
  }
};

// A default the setters take: the marker, flags, a width, a precision, an l,
// then one of the letters.
bool one_conversion(const std::string &f, char marker, const char *letters)
{
  if (f.size() > 20 || f.size() < 2 || f[0] != marker) return false;
  size_t k = 1;
  auto run = [&](const char *set) {
    while (k < f.size() && f[k] && std::strchr(set, f[k])) k++;
  };
  run("-+ #0");
  run("0123456789");
  if (k < f.size() && f[k] == '.') {
    k++;
    run("0123456789");
  }
  if (k < f.size() && f[k] == 'l') k++;
  return k + 1 == f.size() && f[k] && std::strchr(letters, f[k]);
}

// The conversion between marker and letter, where stdio defines it for the
// argument: flags, a width and a precision of up to two digits, and the length
// modifiers that keep the argument's type.
bool defined_conv(const std::string &in, char marker, char letter)
{
  if ((marker == '$' && letter == 'v') || (marker == '#' && letter == 'm')) return true;  // replaced
  char l = marker != '%' && (letter == 'i' || letter == 'b') ? 'd' : letter;
  bool real = std::strchr("fgzP", l) != nullptr;
  const char *flags = real ? "-+ #0" : l == 'd' ? "-+ 0" : l == 'x' ? "-#0" : "-";
  size_t k = 0, n = in.size();
  auto run = [&](const char *set, size_t most) {
    for (size_t c = 0; c < most && k < n && in[k] && std::strchr(set, in[k]); c++) k++;
  };
  run(flags, kSpecLen);
  run("0123456789", 2);
  if (k < n && in[k] == '.' && l != 'c' && l != 'p') {
    k++;
    run("0123456789", 2);
  }
  if (real) run("l", 1);
  if (l == 'd' || l == 'x') run("h", 2);
  return k == n;
}

std::string snp(const char *conv, ...)
{
  va_list ap, aq;
  va_start(ap, conv);
  va_copy(aq, ap);
  int n = std::vsnprintf(nullptr, 0, conv, ap);
  std::string s(static_cast<size_t>(n), '\0');
  std::vsnprintf(s.data(), s.size() + 1, conv, aq);
  va_end(aq);
  va_end(ap);
  return s;
}

// The model: what each conversion prints.
struct Model {
  std::string vec_fmt = "%.3lf", mat_fmt = "$9.3lf";

  static std::string cplx_text(const std::string &s, cplx z)
  {
    if (z.re == 0 && z.im == 0) return "0";
    std::string out;
    if (z.re != 0) out += snp(s.c_str(), z.re);
    if (z.im > 0) out += "+" + snp(s.c_str(), z.im) + "i";
    if (z.im < 0) out += snp(s.c_str(), z.im) + "i";
    return out;
  }
  static std::string poly_text(const std::string &s, const double *c)
  {
    int n = vec_length(c);
    if (n == 0) return "(0)";
    std::string out = "(";
    for (int k = 0; k < n; k++) {
      if (k) out += " + ";
      out += snp(s.c_str(), c[k]);
      if (k) out += "*X^" + std::to_string(k);
    }
    return out + ")";
  }
  // A scalar conversion ending in its letter.
  static std::string scalar(std::string s, const Arg &a)
  {
    switch (s.back()) {
      case 's': return snp(s.c_str(), static_cast<const char *>(a.p));
      case 'd': return snp(s.c_str(), a.i);
      case 'c': return snp(s.c_str(), static_cast<int>(static_cast<char>(a.i)));
      case 'x': return "0x" + snp(s.c_str(), a.i);
      case 'p': return snp(s.c_str(), a.p);
      case 'z': s.back() = 'f'; return cplx_text(s, a.z);
      case 'P': s.back() = 'f'; return poly_text(s, static_cast<const double *>(a.p));
      default: return snp(s.c_str(), a.d);
    }
  }
  // A vector conversion; false when the element size is refused.
  bool vector(std::string s, const void *v, std::string &out) const
  {
    const char letter = s.back();
    const Elem need = elem_of(letter);
    if (Vec_header_of(v)->element_size != kElemSize[need]) return false;
    s[0] = '%';
    if (letter == 'v') s = vec_fmt;
    if (letter == 'i' || letter == 'b') s.back() = 'd';
    if (letter == 'z') s.back() = 'f';
    out += '[';
    for (int k = 0, n = Vec_header_of(v)->length; k < n; k++) {
      if (k) out += ' ';
      Arg a{};
      switch (need) {
        case kDouble: a.d = static_cast<const double *>(v)[k]; break;
        case kInt: a.i = static_cast<const int *>(v)[k]; break;
        case kByte: a.i = static_cast<const byte *>(v)[k]; break;
        case kCplx: out += cplx_text(s, static_cast<const cplx *>(v)[k]); continue;
        case kPoly: a.p = static_cast<const vec *>(v)[k]; break;
      }
      out += scalar(s, a);
    }
    out += ']';
    return true;
  }
  std::string matrix(std::string s, const void *m) const
  {
    s[0] = '$';
    if (s.back() == 'm') s = mat_fmt;
    if (s.back() == 'i') s.back() = 'd';
    std::string out = "[";
    for (int r = 0, h = Vec_header_of(m)->length; r < h; r++) {
      if (r) out += "\n ";
      vector(s, static_cast<void *const *>(m)[r], out);
    }
    return out + "]";
  }
};

// Calls zx_fprintf with the arguments as their own types.
template <class... A> void call(FILE *f, const char *fmt, const Arg *a, int n, A... args)
{
  if constexpr (sizeof...(A) < kMaxConv) {
    if (n > 0) {
      switch (a->kind) {
        case Arg::Int: return call(f, fmt, a + 1, n - 1, args..., a->i);
        case Arg::Double: return call(f, fmt, a + 1, n - 1, args..., a->d);
        case Arg::Cplx: return call(f, fmt, a + 1, n - 1, args..., a->z);
        case Arg::Ptr: return call(f, fmt, a + 1, n - 1, args..., a->p);
      }
    }
  }
  zx_fprintf(f, fmt, args...);
}

// The next NUL-terminated piece of the input (all of it when there is no NUL).
std::string piece(const uint8_t *&p, const uint8_t *end)
{
  const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(p, 0, static_cast<size_t>(end - p)));
  std::string s(reinterpret_cast<const char *>(p), reinterpret_cast<const char *>(nul ? nul : end));
  p = nul ? nul + 1 : end;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const uint8_t *p = data, *end = data + size;
  const std::string fmt = piece(p, end), vec_fmt = piece(p, end), mat_fmt = piece(p, end);
  Bytes in(p, static_cast<size_t>(end - p));
  Arena arena;
  Model model;
  // The defaults are process-wide: every input starts from the initial ones.
  zx_set_vec_default_fmt(model.vec_fmt.c_str());
  zx_set_mat_default_fmt(model.mat_fmt.c_str());
  const bool vec_ok = one_conversion(vec_fmt, '%', "fg"), mat_ok = one_conversion(mat_fmt, '$', "fgv");
  // A default the printer takes, but with a width or precision past two digits,
  // would print far too much to compare: skipped.
  if ((vec_ok && !defined_conv(vec_fmt.substr(1, vec_fmt.size() - 2), '%', vec_fmt.back())) ||
      (mat_ok && !defined_conv(mat_fmt.substr(1, mat_fmt.size() - 2), '$', mat_fmt.back())))
    return 0;
  if (!vec_fmt.empty()) zx_set_vec_default_fmt(vec_fmt.c_str());
  if (!mat_fmt.empty()) zx_set_mat_default_fmt(mat_fmt.c_str());
  if (vec_ok) model.vec_fmt = vec_fmt;
  if (mat_ok) model.mat_fmt = mat_fmt;
  std::vector<Arg> args;
  std::string want;
  bool refused = false;  // after a refused vector the printer prints nothing more
  bool ends = false;     // the format ends the process

  for (size_t p = 0; p < fmt.size();) {
    const char marker = fmt[p];
    if (marker != '%' && marker != '$' && marker != '#') {
      if (!refused) want += fmt[p];
      p++;
      continue;
    }
    if (p + 1 < fmt.size() && fmt[p + 1] == marker) {
      if (!refused) want += marker;
      p += 2;
      continue;
    }
    const char *letters = marker == '%' ? "sdxcfgpzP" : marker == '$' ? "idxbfgvzP" : "idxbfgmzP";
    size_t q = fmt.find_first_of(letters, p + 1);
    if (q == std::string::npos || q - p + 1 > kSpecLen) {
      ends = !refused;
      break;
    }
    const std::string conv = fmt.substr(p, q - p + 1);
    const char letter = fmt[q];
    if (!defined_conv(conv.substr(1, conv.size() - 2), marker, letter)) return 0;
    if (args.size() == kMaxConv) return 0;
    p = q + 1;

    Arg a{};
    if (marker == '%') {
      switch (letter) {
        case 's': {
          std::string &s = arena.strings.emplace_back(in.byte() % 12, 'a');
          for (char &c : s) c = static_cast<char>(in.byte() | 1);
          a = {Arg::Ptr, 0, 0, {}, s.c_str()};
          break;
        }
        case 'd': case 'c': case 'x': a = {Arg::Int, in.value<int>(), 0, {}, nullptr}; break;
        case 'p': a = {Arg::Ptr, 0, 0, {}, reinterpret_cast<const void *>(in.value<uintptr_t>())}; break;
        case 'z': a = {Arg::Cplx, 0, 0, zx_cplx(in.value<double>(), in.value<double>()), nullptr}; break;
        case 'P': a = {Arg::Ptr, 0, 0, {}, arena.poly(in)}; break;
        default: a = {Arg::Double, 0, in.value<double>(), {}, nullptr}; break;
      }
      if (!refused) want += Model::scalar(conv, a);
    } else if (marker == '$') {
      const Elem e = arena.pick(elem_of(letter), in);
      a = {Arg::Ptr, 0, 0, {}, arena.vector(e, in.byte() % 6, in)};
      if (!refused && !model.vector(conv, a.p, want)) refused = true;
    } else {
      const Elem row = elem_of(letter == 'm' ? model.mat_fmt.back() : letter);
      a = {Arg::Ptr, 0, 0, {}, arena.matrix(arena.pick(row, in), in)};
      if (!refused) want += model.matrix(conv, a.p);
    }
    args.push_back(a);
  }

  char *buf = nullptr;
  size_t len = 0;
  FILE *sink = open_memstream(&buf, &len);
  zx_fuzz::check(sink != nullptr, "open_memstream failed");
  int status = zx_fuzz::exit_status([&] { call(sink, fmt.c_str(), args.data(), static_cast<int>(args.size())); });
  std::fclose(sink);
  zx_fuzz::check(status == (ends ? 1 : -1), "zx_fprintf: wrong outcome");
  const bool ok = std::string(buf, len) == want;
  if (!ok) std::fprintf(stderr, "printed \"%.*s\"\nmodel   \"%s\"\n", static_cast<int>(len), buf, want.c_str());
  std::free(buf);
  zx_fuzz::check(ok, "zx_fprintf: output differs from the model");
  return 0;
}
