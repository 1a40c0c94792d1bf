/* Numbers, complex numbers, vectors and matrices read from text.

   Notation: a vector is [1 2 3], 1,2,3 or the same numbers up to a newline or
   a semicolon; a matrix is [1 2; 3 4], the same with newlines between rows, or
   [[1 2][3 4]]. Numbers end at one of " ,\t\n];"; only a lower-case e marks an
   exponent. Complex numbers are 3, 1-2i, 2i, +i, -i or 2-i, with no blanks
   inside (in 2 + 3i only 2 is read).

   Every reader scans in place and returns the position where it stopped, so
   several items can be read from one string. A malformed number, or a matrix
   text without its brackets, ends the process through zx_error; the message
   quotes the text from where the reader started. */
#ifndef ZX_IO_PARSE_H
#define ZX_IO_PARSE_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One number at the start of s into *x; return the position of the separator
   that ended it. Text that starts with a separator reads nothing, leaves *x
   as it was and returns s. */
const char *zx_read_double(const char *s, double *x);
const char *zx_read_float(const char *s, float *x);
const char *zx_read_int(const char *s, int *x);
/* Blanks and tabs before the number are skipped. An imaginary part that does
   not convert gives a warning and 0. */
const char *zx_read_cplx(const char *s, cplx *x);

/* The vector at the start of s into *v, emptied first and grown by pushing,
   so *v may move. Returns the position after the bracket, newline or
   semicolon that ended the vector, or NULL, leaving *v untouched, when the
   text is a matrix (a newline or semicolon inside the brackets). fvec rounds
   each element to float precision; bvec keeps the low 8 bits of each number
   and warns about values outside 0..255. */
const char *zx_read_vec(const char *s, vec *v);
const char *zx_read_fvec(const char *s, vec *v);
const char *zx_read_ivec(const char *s, ivec *v);
const char *zx_read_bvec(const char *s, bvec *v);
const char *zx_read_cvec(const char *s, cvec *v);

/* The bracketed matrix in s into *m, emptied first and grown by adopting one
   row per vector read, so *m may move. Rows end at semicolons, newlines or
   inner brackets and need not have equal lengths. Returns the position after
   the bracket matching the first opening one. fmat keeps double precision. */
const char *zx_read_mat(const char *s, mat *m);
const char *zx_read_fmat(const char *s, mat *m);
const char *zx_read_imat(const char *s, imat *m);
const char *zx_read_bmat(const char *s, bmat *m);
const char *zx_read_cmat(const char *s, cmat *m);

/* New containers read from s; the caller deletes them. Text that is not a
   vector ends the process through zx_error. */
vec vec_new_string(const char *s);
vec fvec_new_string(const char *s);
ivec ivec_new_string(const char *s);
bvec bvec_new_string(const char *s);
cvec cvec_new_string(const char *s);
mat mat_new_string(const char *s);
mat fmat_new_string(const char *s);
imat imat_new_string(const char *s);
bmat bmat_new_string(const char *s);
cmat cmat_new_string(const char *s);

#ifdef __cplusplus
}
#endif

#endif
