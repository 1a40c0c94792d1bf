/* A grey-level image reader for files as other programs write them, beside
   the readers of pnm.h (which take one comment line and one byte per pixel).

   It reads the binary (P5) and the ASCII (P2) greymap. A comment, from # to
   the end of its line, may stand before any number of the header, as many as
   there are; in the ASCII form between samples too. The raster of a binary
   file starts after the single white-space character that follows maxval;
   its samples take one byte when maxval is below 256 and two, most
   significant first, up to maxval 65535. Samples are returned unscaled (0 ..
   maxval); maxval itself goes to the out-parameter when it is not NULL.

   A raster that stops early is reported once and its missing elements are -1;
   one announced far beyond what the file holds (more missing bytes than the
   file has plus 65536) is refused, so memory follows the file's real size.
   Matrices have one row per image line; the caller deletes them. */
#ifndef ZX_IO_PNM_TOLERANT_H
#define ZX_IO_PNM_TOLERANT_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* New height x width matrix of the samples; NULL when the file cannot be
   opened (after "Unable to open file <name>" on standard output), an empty
   0 x 0 matrix, after a warning, when it is not a P2 or P5 greymap with a
   positive size and a maxval of 1 to 65535. *maxval is 0 when not read. */
mat mat_pgm_read_tolerant(const char *filename, int *maxval);
imat imat_pgm_read_tolerant(const char *filename, int *maxval);

#ifdef __cplusplus
}
#endif

#endif
