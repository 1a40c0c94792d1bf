// Vantile: the highest normalized cross-correlation coefficient of two images.
//
//   Vantile [--peak] [--zero-mean] [--] <X> <Y> <CorrMap2D> <size_H> <size_W>
//   Vantile -h | --help | --version
//
// Prints the size line and the largest coefficient (with --peak, also the cell
// holding it and the displacement it stands for), then writes the normalized
// map to <CorrMap2D>: as text, or as an 8-bit PGM image when the name ends in
// ".pgm". --zero-mean subtracts each image's mean before correlating. Failures
// are reported in one line on standard output with exit status 1.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The cell max_coefficient takes the maximum from (the last one in row order
// among equal maxima, none when no cell reaches 0.0): {row, column}, or
// {-1, -1}.
struct Cell {
  int row, col;
};
Cell peak_cell(mat N, int H, int W)
{
  double m = 0.0;
  Cell at{-1, -1};
  for (int i = 0; i < 2 * H - 1; i++)
    for (int j = 0; j < 2 * W - 1; j++)
      if (m <= N[i][j]) {
        m = N[i][j];
        at = {i, j};
      }
  return at;
}

// m minus its mean, in place. With the mean at zero, the zeros standing for
// the pixels outside Y stand for the mean grey instead of black.
void subtract_mean(mat m)
{
  const int h = mat_height(m), w = mat_width(m);
  double s = 0;
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) s += m[i][j];
  const double mean = s / (static_cast<double>(h) * w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] -= mean;
}

bool ends_with(const char *s, const char *suffix)
{
  const size_t n = std::strlen(s), k = std::strlen(suffix);
  return n >= k && std::strcmp(s + n - k, suffix) == 0;
}

// Coefficient c as a grey level: (c + 1) * 127.5 rounded half up and held
// to 0 .. 255, so -1 is 0, 0 is 128 and +1 is 255; NaN is 0.
unsigned char grey_level(double c)
{
  const double g = std::floor((c + 1) * 127.5 + 0.5);
  return g >= 255 ? 255 : g >= 0 ? static_cast<unsigned char>(g) : 0;
}

// Ends writing the map to f (opened on path): false with the message printed
// when a write or the close failed.
bool finish_map(std::FILE *f, const char *path)
{
  const bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed) {
    std::printf("Problem while writing file %s\n", path);
    return false;
  }
  return true;
}

// The map as an 8-bit binary greymap (P5), row 0 at the top; false with the
// message printed when the file cannot be created or written.
bool write_map_pgm(const char *path, mat N)
{
  std::FILE *f = std::fopen(path, "wb");
  if (!f) {
    std::printf("Problem while creating file %s\n", path);
    return false;
  }
  const int h = mat_height(N), w = mat_width(N);
  std::fprintf(f, "P5\n%d %d\n255\n", w, h);
  std::vector<unsigned char> row(static_cast<size_t>(w));
  for (int i = 0; i < h; i++) {
    for (int j = 0; j < w; j++) row[static_cast<size_t>(j)] = grey_level(N[i][j]);
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return finish_map(f, path);
}

// The map as text, one line per row, as load_TIM reads it back; false with
// the message printed when the file cannot be created or written.
bool write_map_text(const char *path, mat N)
{
  std::FILE *f = std::fopen(path, "w");
  if (!f) {
    std::printf("Problem while creating file %s\n", path);
    return false;
  }
  fmat2D_fwrite(f, N);
  return finish_map(f, path);
}

}  // namespace

int main(int argc, char **argv)
{
  // Options come before the five arguments; "--" ends them.
  bool want_peak = false, zero_mean = false;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; first++) {
    const char *o = argv[first];
    if (std::strcmp(o, "--") == 0) {
      first++;
      break;
    }
    if (std::strcmp(o, "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(o, "--version") == 0) {
      std::printf("Vantile %s\n", zx_version_string());
      return 0;
    }
    if (std::strcmp(o, "--peak") == 0) {
      want_peak = true;
    } else if (std::strcmp(o, "--zero-mean") == 0) {
      zero_mean = true;
    } else {
      std::fputs(kUsage, stdout);
      return 1;
    }
  }
  argv += first - 1;
  argc -= first - 1;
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
  if (zero_mean) {
    subtract_mean(X);
    subtract_mean(Y);
  }

  mat N = vantile::normalized_map(X, Y);
  std::printf("\nMax Correlation : %lf\n", vantile::max_coefficient(N, H, W));
  if (want_peak) {
    const Cell p = peak_cell(N, H, W);
    if (p.row < 0)
      std::printf("Peak: no coefficient reaches 0\n");
    else
      std::printf("Peak at row %d, column %d: Y is X moved by %d rows and %d columns\n", p.row, p.col,
                  p.row - H + 1, p.col - W + 1);
  }
  release_images();

  const bool ok = ends_with(map_path, ".pgm") ? write_map_pgm(map_path, N) : write_map_text(map_path, N);
  mat_delete(N);
  return ok ? 0 : 1;
}
