// Helpers of the Vantile tests: pattern matrices, a temporary directory with fixture files, and runs of the built program.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "myfuns.h"
#include "scratch_dir.hpp"
#include "zx_test.hpp"

// h x w matrix of small pseudo-random values from a fixed linear congruence,
// so fixtures need no generator of the library.
inline owned_mat pattern_mat(int h, int w, unsigned seed)
{
  mat m = mat_new(h, w);
  unsigned s = seed * 2654435761u + 1;
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) {
      s = s * 1664525u + 1013904223u;
      m[i][j] = static_cast<double>((s >> 8) % 1000) / 100.0;
    }
  return owned_mat(m);
}

inline void expect_mat_eq(mat a, std::initializer_list<std::initializer_list<double>> rows)
{
  ASSERT_EQ(mat_height(a), static_cast<int>(rows.size()));
  int i = 0;
  for (auto &r : rows) {
    ASSERT_EQ(mat_width(a), static_cast<int>(r.size()));
    int j = 0;
    for (double x : r) {
      EXPECT_EQ(a[i][j], x) << "(" << i << ", " << j << ")";
      j++;
    }
    i++;
  }
}

// A scratch directory that also writes matrices in the program's text format.
class TempDir : public ScratchDir {
 public:
  std::string write_mat(const std::string &name, mat m) const
  {
    std::FILE *f = std::fopen(file(name).c_str(), "w");
    fmat2D_fwrite(f, m);
    std::fclose(f);
    return file(name);
  }
};

struct RunResult {
  int status;
  std::string out, err;
};

// Runs Vantile in dir with the given argument text (already quoted as needed).
inline RunResult run_vantile(const TempDir &dir, const std::string &args)
{
  std::string cmd = "cd '" + dir.path() + "' && '" VANTILE_BIN "' " + args + " >stdout.txt 2>stderr.txt";
  int rc = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = dir.read("stdout.txt");
  r.err = dir.read("stderr.txt");
  return r;
}

// Direct sums, plainly right and slow, in long double.

// The pixel of Y under X's pixel (m, n) in the window of map cell (i, j):
// Y[m+i-H+1][n+j-W+1], zero outside Y.
inline long double under(mat Y, int m, int n, int i, int j)
{
  const int H = mat_height(Y), W = mat_width(Y), r = m + i - H + 1, c = n + j - W + 1;
  return r >= 0 && r < H && c >= 0 && c < W ? Y[r][c] : 0.0L;
}

// Shift layout: cell (i, j) sums X[m][n] * Y[m+i-H+1][n+j-W+1], Y zero outside.
inline owned_mat direct_shift_map(mat X, mat Y)
{
  const int H = mat_height(X), W = mat_width(X), P = 2 * H - 1, Q = 2 * W - 1;
  mat A = mat_new(P, Q);
  for (int i = 0; i < P; i++)
    for (int j = 0; j < Q; j++) {
      long double s = 0;
      for (int m = 0; m < H; m++)
        for (int n = 0; n < W; n++) s += X[m][n] * under(Y, m, n, i, j);
      A[i][j] = static_cast<double>(s);
    }
  return owned_mat(A);
}

// Pearson's coefficient of X and the N-pixel window of every cell (zeros
// outside Y count as pixels); 0.0 where either side is flat.
inline owned_mat direct_norm_map(mat X, mat Y)
{
  const int H = mat_height(X), W = mat_width(X), P = 2 * H - 1, Q = 2 * W - 1;
  const long double N = static_cast<long double>(H) * W;
  long double mx = 0;
  for (int m = 0; m < H; m++)
    for (int n = 0; n < W; n++) mx += X[m][n];
  mx /= N;
  mat R = mat_new(P, Q);
  for (int i = 0; i < P; i++)
    for (int j = 0; j < Q; j++) {
      long double mw = 0;
      for (int m = 0; m < H; m++)
        for (int n = 0; n < W; n++) mw += under(Y, m, n, i, j);
      mw /= N;
      long double sxw = 0, sxx = 0, sww = 0;
      for (int m = 0; m < H; m++)
        for (int n = 0; n < W; n++) {
          const long double w = under(Y, m, n, i, j);
          sxw += (X[m][n] - mx) * (w - mw);
          sxx += (X[m][n] - mx) * (X[m][n] - mx);
          sww += (w - mw) * (w - mw);
        }
      R[i][j] = sxx * sww == 0 ? 0.0 : static_cast<double>(sxw / sqrtl(sxx * sww));
    }
  return owned_mat(R);
}

