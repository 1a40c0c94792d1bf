// Text readers written once over the element type.
//
// Three layers: a token reader converts the number at the start of a string;
// a vector reader finds where its vector ends and reads the tokens in between;
// a matrix reader finds the bracket matching its first one and reads one row
// vector after another up to it. Every scan is bounded by the end of the item
// it reads, so a long text costs time proportional to its length.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "io/container_ops_impl.hpp"
#include "io/io.h"
#include "io/parse.h"

namespace zx::detail {

// A set of characters as a table, for scans that stop at its members.
struct CharSet {
  bool in[256] = {};
  constexpr explicit CharSet(const char *chars)
  {
    for (; *chars; ++chars) in[static_cast<unsigned char>(*chars)] = true;
  }
  constexpr bool has(char c) const { return in[static_cast<unsigned char>(c)]; }
  // First position in [b, e) holding a member, or e.
  const char *find(const char *b, const char *e) const
  {
    while (b < e && !has(*b)) ++b;
    return b;
  }
};

inline constexpr char kSeparators[] = " ,\t\n];";
inline constexpr char kRealChars[] = "0123456789.e+-";
inline constexpr char kIntChars[] = "0123456789+-";
inline constexpr char kCplxChars[] = "0123456789.e+-i";
inline constexpr char kVectorEnd[] = "\n];";

// A NUL-terminated copy of a token, in a buffer sized to it: a small one on
// the stack, a heap block for longer tokens.
class TokenText {
 public:
  TokenText(const char *s, size_t n) : text_(n < sizeof small_ ? small_ : static_cast<char *>(std::malloc(n + 1)))
  {
    if (!text_) zx_error("Out of memory copying a token of %d characters\n", static_cast<int>(n));
    std::memcpy(text_, s, n);
    text_[n] = '\0';
  }
  ~TokenText()
  {
    if (text_ != small_) std::free(text_);
  }
  TokenText(const TokenText &) = delete;
  TokenText &operator=(const TokenText &) = delete;
  const char *c_str() const { return text_; }

