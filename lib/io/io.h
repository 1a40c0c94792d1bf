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

/* Element format of $v (initially "%.3lf") and row format of #m (initially
   "$9.3lf"); the string is copied. Each must be at most 20 characters and
   exactly one conversion of its kind, nothing before or after it: the marker
   (% for the element format, $ for the row format), optional flags from
   "-+ #0", a decimal width, a '.' with a decimal precision and an 'l', then
   the letter: f or g for the element format, f, g or v (the element default)
   for the row format. Anything else ("%d", "%s", "%3", "$P", "$v$v", a '*'
   width, text around the conversion) is refused with a warning and the old
   format kept. Not to be called while another thread prints. */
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