// h x w matrix that is Y zero-padded (image in the top-left corner).
inline owned_mat padded(mat Y, int h, int w)
{
  mat m = mat_new_zeros(h, w);
  for (int i = 0; i < mat_height(Y); i++)
    for (int j = 0; j < mat_width(Y); j++) m[i][j] = Y[i][j];
  return owned_mat(m);
}

// Largest element, the way the driver searches (from 0.0, m <= v).
inline double driver_max(mat N)
{
  double m = 0.0;
  for (int i = 0; i < mat_height(N); i++)
    for (int j = 0; j < mat_width(N); j++)
      if (m <= N[i][j]) m = N[i][j];
  return m;
}

inline std::string fmt_lf(double x)
{
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lf", x);
  return buf;
}

// Writes m with every digit ("%.17g"), so the file reads back to the same doubles.
inline std::string write_exact(const TempDir &dir, const std::string &name, mat m)
{
  std::FILE *f = std::fopen(dir.file(name).c_str(), "w");
  for (int i = 0; i < mat_height(m); i++) {
    for (int j = 0; j < mat_width(m); j++) std::fprintf(f, "%.17g\t", m[i][j]);
    std::fputc('\n', f);
  }
  std::fclose(f);
  return dir.file(name);
}

// Pearson's coefficient of X and the window of map cell (i, j), by direct
// sums in long double over the pixels of Y under X (the zeros outside Y add
// nothing to the sums but count in N); 0.0 where either side is flat.
class DirectCoefficient {
 public:
  DirectCoefficient(mat X, mat Y) : X_(X), Y_(Y), H_(mat_height(X)), W_(mat_width(X)), N_(1.0L * H_ * W_)
  {
    for (int m = 0; m < H_; m++)
      for (int n = 0; n < W_; n++) T_ += X[m][n];
    for (int m = 0; m < H_; m++)
      for (int n = 0; n < W_; n++) sxx_ += (X[m][n] - T_ / N_) * (X[m][n] - T_ / N_);
  }
  double operator()(int i, int j) const
  {
    long double sxy = 0, s1 = 0, s2 = 0;
    for (int m = 0; m < H_; m++) {
      const int r = m + i - H_ + 1;
      if (r < 0 || r >= H_) continue;
      for (int n = 0; n < W_; n++) {
        const int c = n + j - W_ + 1;
        if (c < 0 || c >= W_) continue;
        const long double x = X_[m][n], y = Y_[r][c];
        sxy += x * y;
        s1 += y;
        s2 += y * y;
      }
    }
    const long double den = sqrtl((s2 - s1 * s1 / N_) * sxx_);
    return den == 0 ? 0.0 : static_cast<double>((sxy - T_ * s1 / N_) / den);
  }

 private:
  mat X_, Y_;
  int H_, W_;
  long double N_, T_ = 0, sxx_ = 0;
};

// Two crops of one scene: Y is X moved by (dr, dc) pixels plus noise of at most
// `noise`, so X[m][n] = Y[m-dr][n-dc] up to the noise and the map peaks at
// cell (H-1-dr, W-1-dc). The scene is noise of 0..255 blurred over 7 x 7 on a
// black background, with a black margin wider than the shift around both
// crops (so the zeros outside Y match the background).
inline std::pair<owned_mat, owned_mat> shifted_pair(int H, int W, int dr, int dc, double noise, unsigned seed)
{
  const int ar = std::abs(dr), ac = std::abs(dc), margin = (ar > ac ? ar : ac) + 2;
  owned_mat raw = pattern_mat(H + 2 * ar + 6, W + 2 * ac + 6, seed), grain = pattern_mat(H, W, seed + 1);
  // Scene pixel (r, c) in X's frame, -ar <= r < H + ar.
  auto scene = [&](int r, int c) {
    if (r < margin || r >= H - margin || c < margin || c >= W - margin) return 0.0;
    double s = 0;
    for (int a = 0; a < 7; a++)
      for (int b = 0; b < 7; b++) s += raw.get()[r + ar + a][c + ac + b];
    return s * (25.5 / 49);  // pattern_mat's 0..9.99 to 0..255
  };
  mat X = mat_new(H, W), Y = mat_new(H, W);
  for (int a = 0; a < H; a++)
    for (int b = 0; b < W; b++) {
      X[a][b] = scene(a, b);
      Y[a][b] = scene(a + dr, b + dc) + noise * (grain.get()[a][b] / 5 - 1);
    }
  return {owned_mat(X), owned_mat(Y)};
}

// The number after "Max Correlation : " in a run's output, or NaN.
inline double printed_max(const std::string &out)
{
  const std::string key = "Max Correlation : ";
  const size_t at = out.find(key);
  return at == std::string::npos ? std::nan("") : std::strtod(out.c_str() + at + key.size(), nullptr);
}
