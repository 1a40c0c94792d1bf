// Search, ordering, sets and generators, written once over the element type.
//
// Sorting goes through qsort with the comparisons of vec_search.h; the set
// operations sort, then merge. bvec sets count values in a 256-entry table
// instead. Generators run a value of the element type (int for bvec, whose
// elements keep its low 8 bits) by repeated addition or multiplication.
#pragma once

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "containers/storage_impl.hpp"
#include "containers/vec_search.h"

namespace zx::detail {

using qsort_cmp = int (*)(const void *, const void *);

// The argument type of searches and generators: bvec takes an int and uses its
// low 8 bits.
template <class T> using arg_t = std::conditional_t<std::is_same_v<T, byte>, int, T>;

template <class T> T from_arg(arg_t<T> x) { return convert<T>(x); }

// ---- ordering ---------------------------------------------------------------

// 1 when a > b, 0 when a == b, -1 otherwise (a NaN falls into -1).
template <class T> int compare3(const void *a, const void *b)
{
  const T x = *static_cast<const T *>(a), y = *static_cast<const T *>(b);
  if (x > y) return 1;
  if (x == y) return 0;
  return -1;
}

template <class T> int compare_pointed(const void *a, const void *b)
{
  return compare3<T>(*static_cast<const T *const *>(a), *static_cast<const T *const *>(b));
}

template <class T> struct order;
template <> struct order<double> {
  static constexpr qsort_cmp cmp = double_leq, cmp_index = double_leq_index;
};
template <> struct order<int> {
  static constexpr qsort_cmp cmp = int_leq, cmp_index = int_leq_index;
};
template <> struct order<byte> {
  static constexpr qsort_cmp cmp = byte_leq, cmp_index = byte_leq_index;
};

inline void sort_any(void *v, qsort_cmp cmp)
{
  const Vec_header *h = header_of(v);
  std::qsort(v, static_cast<size_t>(h->length), static_cast<size_t>(h->element_size), cmp);
}

// Argsort: sort pointers to the elements, then turn each back into a position.
inline int *sort_index_any(void *v, qsort_cmp cmp)
{
  const Vec_header *h = header_of(v);
  const int n = h->length;
  const size_t size = static_cast<size_t>(h->element_size);
  char *start = static_cast<char *>(v);
  char **ptr = new_vec<char *>(n, n);
  for (int i = 0; i < n; i++) ptr[i] = start + size * static_cast<size_t>(i);
  std::qsort(ptr, static_cast<size_t>(n), sizeof(char *), cmp);
  int *p = new_vec<int>(n, n);
  for (int i = 0; i < n; i++) p[i] = static_cast<int>(static_cast<size_t>(ptr[i] - start) / size);
  drop(ptr);
  return p;
}

template <class T> void sort(T *v) { sort_any(v, order<T>::cmp); }
template <class T> int *sort_index(T *v) { return sort_index_any(v, order<T>::cmp_index); }

// ---- reordering -------------------------------------------------------------

template <class T> void reverse(T *v)
{
  for (T *lo = v, *hi = v + length_of(v) - 1; lo < hi; lo++, hi--) {
    T t = *lo;
    *lo = *hi;
    *hi = t;
  }
}

template <class T> T *new_reverse(const T *v)
{
  const int n = length_of(v);
  T *r = new_vec<T>(n, n);
  for (int i = 0; i < n; i++) r[i] = v[n - 1 - i];
  return r;
}

template <class T> T *index_by(const T *v, const int *idx)
{
  const int n = length_of(idx);
  T *r = new_vec<T>(n, n);
  for (int i = 0; i < n; i++) r[i] = v[idx[i]];
  return r;
}

template <class T> T *new_concat(const T *a, const T *b)
{
  const int na = length_of(a), nb = length_of(b);
  T *r = new_vec<T>(na + nb, na + nb);
  for (int i = 0; i < na; i++) r[i] = a[i];
  for (int i = 0; i < nb; i++) r[na + i] = b[i];
  return r;
}

// ---- searching and counting ---------------------------------------------------

template <class T> int find_first(const T *v, arg_t<T> x)
{
  const T key = from_arg<T>(x);
  for (int i = 0, n = length_of(v); i < n; i++)
    if (elem_eq(v[i], key)) return i;
  return NULL_INDEX;
}

template <class T> int count(const T *v, arg_t<T> x)
{
  const T key = from_arg<T>(x);
  int c = 0;
  for (int i = 0, n = length_of(v); i < n; i++) c += elem_eq(v[i], key);
  return c;
}

// Positions of key, increasing, in a vector of exactly their count; when
// replace is set those elements also become y.
template <class T> int *find_positions(T *v, T key, bool replace, T y)
{
  const int n = length_of(v);
  int c = 0;
  for (int i = 0; i < n; i++) c += elem_eq(v[i], key);
  int *pos = new_vec<int>(c, c);
  for (int i = 0, k = 0; i < n; i++)
    if (elem_eq(v[i], key)) {
      pos[k++] = i;
      if (replace) v[i] = y;
    }
  return pos;
}

template <class T> int *find(T *v, arg_t<T> x)
{
  return find_positions(v, from_arg<T>(x), false, zero<T>());
}

template <class T> int *replace(T *v, arg_t<T> x, arg_t<T> y)
{
  return find_positions(v, from_arg<T>(x), true, from_arg<T>(y));
}

// Bisection in an ascending vector. An empty vector has no last element to
// compare with; its only insertion position is 0.
template <class T> int find_sorted(const T *v, arg_t<T> x)
{
  const int n = length_of(v);
  if (n == 0) return 0;
  const T key = from_arg<T>(x);
  if (key > v[n - 1]) return n;
  int lo = 0, hi = n - 1;
  while (lo < hi - 1) {
    const int mid = (lo + hi) / 2;
    if (key < v[mid]) hi = mid;
    else lo = mid;
  }
  return key <= v[lo] ? lo : hi;
}

// ---- sets ---------------------------------------------------------------------

enum class set_op { unique, union_, intersection };

// Byte sets by counting: every value 0..255 with a positive count (union counts
// both arguments); intersection marks with -1 the counted values that occur
// in b. The result grows by pushing from length and capacity 0.
inline byte *byte_set(const byte *a, const byte *b, set_op op)
{
  int counts[256] = {};
  for (int i = 0, n = length_of(a); i < n; i++) counts[a[i]]++;
  if (op == set_op::union_)
    for (int i = 0, n = length_of(b); i < n; i++) counts[b[i]]++;
  if (op == set_op::intersection)
    for (int i = 0, n = length_of(b); i < n; i++)
      if (counts[b[i]] != 0) counts[b[i]] = -1;
  byte *r = new_vec<byte>(0, 0);
  for (int x = 0; x < 256; x++)
    if (op == set_op::intersection ? counts[x] == -1 : counts[x] > 0)
      r = insert(r, length_of(r), static_cast<byte>(x));
  return r;
}

// Distinct values ascending: sort a clone, then push each element that differs
// from its predecessor (so every NaN is kept) onto an empty vector of capacity 0.
template <class T> T *new_unique(const T *v)
{
  if constexpr (std::is_same_v<T, byte>) {
    return byte_set(v, v, set_op::unique);
  } else {
    T *s = clone(v);
    sort(s);
    T *u = new_vec<T>(0, 0);
    for (int i = 0, n = length_of(s); i < n; i++)
      if (i == 0 || s[i] != s[i - 1]) u = insert(u, length_of(u), s[i]);
    drop(s);
    return u;
  }
}

// Merge of the distinct sorted values of a and b, into a vector of length 0 and
// capacity len(ua) + len(ub) (union) or min(len(ua), len(ub)) (intersection).
template <class T> T *new_set_merge(const T *a, const T *b, set_op op)
{
  if constexpr (std::is_same_v<T, byte>) {
    return byte_set(a, b, op);
  } else {
    T *ua = new_unique(a), *ub = new_unique(b);
    const int na = length_of(ua), nb = length_of(ub);
    const bool uni = op == set_op::union_;
    T *r = new_vec<T>(0, uni ? na + nb : (na < nb ? na : nb));
    int i = 0, j = 0, k = 0;
    while (i < na && j < nb) {
      const T x = ua[i], y = ub[j];
      if (uni) {
        if (y > x) r[k++] = ua[i++];
        else if (y == x) r[k++] = ua[i++], j++;
        else r[k++] = ub[j++];
      } else {
        if (x < y) i++;
        else if (y < x) j++;
        else if (x == y) r[k++] = x, i++, j++;
        else {
          // A NaN head is neither smaller nor equal: step past it, or the walk
          // would never end.
          if (x != x) i++;
          if (y != y) j++;
        }
      }
    }
    if (uni) {
      while (i < na) r[k++] = ua[i++];
      while (j < nb) r[k++] = ub[j++];
    }
    header_of(r)->length = k;
    drop(ua);
    drop(ub);
    return r;
  }
}

// ---- generators ---------------------------------------------------------------

template <class T> void range(T *v, int offset)
{
  for (int k = 0, n = length_of(v); k < n; k++) v[k] = convert<T>(k + offset);
}

// Repeated addition or multiplication of a running value of the argument type;
// the element keeps it converted (bvec: low 8 bits).
template <class T, bool Mul> void progression(T *v, arg_t<T> start, arg_t<T> step)
{
  const int n = length_of(v);
  arg_t<T> r = start;
  for (int k = 0; k < n; k++) {
    if (k > 0) r = Mul ? elem_mul(r, step) : elem_add(r, step);
    v[k] = from_arg<T>(r);
  }
}

template <class T> T *new_range(int n, int offset)
{
  T *v = new_vec<T>(n, n);
  range(v, offset);
  return v;
}

template <class T, bool Mul> T *new_progression(arg_t<T> start, arg_t<T> step, int n)
{
  T *v = new_vec<T>(n, n);
  progression<T, Mul>(v, start, step);
  return v;
}

inline cplx *new_unit_roots(int n)
{
  cplx *r = new_vec<cplx>(n, n);
  for (int k = 0; k < n; k++) {
    const double t = (2.0 * k * ZX_PI) / n;
    r[k] = cplx{std::cos(t), std::sin(t)};
  }
  return r;
}

// Full linear convolution, i outer and j inner, from zeros. Two empty
// arguments would ask for length -1; they give an empty vector.
template <class T> T *conv(const T *a, const T *b)
{
  const int na = length_of(a), nb = length_of(b);
  const int n = na + nb - 1 > 0 ? na + nb - 1 : 0;
  T *r = new_vec<T>(n, n);
  for (int i = 0; i < n; i++) r[i] = zero<T>();
  for (int i = 0; i < na; i++) {
    const T x = a[i];
    T *out = r + i;
    for (int j = 0; j < nb; j++) out[j] = elem_add(out[j], elem_mul(x, b[j]));
  }
  return r;
}

}  // namespace zx::detail
