// What differs between the four element types, in one place.
#pragma once

#include <climits>
#include <cstdint>
#include <type_traits>

#include "containers/cplx.h"

namespace zx::detail {

template <class T> inline constexpr bool is_cplx = std::is_same_v<T, cplx>;

template <class T> constexpr T zero()
{
  if constexpr (is_cplx<T>) return cplx{0.0, 0.0};
  else return T(0);
}

template <class T> constexpr T one()
{
  if constexpr (is_cplx<T>) return cplx{1.0, 0.0};
  else return T(1);
}

// Value equality: exact for doubles (NaN unequal to everything, +0 == -0).
template <class T> constexpr bool elem_eq(const T &a, const T &b)
{
  if constexpr (is_cplx<T>) return a.re == b.re && a.im == b.im;
  else return a == b;
}

// Element conversion between the four types. double -> int truncates toward
// zero and gives INT_MIN outside the int range or for NaN; double -> byte
// truncates to a 16-bit integer and keeps its low 8 bits (0 when the truncation
// leaves -32768..32767 or for NaN); int -> byte keeps the low 8 bits; cplx gives
// its real part; a real becomes a cplx with imaginary part +0.0.
template <class To, class From> constexpr To convert(const From &x)
{
  if constexpr (is_cplx<From>) {
    if constexpr (is_cplx<To>) return x;
    else return convert<To>(x.re);
  } else if constexpr (is_cplx<To>) {
    return cplx{static_cast<double>(x), 0.0};
  } else if constexpr (std::is_same_v<From, double> && std::is_same_v<To, int>) {
    // The comparisons are false for NaN; -2147483648.999... still truncates in range.
    if (x > -2147483649.0 && x < 2147483648.0) return static_cast<int>(x);
    return INT_MIN;
  } else if constexpr (std::is_same_v<From, double> && std::is_same_v<To, byte>) {
    if (x > -32769.0 && x < 32768.0) return static_cast<byte>(static_cast<int16_t>(x) & 0xff);
    return 0;
  } else if constexpr (std::is_same_v<To, byte>) {
    return static_cast<byte>(static_cast<unsigned>(x) & 0xffu);
  } else {
    return static_cast<To>(x);
  }
}

// Element arithmetic: the cplx helpers for cplx; int wraps like 32-bit
// hardware (signed overflow is undefined, so it runs in uint32_t and converts
// back modulo 2^32); double and byte use the built-in operators.
template <class T> T elem_add(T a, T b)
{
  if constexpr (is_cplx<T>) return cadd(a, b);
  else if constexpr (std::is_same_v<T, int>) return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  else return static_cast<T>(a + b);
}

template <class T> T elem_sub(T a, T b)
{
  if constexpr (is_cplx<T>) return csub(a, b);
  else if constexpr (std::is_same_v<T, int>) return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  else return static_cast<T>(a - b);
}

template <class T> T elem_mul(T a, T b)
{
  if constexpr (is_cplx<T>) return cmul(a, b);
  else if constexpr (std::is_same_v<T, int>) return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  else return static_cast<T>(a * b);
}

// -a: the sign bit flips for double (0.0 gives -0.0); the most negative int
// stays as it is.
template <class T> T elem_neg(T a)
{
  if constexpr (is_cplx<T>) return cneg(a);
  else if constexpr (std::is_same_v<T, int>) return static_cast<int>(0u - static_cast<uint32_t>(a));
  else return -a;
}

}  // namespace zx::detail
