/* A wavelet round trip on a WAV file: usage wavelet_wav <in.wav> <out.wav>.

   Reads any PCM or float WAV file (the tolerant reader walks its chunks),
   runs a five-level 9/7 lifting wavelet over every channel, reports the share
   of the energy in the coarsest band, reconstructs, rounds back to
   integers and writes the result, which equals the input sample for sample. */
#include <math.h>
#include <stdio.h>
#include <zx.h>

int main(int argc, char **argv)
{
  int channels, rate, depth, length, format, c, i, same = 1;
  mat sound, back;
  if (argc != 3) {
    printf("usage: wavelet_wav <in.wav> <out.wav>\n");
    return 1;
  }
  if (!wav_info_tolerant(argv[1], &channels, &rate, &depth, &length, &format)) return 1;
  sound = mat_wav_read_tolerant(argv[1]);
  if (mat_height(sound) == 0 || format != 1) {
    printf("%s: not an integer PCM sound\n", argv[1]);
    return 1;
  }
  printf("%s: %d channels, %d Hz, %d bits, %d frames\n", argv[1], channels, rate, depth, length);
  back = mat_new(channels, length);
  for (c = 0; c < channels; c++) {
    vec coef = zx_dwt(sound[c], zx_wavelet_lifting_97, 5);
    vec rec = zx_idwt(coef, zx_wavelet_lifting_97, 5);
    /* The coarsest band a_5 holds the first ceil(N / 32) coefficients. */
    const int na = (length + 31) / 32;
    double all = 0, low = 0;
    for (i = 0; i < length; i++) {
      all += coef[i] * coef[i];
      if (i < na) low += coef[i] * coef[i];
      back[c][i] = floor(rec[i] + 0.5);
      same &= back[c][i] == sound[c][i];
    }
    printf("channel %d: the coarsest band, %d of %d coefficients, holds %.1f %% of the energy\n", c, na, length,
           100 * low / all);
    vec_delete(coef);
    vec_delete(rec);
  }
  mat_wav_write(argv[2], back, rate, depth);
  mat_delete(back);
  back = mat_wav_read(argv[2]);
  for (c = 0; c < channels; c++)
    for (i = 0; i < length; i++) same &= back[c][i] == sound[c][i];
  printf("%s written; every sample equals the input: %s\n", argv[2], same ? "yes" : "no");
  mat_delete(back);
  mat_delete(sound);
  return same ? 0 : 1;
}