 private:
  char small_[64];
  char *text_;
};

// Converts the number that starts the text [b, e) into *x, as the scanf
// conversions %lf, %f and %d do (the longest prefix that forms a number; an
// int keeps the low 32 bits of a longer value); returns 1 when a number was
// converted, else 0 with *x unchanged.
template <class T> int convert(const char *b, const char *e, T *x)
{
  TokenText t(b, static_cast<size_t>(e - b));
  char *end;
  T r;
  if constexpr (std::is_same_v<T, double>) r = std::strtod(t.c_str(), &end);
  else if constexpr (std::is_same_v<T, float>) r = std::strtof(t.c_str(), &end);
  else r = static_cast<T>(static_cast<unsigned long>(std::strtol(t.c_str(), &end, 10)));
  if (end == t.c_str()) return 0;
  *x = r;
  return 1;
}

// Real and integer tokens: the token is the run of token characters and must
// reach the first separator (or the end of the text).
template <class T> const char *read_number(const char *s, T *x, const char *chars, const char *message)
{
  size_t n = std::strspn(s, chars);
  if (n != std::strcspn(s, kSeparators)) zx_error(message, s);
  if (n > 0) convert(s, s + n, x);
  return s + n;
}

// The imaginary part written in [b, e) (sign included, the i excluded).
inline double imaginary_part(const char *b, const char *e)
{
  double im = 0;
  if (convert(b, e, &im)) return im;
  if (e == b || (e - b == 1 && *b == '+')) return 1;
  if (e - b == 1 && *b == '-') return -1;
  zx_warning("Something wrong happened while reading the complex. Unsafe result.\n");
  return 0;
}

inline const char *read_cplx(const char *s, cplx *x)
{
  static constexpr CharSet separators(kSeparators);
  *x = cplx{0.0, 0.0};
  const char *p = s + std::strspn(s, " \t");
  if (*p == 'i') {
    x->im = 1;
    if (p[1] != '\0' && !separators.has(p[1])) zx_warning("Something nasty occured while reading the complex %s\n", p);
    return p + 1;
  }
  // First part: an optional sign and digits, ending where a second part or an
  // i may begin.
  const char *q = p + (*p == '+' || *p == '-');
  const char *e1 = q + std::strcspn(q, " ,\t\n];i+-");
  if (q + std::strspn(q, "0123456789.e") < e1) zx_error("Unable to read a complex number in string %s\n", p);
  if (*e1 == 'i') {
    x->im = imaginary_part(p, e1);
    return e1 + 1;
  }
  convert(p, e1, &x->re);
  const char *e2 = e1 + std::strcspn(e1, " ,\t\n];i");
  if (*e2 != 'i') return e1;
  x->im = imaginary_part(e1, e1 + std::strspn(e1, "0123456789.e+-"));
  return e2 + 1;
}

// How each vector reader reads a token (Read, over the characters that may
// start one) and stores it: floats widen, bytes keep the low 8 bits.
template <class E, class Tok, const char *Start, const char *(*Read)(const char *, Tok *)> struct Tokens {
  using Elem = E;
  using Token = Tok;
  static constexpr CharSet start{Start};
  static const char *read(const char *s, Tok *x) { return Read(s, x); }
  static E store(Tok x)
  {
    if constexpr (std::is_same_v<E, byte>) {
      int low = static_cast<int>(static_cast<unsigned>(x) & 0xffu);
      if (x < 0 || x > 255) zx_warning("Invalid byte value : %d. Casting to %d...\n", x, low);
      return static_cast<byte>(low);
    } else {
      return x;
    }
  }
};
using DoubleTokens = Tokens<double, double, kRealChars, zx_read_double>;
using FloatTokens = Tokens<double, float, kRealChars, zx_read_float>;
using IntTokens = Tokens<int, int, kIntChars, zx_read_int>;
using ByteTokens = Tokens<byte, int, kIntChars, zx_read_int>;
using CplxTokens = Tokens<cplx, cplx, kCplxChars, zx_read_cplx>;

// A vector ends at the first of "\n];". An opening bracket before that end
// opens a bracketed vector, which must close before any newline or semicolon
// (else the text is a matrix and the reader returns NULL). A bracket after the
// end belongs to whatever follows.
template <class P> const char *read_vector(const char *s, typename P::Elem **v)
{
  using C = Containers<typename P::Elem>;
  const char *p = std::strpbrk(s, "[\n];");
  const char *b = s, *e, *after;
  if (!p) {
    e = s + std::strlen(s);
    after = e + 1;  // one past the terminator: the text simply ends
  } else if (*p == '[') {
    const char *q = std::strpbrk(p + 1, kVectorEnd);
    if (q && *q != ']') return nullptr;
    b = p + 1;
    if (!q) {  // no closing bracket: nothing is read
      e = b;
      after = p + std::strlen(p);
    } else {
      e = q;
      after = q + 1;
    }
  } else {
    e = p;
    after = p + 1;
  }
  // A token that does not convert leaves x as it was: the previous element,
  // or 0 for the first.
  typename P::Token x{};
  typename P::Elem *r = C::empty(*v);
  for (const char *pos = P::start.find(b, e); pos < e; pos = P::start.find(pos, e)) {
    pos = P::read(pos, &x);
    r = C::push(r, P::store(x));
  }
  *v = r;
  return after;
}

// Rows are read from just after the first opening bracket up to the bracket
// that matches it; a row the vector reader refuses ends the reading.
template <class P> const char *read_matrix(const char *s, typename P::Elem ***m, const char *message)
{
  using C = Containers<typename P::Elem>;
  const char *open = std::strchr(s, '[');
  if (!open) zx_error(message, s);
  const char *close = open + 1;
  for (int depth = 1; *close; ++close) {
    if (*close == '[') depth++;
    else if (*close == ']' && --depth == 0) break;
  }
  if (!*close) zx_error(message, s);
  typename P::Elem **r = C::empty(*m);
  for (const char *pos = open + 1; pos && pos < close;) {
    typename P::Elem *row = C::new_row();
    pos = read_vector<P>(pos, &row);
    if (pos) r = C::push_row(r, row);
    else C::drop(row);
  }
  *m = r;
  return close + 1;
}

template <class P> typename P::Elem *new_vector(const char *s, const char *message)
{
  using C = Containers<typename P::Elem>;
  typename P::Elem *v = C::new_row();
  if (!read_vector<P>(s, &v)) zx_error(message, s);
  return v;
}

template <class P> typename P::Elem **new_matrix(const char *s, const char *message)
{
  typename P::Elem **m = Containers<typename P::Elem>::new_mat();
  read_matrix<P>(s, &m, message);
  return m;
}

}  // namespace zx::detail
