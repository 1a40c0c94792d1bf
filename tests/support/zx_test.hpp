// Test helpers: owning holders for the library's containers and capture of
// standard error around a call.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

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
