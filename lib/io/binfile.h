/* Raw binary records of vectors and matrices, and bit files.

   Numbers are stored as they are in memory, in the host's byte order, with no
   gaps: a vector record is its length (a 4-byte int) and its elements; a
   matrix record is its height and width (two ints) and then its rows, present
   only when both are non-zero. Element sizes are 8 (vec, mat), 4 (ivec, imat),
   1 (bvec, bmat) and 16 (cvec, cmat: real part, then imaginary part); the
   fvec and fmat variants store doubles as 4-byte floats. The record functions
   work on a stream the caller opened and positioned and leave it open, so
   records can follow each other in one file.

   The creating readers never allocate more than the stream holds: a record
   announcing more elements than follow it, or a negative size, gives one
   warning and NULL. */
#ifndef ZX_IO_BINFILE_H
#define ZX_IO_BINFILE_H

#include <stdio.h>

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One vector record each; write results are not checked. */
void vec_fwrite(FILE *f, vec v);
void fvec_fwrite(FILE *f, vec v);
void ivec_fwrite(FILE *f, ivec v);
void bvec_fwrite(FILE *f, bvec v);
void cvec_fwrite(FILE *f, cvec v);

/* Reads one record into v in place: 1 on success; 0, printing nothing, when
   the length cannot be read, differs from v's length (v is never resized and
   the record's elements stay unread) or the elements are cut short. */
int vec_fread(FILE *f, vec v);
int fvec_fread(FILE *f, vec v);
int ivec_fread(FILE *f, ivec v);
int bvec_fread(FILE *f, bvec v);
int cvec_fread(FILE *f, cvec v);

/* New vector read from one record, or NULL when no length can be read (no
   warning) or the record is broken (one warning). The caller deletes it. */
vec vec_new_fread(FILE *f);
vec fvec_new_fread(FILE *f);
ivec ivec_new_fread(FILE *f);
bvec bvec_new_fread(FILE *f);
cvec cvec_new_fread(FILE *f);

/* One matrix record each: the height, the width of row 0, then each row's
   first width elements. */
void mat_fwrite(FILE *f, mat m);
void fmat_fwrite(FILE *f, mat m);
void imat_fwrite(FILE *f, imat m);
void bmat_fwrite(FILE *f, bmat m);
void cmat_fwrite(FILE *f, cmat m);

/* New matrix read from one record (mat reads the 8-byte elements mat_fwrite
   writes), or NULL when no header can be read (no warning) or the record is
   broken: negative sizes, rows cut short, or an empty shape with more than
   65536 rows or columns (one warning). The caller deletes it. */
mat mat_new_fread(FILE *f);
imat imat_new_fread(FILE *f);
bmat bmat_new_fread(FILE *f);
cmat cmat_new_fread(FILE *f);

/* Copies the n elements of the vector record at buf into v[0..n-1] (v keeps
   its length) and returns the bytes consumed, 4 + 8n or 4 + 4n. A record
   whose n is negative or above v's length gives a warning and 0, copying
   nothing. buf need not be aligned. */
int vec_sread(const void *buf, vec v);
int ivec_sread(const void *buf, ivec v);

/* New bvec of n bits (each 0 or 1) from the file name, most significant bit
   of each byte first; n <= 0 reads every bit of the file. A file that cannot
   be opened or holds fewer than n bits ends the process through zx_error. */
bvec bvec_file_read_bits(const char *name, int n);
/* Writes the lowest bit of each element of v to the file name, eight to a
   byte, most significant first, zero-padding the last byte, and prints the bit
   count, the byte count and the write's result (1 on success) on standard
   output. An empty v writes an empty file. A file that cannot be created or
   written ends the process through zx_error. */
void bvec_file_write_bits(const char *name, bvec v);

#ifdef __cplusplus
}
#endif

#endif
