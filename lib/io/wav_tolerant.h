/* A WAV reader for files as other programs write them, beside the readers of
   wav.h (which take only the canonical 44-byte header).

   The reader walks the RIFF chunks: it skips every chunk but "fmt " and
   "data" (LIST, fact, cue and the others), honouring the pad byte after a
   chunk of odd size, and reads the samples of the first data chunk after the
   format chunk. It takes integer PCM (format 1) and IEEE float (format 3)
   samples, also inside a WAVE_FORMAT_EXTENSIBLE format chunk (format 0xFFFE
   with the PCM or float sub-format), which is what sox writes for more than
   16 bits or more than two channels. A data size larger than the rest of the
   file (streaming writers leave 0xFFFFFFFF there) is cut to the whole frames
   the file holds.

   Integer samples are the signed values of the depth, unscaled, exactly as
   with wav.h: for an extensible header the depth is its valid-bits field and
   the value is the top depth bits of the container. Float samples (depth 32
   or 64) are returned as stored, normally in -1 .. 1. The caller deletes the
   matrices returned. */
#ifndef ZX_IO_WAV_TOLERANT_H
#define ZX_IO_WAV_TOLERANT_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the file could be opened, valid or not, else 0 (after "Unable to
   open file <name>" on standard output). The values read go to the
   out-parameters, 0 when not read: channels, sample rate, depth in bits,
   length in frames and format (1 integer PCM, 3 IEEE float). */
int wav_info_tolerant(const char *filename, int *channels, int *rate, int *depth, int *length, int *format);
/* New channels x frames matrix of the samples; NULL when the file cannot be
   opened, an empty 0 x 0 matrix, after a warning, when it is not a sound the
   reader takes. */
mat mat_wav_read_tolerant(const char *filename);
/* The same as an imat; float data is refused (empty matrix and a warning):
   read it with mat_wav_read_tolerant. */
imat imat_wav_read_tolerant(const char *filename);

#ifdef __cplusplus
}
#endif

#endif
