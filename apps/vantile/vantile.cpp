// Vantile: the highest normalized cross-correlation coefficient of two images.
//
//   Vantile <X> <Y> <CorrMap2D> <size_H> <size_W>
//
// Prints the size line and the largest coefficient, then writes the normalized
// map to <CorrMap2D>. Failures are reported in one line on standard output with
// exit status 1.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "myfuns.h"
#include "pipeline.hpp"

namespace {

const char kUsage[] = "\n./Vantile <X> <Y> <CorrMap2D> <size_H> <size_W>\n";

// The largest pixel count accepted: every size derived from it (3 * side - 1,
// the map's (2H-1) * (2W-1) cells) stays inside an int.
constexpr long kMaxPixels = 1L << 28;

// Copies an argument into its fixed buffer, or ends the run when it does not fit.
void copy_arg(char *dst, size_t cap, const char *src, const char *name)
{
  if (std::strlen(src) >= cap) {
    std::printf("Argument %s is longer than %zu characters\n", name, cap - 1);
    std::exit(1);
  }
  std::strcpy(dst, src);
}

// atoi's reading (leading white space, optional sign, digits; no digits gives 0)
// with values beyond the int range held at its ends instead of overflowing.
int to_size(const char *s)
{
  long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The images the driver holds. A reader that fails ends the process from
// inside the call, so the image read before it is released at exit.
mat images[2];
void release_images()
{
  for (mat &m : images) {
    if (m) mat_delete(m);
    m = nullptr;
  }
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc > 1 && std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 6) {
    std::fputs(kUsage, stdout);
    return 1;
  }

  char x_path[256], y_path[256], map_path[256], size_h[100], size_w[100];
  copy_arg(x_path, sizeof x_path, argv[1], "<X>");
  copy_arg(y_path, sizeof y_path, argv[2], "<Y>");
  copy_arg(map_path, sizeof map_path, argv[3], "<CorrMap2D>");
  copy_arg(size_h, sizeof size_h, argv[4], "<size_H>");
  copy_arg(size_w, sizeof size_w, argv[5], "<size_W>");
  const int H = to_size(size_h), W = to_size(size_w);
  if (H < 1 || W < 1) {
    std::printf("Sizes must be at least 1 (size_H = %d, size_W = %d)\n", H, W);
    return 1;
  }
  if (static_cast<long>(H) * W > kMaxPixels) {
    std::printf("Images of %d x %d pixels are too large (at most %ld pixels)\n", H, W, kMaxPixels);
    return 1;
  }

  std::atexit(release_images);
  mat X = images[0] = load_TIM(x_path, H, W);
  mat Y = images[1] = load_TIM(y_path, H, W);
  std::printf("height(m) = %d\twidth(m) = %d\n", mat_height(X), mat_width(X));

  mat N = vantile::normalized_map(X, Y);
  std::printf("\nMax Correlation : %lf\n", vantile::max_coefficient(N, H, W));
  release_images();

  // The normalized map, one line per row, as load_TIM reads it back.
  std::FILE *f = std::fopen(map_path, "w");
  if (!f) {
    std::printf("Problem while creating file %s\n", map_path);
    mat_delete(N);
    return 1;
  }
  fmat2D_fwrite(f, N);
  mat_delete(N);
  const bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed) {
    std::printf("Problem while writing file %s\n", map_path);
    return 1;
  }
  return 0;
}
