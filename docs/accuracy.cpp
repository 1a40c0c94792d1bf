#include <zx.h>
#include <cmath>
#include <cstdio>
#include <cstdint>
// Measures the figures of docs/NUMERICS.md: the DFT against a long double
// direct sum (every bin up to 4096, 48 spread bins above), DFT round trips,
// wavelet round trips in one and two dimensions, the FFT convolution against
// a long double direct sum, and a hash of outputs to compare between runs.
// Takes about a minute: build target zx_accuracy, run build/docs/zx_accuracy.

// relative RMS error of zx_dft against a long double direct sum (bins subsampled for large n)
static double vs_direct(int n, int inverse) {
  zx_seed(n);
  cvec x = cvec_new(n);
  for (int i = 0; i < n; i++) x[i] = zx_cplx(zx_rand() - 0.5, zx_rand() - 0.5);
  cvec X = inverse ? zx_idft(x) : zx_dft(x);
  long double num = 0, den = 0;
  int step = n > 4096 ? n / 48 : 1;
  for (int k = 0; k < n; k += step) {
    long double re = 0, im = 0;
    for (int j = 0; j < n; j++) {
      long double a = (inverse ? 2 : -2) * 3.14159265358979323846264338327950288L * (long double)((long long)j * k % n) / n;
      re += x[j].re * cosl(a) - x[j].im * sinl(a);
      im += x[j].re * sinl(a) + x[j].im * cosl(a);
    }
    if (inverse) { re /= n; im /= n; }
    num += (X[k].re - re) * (X[k].re - re) + (X[k].im - im) * (X[k].im - im);
    den += re * re + im * im;
  }
  cvec_delete(x); cvec_delete(X);
  return std::sqrt((double)(num / den));
}
static double roundtrip(int n) {
  zx_seed(n); cvec x = cvec_new(n);
  for (int i = 0; i < n; i++) x[i] = zx_cplx(zx_rand() - 0.5, zx_rand() - 0.5);
  cvec X = zx_dft(x), y = zx_idft(X);
  double num = 0, den = 0;
  for (int i = 0; i < n; i++) { num += pow(y[i].re - x[i].re, 2) + pow(y[i].im - x[i].im, 2); den += x[i].re*x[i].re + x[i].im*x[i].im; }
  cvec_delete(x); cvec_delete(X); cvec_delete(y);
  return sqrt(num / den);
}
static double wav1(int n, zx_wavelet_lifting_t *l, int levels) {
  zx_seed(n); vec x = vec_new(n);
  for (int i = 0; i < n; i++) x[i] = floor(65536 * zx_rand()) - 32768;
  vec c = zx_dwt(x, l, levels), y = zx_idwt(c, l, levels);
  double m = 0; for (int i = 0; i < n; i++) m = fmax(m, fabs(y[i] - x[i]));
  vec_delete(x); vec_delete(c); vec_delete(y); return m;
}
static uint64_t h = 1469598103934665603ull;
static void mix(const void *p, size_t n) { const unsigned char *c = (const unsigned char *)p; for (size_t i = 0; i < n; i++) { h ^= c[i]; h *= 1099511628211ull; } }
static void part2() {
  // 2-D wavelet round trip, 512 x 512 8-bit image, and 511 x 509 (odd sizes)
  int sz[][2] = {{512, 512}, {511, 509}};
  for (auto &s : sz) for (int w = 0; w < 2; w++) {
    zx_seed(5); mat m = mat_new(s[0], s[1]);
    for (int i = 0; i < s[0]; i++) for (int j = 0; j < s[1]; j++) m[i][j] = floor(256 * zx_rand());
    zx_wavelet_lifting_t *l = w ? zx_wavelet_lifting_97 : zx_wavelet_lifting_53;
    mat c = zx_dwt2D(m, l, 5), b = zx_idwt2D(c, l, 5);
    double e = 0; for (int i = 0; i < s[0]; i++) for (int j = 0; j < s[1]; j++) e = fmax(e, fabs(b[i][j] - m[i][j]));
    for (int i = 0; i < s[0]; i++) mix(c[i], sizeof(double) * s[1]);
    printf("dwt2D %dx%d %s levels 5: max |x - idwt2D(dwt2D(x))| = %.2e\n", s[0], s[1], w ? "97" : "53", e);
    mat_delete(m); mat_delete(c); mat_delete(b);
  }
  // FFT convolution of 10^5 and 3 x 10^4 random values against a long double direct sum at 200 lags
  int na = 100000, nb = 30011; zx_seed(9);
  cvec a = cvec_new(na), b = cvec_new(nb);
  for (int i = 0; i < na; i++) a[i] = zx_cplx(zx_rand() - 0.5, 0);
  for (int i = 0; i < nb; i++) b[i] = zx_cplx(zx_rand() - 0.5, 0);
  cvec c = cvec_fft_conv(a, b); long double num = 0, den = 0;
  for (int k = 0; k < na + nb - 1; k += (na + nb - 1) / 200) {
    long double s = 0; for (int n = 0; n < nb; n++) if (k - n >= 0 && k - n < na) s += (long double)a[k - n].re * b[n].re;
    num += (c[k].re - s) * (c[k].re - s); den += s * s;
  }
  printf("cvec_fft_conv %d * %d: relative rms error %.2e\n", na, nb, (double)sqrtl(num / den));
  mix(c, sizeof(cplx) * cvec_length(c));
  cvec x = cvec_new(1000003); for (int i = 0; i < 1000003; i++) x[i] = zx_cplx(zx_rand(), zx_rand());
  cvec X = zx_dft(x); mix(X, sizeof(cplx) * 1000003);
  printf("hash of the outputs: %016llx\n", (unsigned long long)h);
  cvec_delete(a); cvec_delete(b); cvec_delete(c); cvec_delete(x); cvec_delete(X);
}

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  int sizes[] = {2, 3, 7, 15, 16, 17, 64, 97, 1000, 1009, 1024, 4096, 4099, 65536, 65537, 100003, 1 << 20, 1000003};
  for (int n : sizes) printf("dft %8d fwd %.2e inv %.2e roundtrip %.2e\n", n, vs_direct(n, 0), vs_direct(n, 1), roundtrip(n));
  int ws[] = {9, 1000, 1001, 65537, 1000000};
  for (int n : ws) printf("dwt %8d 53 %.2e 97 %.2e (levels 5, 16-bit samples, max abs)\n", n, wav1(n, zx_wavelet_lifting_53, 5), wav1(n, zx_wavelet_lifting_97, 5));
  part2();
}
