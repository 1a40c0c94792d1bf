/* Complex numbers: a value type of two doubles and the inline arithmetic on it. */
#ifndef ZX_CONTAINERS_CPLX_H
#define ZX_CONTAINERS_CPLX_H

#include <math.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char byte;

typedef struct cplx {
  double re;
  double im;
} cplx;

extern const cplx cplx_0; /* 0 + 0i */
extern const cplx cplx_1; /* 1 + 0i */
extern const cplx cplx_I; /* 0 + 1i */

/* The library's one value of pi, and pi/2, as literals. */
#define ZX_PI 3.141592653589793
#define ZX_PI_2 1.5707963267948966

static inline cplx zx_cplx(double re, double im)
{
  cplx r;
  r.re = re;
  r.im = im;
  return r;
}

static inline cplx cadd(cplx a, cplx b) { return zx_cplx(a.re + b.re, a.im + b.im); }
static inline cplx csub(cplx a, cplx b) { return zx_cplx(a.re - b.re, a.im - b.im); }
static inline cplx cmul(cplx a, cplx b)
{
  return zx_cplx(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re);
}

/* a / b, scaled by the larger part of b so no intermediate overflows needlessly.
   Division by 0 + 0i follows IEEE arithmetic (NaN parts). */
static inline cplx cdiv(cplx a, cplx b)
{
  double r, d;
  if (fabs(b.im) > fabs(b.re)) {
    r = b.re / b.im;
    d = b.re * r + b.im;
    return zx_cplx((a.re * r + a.im) / d, (a.im * r - a.re) / d);
  }
  r = b.im / b.re;
  d = b.im * r + b.re;
  return zx_cplx((a.re + a.im * r) / d, (a.im - a.re * r) / d);
}

/* 1 / a, scaled as cdiv. */
static inline cplx cinv(cplx a)
{
  double r, d;
  if (fabs(a.im) > fabs(a.re)) {
    r = a.re / a.im;
    d = a.re * r + a.im;
    return zx_cplx(r / d, -1 / d);
  }
  r = a.im / a.re;
  d = a.im * r + a.re;
  return zx_cplx(1 / d, -r / d);
}

/* Sign flips, so cconj of (1, 0) has imaginary part -0.0. */
static inline cplx cconj(cplx a) { return zx_cplx(a.re, -a.im); }
static inline cplx cneg(cplx a) { return zx_cplx(-a.re, -a.im); }
static inline cplx cscale(cplx a, double s) { return zx_cplx(a.re * s, a.im * s); }

/* Modulus without overflow of the squares. */
static inline double cnorm(cplx a)
{
  double x = fabs(a.re), y = fabs(a.im), q;
  if (x + y == 0) return 0;
  if (y > x) {
    q = x / y;
    return y * sqrt(q * q + 1);
  }
  q = y / x;
  return x * sqrt(q * q + 1);
}

/* Argument in radians; a negative real with either zero sign gives +pi. */
static inline double cang(cplx a)
{
  double t;
  if (a.re == 0 && a.im == 0) return 0;
  if (a.re == 0) return a.im > 0 ? ZX_PI_2 : -ZX_PI_2;
  t = atan(a.im / a.re);
  if (a.re < 0) return a.im < 0 ? t - ZX_PI : t + ZX_PI;
  return t;
}

/* 1 when both parts compare equal (a NaN part makes them unequal), else 0. */
static inline int ceq(cplx a, cplx b) { return a.re == b.re && a.im == b.im; }

#ifdef __cplusplus
}
#endif

#endif
