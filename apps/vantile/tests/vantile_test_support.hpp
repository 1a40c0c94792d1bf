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
