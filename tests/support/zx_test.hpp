// Test helpers: owning holders for the library's containers, matrices built
// from lists of rows, the largest difference of two results, and capture of
// standard error around a call.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "zx.h"

struct VecDelete { void operator()(double *v) const { vec_delete(v); } };
struct IvecDelete { void operator()(int *v) const { ivec_delete(v); } };
struct BvecDelete { void operator()(byte *v) const { bvec_delete(v); } };
struct CvecDelete { void operator()(cplx *v) const { cvec_delete(v); } };
struct MatDelete { void operator()(vec *m) const { mat_delete(m); } };
struct ImatDelete { void operator()(ivec *m) const { imat_delete(m); } };
struct BmatDelete { void operator()(bvec *m) const { bmat_delete(m); } };
struct CmatDelete { void operator()(cvec *m) const { cmat_delete(m); } };
using owned_vec = std::unique_ptr<double, VecDelete>;
using owned_ivec = std::unique_ptr<int, IvecDelete>;
using owned_bvec = std::unique_ptr<byte, BvecDelete>;
using owned_cvec = std::unique_ptr<cplx, CvecDelete>;
using owned_mat = std::unique_ptr<vec, MatDelete>;
using owned_imat = std::unique_ptr<ivec, ImatDelete>;
using owned_bmat = std::unique_ptr<bvec, BmatDelete>;
using owned_cmat = std::unique_ptr<cvec, CmatDelete>;

// A new matrix of T holding rows (w from the first row, or given for an
// empty list); the caller deletes it.
template <class T> T **new_mat_of(const std::vector<std::vector<T>> &rows, int w = -1)
{
  const int h = static_cast<int>(rows.size());
  if (w < 0) w = h ? static_cast<int>(rows[0].size()) : 0;
  T **m = static_cast<T **>(__Mat_new(static_cast<int>(sizeof(T)), h, w));
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] = rows[i][j];
  return m;
}
inline owned_mat mat_of(const std::vector<std::vector<double>> &rows) { return owned_mat(new_mat_of(rows)); }

// Largest difference of two results, element by element: |a - b| for
// doubles, the modulus of a - b for cplx. A NaN difference gives NaN and
// results of different shapes give infinity, so that a bound on it fails.
inline double abs_diff(double a, double b) { return std::fabs(a - b); }
inline double abs_diff(cplx a, cplx b) { return std::hypot(a.re - b.re, a.im - b.im); }
template <class T> double abs_diff(const std::vector<T> &a, const std::vector<T> &b);

template <class At> double largest_diff(size_t n, At diff_at)
{
  double d = 0;
  for (size_t i = 0; i < n; i++) {
    const double e = diff_at(i);
    if (std::isnan(e)) return e;
    if (e > d) d = e;
  }
  return d;
}
template <class T> double max_abs_diff(const T *a, const T *b, int n)
{
  return largest_diff(n > 0 ? size_t(n) : 0, [&](size_t i) { return abs_diff(a[i], b[i]); });
}
template <class T> double max_abs_diff(const std::vector<T> &a, const std::vector<T> &b)
{
  if (a.size() != b.size()) return INFINITY;
  return largest_diff(a.size(), [&](size_t i) { return abs_diff(a[i], b[i]); });
}
template <class T> double abs_diff(const std::vector<T> &a, const std::vector<T> &b) { return max_abs_diff(a, b); }
// Matrices of double or cplx, row by row.
template <class T> double max_abs_diff(T *const *a, T *const *b)
{
  const Vec_header *ha = Vec_header_of(a), *hb = Vec_header_of(b);
  if (ha->length != hb->length || Vec_header_of(a[0])->length != Vec_header_of(b[0])->length) return INFINITY;
  const int w = Vec_header_of(a[0])->length;
  return largest_diff(size_t(ha->length), [&](size_t i) { return max_abs_diff<T>(a[i], b[i], w); });
}

// Runs f with stdout or stderr (fd 1 or 2) redirected to a temporary file and
// returns what it wrote.
template <class F>
std::string capture_fd(int fd, F &&f)
{
  std::FILE *stream = fd == 1 ? stdout : stderr;
  std::fflush(stream);
  std::FILE *tmp = std::tmpfile();
  int saved = dup(fd);
  dup2(fileno(tmp), fd);
  f();
  std::fflush(stream);
  dup2(saved, fd);
  close(saved);
  std::string out;
  std::rewind(tmp);
  for (int c; (c = std::fgetc(tmp)) != EOF;) out.push_back(static_cast<char>(c));
  std::fclose(tmp);
  return out;
}
template <class F> std::string capture_stderr(F &&f) { return capture_fd(2, f); }
template <class F> std::string capture_stdout(F &&f) { return capture_fd(1, f); }
