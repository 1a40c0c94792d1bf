// Helpers of the Vantile tests: matrices from nested lists, a temporary
// directory with fixture files, and runs of the built program.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "myfuns.h"
#include "zx_test.hpp"

inline owned_mat make_mat(std::initializer_list<std::initializer_list<double>> rows)
{
  int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.begin()->size());
  mat m = mat_new(h, w);
  int i = 0;
  for (auto &r : rows) {
    int j = 0;
    for (double x : r) m[i][j++] = x;
    i++;
  }
  return owned_mat(m);
}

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

inline double max_abs_diff(mat a, mat b)
{
  EXPECT_EQ(mat_height(a), mat_height(b));
  EXPECT_EQ(mat_width(a), mat_width(b));
  double d = 0;
  for (int i = 0; i < mat_height(a); i++)
    for (int j = 0; j < mat_width(a); j++) {
      double e = a[i][j] - b[i][j];
      if (!(e <= d && -e <= d)) d = e < 0 ? -e : e;
    }
  return d;
}

// A fresh directory under TMPDIR (or /tmp), removed with its files at the end.
class TempDir {
 public:
  TempDir()
  {
    const char *base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vantile_test_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char *p = mkdtemp(buf.data());
    EXPECT_NE(p, nullptr);
    path_ = p ? p : "";
  }
  ~TempDir()
  {
    std::string cmd = "rm -rf '" + path_ + "'";
    int rc = std::system(cmd.c_str());
    (void)rc;
  }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  std::string write(const std::string &name, const std::string &text) const
  {
    std::ofstream(file(name)) << text;
    return file(name);
  }
  std::string write_mat(const std::string &name, mat m) const
  {
    std::FILE *f = std::fopen(file(name).c_str(), "w");
    fmat2D_fwrite(f, m);
    std::fclose(f);
    return file(name);
  }
  std::string read(const std::string &name) const
  {
    std::ifstream in(file(name));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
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
