// codaview: the lifting wavelets over "test.wav" and "test.pgm" in the working
// directory.
//
// The sound's channel 0 goes through a four-level 5/3 wavelet: "wavelet.wav"
// holds its coefficients divided by 32, "out.wav" its reconstruction; the
// other channels are copied into both. The image goes through a separable
// one-level 9/7 transform ("wavelet_separable.pgm", "separable.pgm") and a
// five-level 2-D 9/7 wavelet ("wavelet.pgm", "out.pgm"); coefficient images
// are offset by 128 and clamped to 0 .. 255. Inputs that cannot be read or are
// too short for the levels stop the run with one line on standard error and
// status 1, keeping the files already written. -h or --help prints the usage,
// --version the version; any other option of the form --x prints the usage
// on standard error with status 1.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "zx.h"

namespace {

const char kSound[] = "test.wav";
const char kImage[] = "test.pgm";
constexpr int kSoundLevels = 4;
constexpr int kImageLevels = 5;
const char kUsage[] =
    "\n./codaview\n"
    "Reads test.wav and test.pgm in the working directory and writes wavelet.wav, out.wav,\n"
    "wavelet_separable.pgm, separable.pgm, wavelet.pgm and out.pgm beside them.\n";

double __rescale_sound(double x, void *) { return x * 0.03125; }

double __rescale_image(double x, void *)
{
  const double y = x + 128;
  return y < 0 ? 0 : y > 255 ? 255 : y;
}

// One line on standard error; returns the exit status 1.
__attribute__((format(printf, 1, 2))) int fail(const char *fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  return 1;
}

// Fewest samples that let every one of `levels` splits act on at least two
// samples: ceil(n / 2^(levels - 1)) >= 2.
int fewest_samples(int levels) { return (1 << (levels - 1)) + 1; }

// The image, or NULL after the line on standard error. The 0 x 0 matrix of
// an invalid header, or an image too small for the five levels of the 2-D
// wavelet (which also covers the one level of the separable transform), is
// released.
mat read_image()
{
  mat M = mat_pgm_read(kImage);
  if (!M) {
    fail("unable to open file %s\n", kImage);
    return nullptr;
  }
  const int h = mat_height(M), w = mat_width(M), least = fewest_samples(kImageLevels);
  if (h == 0 && w == 0) {
    fail("invalid image file %s\n", kImage);
  } else if (h < least || w < least) {
    fail("%s: an image of %dx%d pixels is too small for %d wavelet levels (at least %dx%d)\n", kImage, h, w,
         kImageLevels, least, least);
  } else {
    return M;
  }
  mat_delete(M);
  return nullptr;
}

}  // namespace

extern "C" {
zx_function_t rescale_sound = __rescale_sound;
zx_function_t rescale_image = __rescale_image;
}

int main(int argc, char **argv)
{
  for (int a = 1; a < argc; a++) {
    const char *o = argv[a];
    if (std::strcmp(o, "-h") == 0 || std::strcmp(o, "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(o, "--version") == 0) {
      std::printf("codaview %s\n", zx_version_string());
      return 0;
    }
    if (std::strncmp(o, "--", 2) == 0) {
      std::fputs(kUsage, stderr);
      return 1;
    }
  }
  int channels, rate, depth, length;
  if (!wav_info(kSound, &channels, &rate, &depth, &length)) return fail("unable to open file %s\n", kSound);
  std::printf("file name = %s\nchannels = %d\nsampling rate = %d\ndepth = %d\nlength = %d samples/channel\n",
              kSound, channels, rate, depth, length);

  mat S = mat_wav_read(kSound);
  if (!S) return fail("unable to open file %s\n", kSound);
  if (mat_height(S) == 0) {
    mat_delete(S);
    return fail("invalid sound file %s\n", kSound);
  }
  if (mat_width(S) < fewest_samples(kSoundLevels)) {
    const int n = mat_width(S);
    mat_delete(S);
    return fail("%s: %d samples per channel are too few for %d wavelet levels (at least %d)\n", kSound, n,
                kSoundLevels, fewest_samples(kSoundLevels));
  }
  vec v = S[0];
  vec c = zx_dwt(v, zx_wavelet_lifting_53, kSoundLevels);
  vec_delete(v);
  S[0] = vec_new_apply_function(c, rescale_sound, nullptr);
  mat_wav_write("wavelet.wav", S, rate, depth);
  vec_delete(S[0]);
  vec r = zx_idwt(c, zx_wavelet_lifting_53, kSoundLevels);
  vec_delete(c);
  S[0] = r;
  mat_wav_write("out.wav", S, rate, depth);
  mat_delete(S);

  mat M = read_image();
  if (!M) return 1;
  std::printf("PGM %dx%d\n", mat_height(M), mat_width(M));
  zx_wavelet_t *w = zx_new(zx_wavelet_t, zx_wavelet_lifting_97, 1);
  zx_separable2D_t *s = zx_new(zx_separable2D_t, zx_cast(zx_transform_t, w));
  zx_transform2D_t *st = zx_cast(zx_transform2D_t, s);
  mat T = st->transform(st, M);
  mat_delete(M);
  mat V = mat_new_apply_function(T, rescale_image, nullptr);
  mat_pgm_write("wavelet_separable.pgm", V);
  mat_delete(V);
  mat R = st->itransform(st, T);
  mat_delete(T);
  zx_delete(s);
  zx_delete(w);
  mat_pgm_write("separable.pgm", R);
  mat_delete(R);

  char type, comment[1000];
  int width, height, maxval;
  pnm_info(kImage, &type, &width, &height, &maxval, comment, 1000);
  std::printf("file name = %s\npnm type = %c\n%dx%d -> maxval=%d\ncomments=%s\n", kImage, type, width, height,
              maxval, comment);

  M = read_image();
  if (!M) return 1;
  std::printf("height(m) = %d\tmaxheight(m) = %d\nwidth(m) = %d\tmaxwidth(m) = %d\n", mat_height(M),
              mat_height_max(M), mat_width(M), mat_width_max(M));
  zx_wavelet2D_t *d = zx_new(zx_wavelet2D_t, zx_wavelet_lifting_97, kImageLevels);
  zx_transform2D_t *dt = zx_cast(zx_transform2D_t, zx_cast(zx_wavelet2D_t, d));
  T = dt->transform(dt, M);
  mat_delete(M);
  V = mat_new_apply_function(T, rescale_image, nullptr);
  mat_pgm_write("wavelet.pgm", V);
  mat_delete(V);
  R = dt->itransform(dt, T);
  mat_delete(T);
  zx_delete(d);
  mat_pgm_write("out.pgm", R);
  mat_delete(R);
  return 0;
}
