// Raw vector and matrix records, written once over the element type T and the
// type S stored in the file (S = T except for the float variants, which store
// doubles as floats).
//
// Creating readers trust an announced size only as far as the stream holds
// it. On a regular file the bytes left after the current position bound the
// record before anything is allocated; on a pipe or another stream of unknown
// size the result grows in steps as data arrives, so memory stays within a
// small multiple of what was really read.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "io/container_ops_impl.hpp"
#include "io/io.h"

namespace zx::detail {

// Elements per step when the size of the stream is unknown; also the size of
// the conversion buffer of the float variants.
inline constexpr int kStep = 1 << 14;
// Largest non-zero dimension of a record with no elements: such a record has
// no data to bound it, and each of its empty rows is still an allocation.
inline constexpr int kMaxEmptyDim = 1 << 16;

// Bytes from the current position of f to its end, or -1 when f is not a
// regular file (a pipe, a terminal, a memory stream).
inline long long bytes_left(FILE *f)
{
  struct stat st;
  int fd = fileno(f);
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  long pos = std::ftell(f);
  if (pos < 0) return -1;
  return st.st_size > pos ? static_cast<long long>(st.st_size) - pos : 0;
}

template <class S, class T> void write_elems(FILE *f, const T *x, int n)
{
  if constexpr (std::is_same_v<S, T>) {
    if (n > 0) std::fwrite(x, sizeof(T), static_cast<size_t>(n), f);
  } else {
    S buf[1024];
    for (int i = 0; i < n;) {
      int k = std::min(n - i, 1024);
      for (int j = 0; j < k; j++) buf[j] = static_cast<S>(x[i + j]);
      std::fwrite(buf, sizeof(S), static_cast<size_t>(k), f);
      i += k;
    }
  }
}

// Reads up to n elements into x; returns how many were read.
template <class S, class T> int read_elems(FILE *f, T *x, int n)
{
  if constexpr (std::is_same_v<S, T>) {
    return n > 0 ? static_cast<int>(std::fread(x, sizeof(T), static_cast<size_t>(n), f)) : 0;
  } else {
    S buf[1024];
    int i = 0;
    while (i < n) {
      int want = std::min(n - i, 1024);
      int k = static_cast<int>(std::fread(buf, sizeof(S), static_cast<size_t>(want), f));
      for (int j = 0; j < k; j++) x[i + j] = static_cast<T>(buf[j]);
      i += k;
      if (k < want) break;
    }
    return i;
  }
}

inline int read_int(FILE *f, int *x) { return std::fread(x, sizeof(int), 1, f) == 1; }

template <class S, class T> void write_vector(FILE *f, const T *v)
{
  int n = Vec_header_of(v)->length;
  std::fwrite(&n, sizeof n, 1, f);
  write_elems<S>(f, v, n);
}

template <class S, class T> int read_into(FILE *f, T *v)
{
  int n;
  if (!read_int(f, &n) || n != Vec_header_of(v)->length) return 0;
  return read_elems<S>(f, v, n) == n;
}

// A new vector of the next n elements of f, or NULL when fewer follow.
// present: the caller has checked that the stream holds them.
template <class S, class T> T *read_run(FILE *f, int n, bool present)
{
  constexpr int es = static_cast<int>(sizeof(T));
  int cap = present ? n : std::min(n, kStep);
  T *v = static_cast<T *>(__Vec_new(es, cap));
  for (int got = 0;;) {
    int k = read_elems<S>(f, v + got, cap - got);
    got += k;
    if (got < cap) {
      Containers<T>::drop(v);
      return nullptr;
    }
    if (got == n) return v;
    // Growing by 4 keeps the moves few (each one is a fresh block, and the
    // allocator's churn on large blocks dominates the cost); the block stays
    // within four times what has been read.
    cap = static_cast<int>(std::min<long long>(n, 4LL * cap));
    v = static_cast<T *>(__Vec_new_realloc(v, es, cap, cap));
  }
}

template <class S, class T> T *new_vector_fread(FILE *f)
{
  int n;
  if (!read_int(f, &n)) return nullptr;
  if (n < 0) {
    zx_warning("Invalid vector record: length %d\n", n);
    return nullptr;
  }
  long long left = bytes_left(f);
  T *v = nullptr;
  if (left < 0 || left / static_cast<long long>(sizeof(S)) >= n) v = read_run<S, T>(f, n, left >= 0);
  if (!v) zx_warning("Truncated vector record: %d elements announced, fewer in the stream\n", n);
  return v;
}

template <class S, class T> void write_matrix(FILE *f, T *const *m)
{
  int hw[2] = {Vec_header_of(m)->length, Vec_header_of(m[0])->length};
  std::fwrite(hw, sizeof(int), 2, f);
  if (hw[0] == 0 || hw[1] == 0) return;
  for (int i = 0; i < hw[0]; i++) write_elems<S>(f, m[i], hw[1]);
}

template <class T> T **new_matrix_fread(FILE *f)
{
  constexpr int es = static_cast<int>(sizeof(T));
  int h, w;
  if (!read_int(f, &h) || !read_int(f, &w)) return nullptr;
  if (h < 0 || w < 0 || ((h == 0 || w == 0) && std::max(h, w) > kMaxEmptyDim)) {
    zx_warning("Invalid matrix record: %d x %d\n", h, w);
    return nullptr;
  }
  if (h == 0 || w == 0) return static_cast<T **>(__Mat_new(es, h, w));
  long long left = bytes_left(f);
  bool present = left >= 0 && left / es / w >= h;
  if (left < 0 || present) {
    // Row slots start empty and each adopts a row as it is read.
    T **m = static_cast<T **>(__Mat_new_alloc(es, 0, 0, present ? h : std::min(h, kStep), 0));
    for (int i = 0; i < h; i++) {
      T *row = read_run<T, T>(f, w, present);
      if (!row) {
        __Mat_delete(m);
        m = nullptr;
        break;
      }
      m = Containers<T>::push_row(m, row);
    }
    if (m) return m;
  }
  zx_warning("Truncated matrix record: %d x %d elements announced, fewer in the stream\n", h, w);
  return nullptr;
}

template <class T> int sread(const void *buf, T *v)
{
  int n, len = Vec_header_of(v)->length;
  std::memcpy(&n, buf, sizeof n);
  if (n < 0 || n > len) {
    zx_warning("A record of %d elements does not fit a vector of %d\n", n, len);
    return 0;
  }
  if (n > 0) std::memcpy(static_cast<void *>(v), static_cast<const char *>(buf) + sizeof n, sizeof(T) * static_cast<size_t>(n));
  return static_cast<int>(sizeof n + sizeof(T) * static_cast<size_t>(n));
}

}  // namespace zx::detail
