/* Uncompressed PCM sound in RIFF/WAVE files with the canonical 44-byte header.

   A sound is a matrix with one row per channel and one column per frame,
   holding the signed sample values of the file's depth unscaled (-32768 ..
   32767 at 16 bits, -128 .. 127 at 8 bits). Depths 1 to 32 are read and
   written: a sample takes (depth + 7) / 8 bytes, least significant first,
   left-justified in its container (the bits below it are zero); depth 8 is
   stored offset by 128, every other depth as two's complement. Only the exact
   chunk sequence RIFF, WAVE, "fmt " (PCM, format 1), "data" is accepted; no
   chunk may stand between the format and data chunks.

   Files are opened for reading only ("rb") by the readers and created or
   truncated ("w+b") by the writers; a file that cannot be opened prints
   "Unable to open file <name>" on standard output. A file that ends inside
   the header or the samples is reported once ("unexpected end of file") and
   the missing bytes read as 0. A data chunk announced far beyond what the file
   holds (more missing bytes than the file has plus 65536) is reported once and
   only the complete frames present are read, so memory follows the file's
   real size. The caller deletes the matrices returned. */
#ifndef ZX_IO_WAV_H
#define ZX_IO_WAV_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the file could be opened, valid header or not, else 0. The header
   values read go to the out-parameters (0 when not read): channels, sample
   rate, depth in bits per sample and length in frames (data size divided by
   the bytes of a frame, capped at INT_MAX). */
int wav_info(const char *filename, int *channels, int *rate, int *depth, int *length);
/* New channels x frames matrix of the samples; NULL when the file cannot be
   opened, an empty 0 x 0 matrix when its header is invalid. */
mat mat_wav_read(const char *filename);
imat imat_wav_read(const char *filename);
/* Writes the height x width matrix m as a sound of height channels and width
   frames. mat elements are rounded (halves away from zero) and clamped to the
   depth's range, NaN written as 0; imat elements are written unclamped and
   keep only the bits that fit. A depth outside 1 .. 32, or a sound too large
   for the format's 16-bit channel count or 32-bit sizes, is reported and
   nothing is written. */
void mat_wav_write(const char *filename, mat m, int rate, int depth);
void imat_wav_write(const char *filename, imat m, int rate, int depth);

#ifdef __cplusplus
}
#endif

#endif
