/* Diagnostics and the library's printer.

   zx_vfprintf formats like the stdio printers and adds three markers: % for
   scalars (plus %z complex and %P polynomial), $ for whole vectors and # for
   whole matrices. A doubled marker prints it once. Diagnostics write one line
   to standard error through the printer; zx_error then exits with status 1. */
#ifndef ZX_IO_IO_H
#define ZX_IO_IO_H

#include <stdarg.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Element format of $v (initially "%.3lf", a scalar specification beginning
   with %) and row format of #m (initially "$9.3lf", a vector specification
   beginning with $); copied. A format longer than 20 characters or opening with
   another marker is refused with a warning and the old one kept. */
void zx_set_vec_default_fmt(const char *fmt);
void zx_set_mat_default_fmt(const char *fmt);

void zx_printf(const char *fmt, ...);
void zx_vprintf(const char *fmt, va_list ap);
void zx_fprintf(FILE *stream, const char *fmt, ...);
void zx_vfprintf(FILE *stream, const char *fmt, va_list ap);

/* Prints "## ZX Warning : io.cpp:80 ##  " and the message on stderr; returns. */
void zx_warning(const char *fmt, ...);
/* Prints "## ZX Error : io.cpp:96 ##  " and the message on stderr; exits 1. */
void zx_error(const char *fmt, ...) __attribute__((noreturn));
/* When cond is 0, prints "## ZX Assert : file:line ##  text" and aborts. */
void __zx_assert(int cond, const char *file, int line, const char *text);

#ifdef __cplusplus
}
#endif

#endif
