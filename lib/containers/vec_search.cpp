// Public names of vector search, ordering, sets and generators.
#include "containers/vec_search.h"

#include "containers/vec_search_impl.hpp"

using namespace zx::detail;

extern "C" {

// Gives C names to the templates of zx::detail, one wrapper per element type. The type is deduced
// from the vector argument, or spelled out where only scalars or a generic comparison reveal it.
// Control also flows back: the typed sorts pass the comparison functions defined here to qsort,
// and the double and int set operations depend on those sorts, so changing a comparison changes
// sorting, unique, union and intersection together. No state is kept between calls.
void vec_reverse(vec v) { reverse(v); }
void ivec_reverse(ivec v) { reverse(v); }
void bvec_reverse(bvec v) { reverse(v); }
void cvec_reverse(cvec v) { reverse(v); }
vec vec_new_reverse(vec v) { return new_reverse(v); }
ivec ivec_new_reverse(ivec v) { return new_reverse(v); }
bvec bvec_new_reverse(bvec v) { return new_reverse(v); }
cvec cvec_new_reverse(cvec v) { return new_reverse(v); }
// The result takes its length from idx, not v, and positions may repeat: v = {5, 7, 9} with idx =
// {2, 0, 2} gives {9, 5, 9}.
vec vec_index_by(vec v, ivec idx) { return index_by(v, idx); }
ivec ivec_index_by(ivec v, ivec idx) { return index_by(v, idx); }
bvec bvec_index_by(bvec v, ivec idx) { return index_by(v, idx); }
cvec cvec_index_by(cvec v, ivec idx) { return index_by(v, idx); }

// The bvec forms narrow x once before the scan, so searching for 300 finds the first 44.
int vec_find_first(vec v, double x) { return find_first(v, x); }
int ivec_find_first(ivec v, int x) { return find_first(v, x); }
int bvec_find_first(bvec v, int x) { return find_first(v, x); }
int cvec_find_first(cvec v, cplx x) { return find_first(v, x); }
// Two passes: the first counts the matches so that the result is allocated at its exact size, the
// second fills it.
ivec vec_find(vec v, double x) { return find(v, x); }
ivec ivec_find(ivec v, int x) { return find(v, x); }
ivec bvec_find(bvec v, int x) { return find(v, x); }
ivec cvec_find(cvec v, cplx x) { return find(v, x); }
int vec_count(vec v, double x) { return count(v, x); }
int ivec_count(ivec v, int x) { return count(v, x); }
int bvec_count(bvec v, int x) { return count(v, x); }
int cvec_count(cvec v, cplx x) { return count(v, x); }
// Shares the two passes of find. Matches are counted before anything is written, and each element
// is tested before it is overwritten, so y may equal x. With v = {1, 2, 1}, x = 1, y = 3, v
// becomes {3, 2, 3} and the result is {0, 2}.
ivec vec_replace(vec v, double x, double y) { return replace(v, x, y); }
ivec ivec_replace(ivec v, int x, int y) { return replace(v, x, y); }
ivec bvec_replace(bvec v, int x, int y) { return replace(v, x, y); }
ivec cvec_replace(cvec v, cplx x, cplx y) { return replace(v, x, y); }
// The result can equal the length, so check it before using it as a subscript, and compare the
// element to learn whether x is present. In {1, 3, 5, 7}, x = 4 narrows lo and hi to 1 and 2 and
// gives 2, while x = 9 gives 4. In {2, 2, 2}, x = 2 gives 1.
int vec_find_sorted(vec v, double x) { return find_sorted(v, x); }
int ivec_find_sorted(ivec v, int x) { return find_sorted(v, x); }
int bvec_find_sorted(bvec v, int x) { return find_sorted(v, x); }

vec vec_new_concat(vec a, vec b) { return new_concat(a, b); }
ivec ivec_new_concat(ivec a, ivec b) { return new_concat(a, b); }
bvec bvec_new_concat(bvec a, bvec b) { return new_concat(a, b); }
cvec cvec_new_concat(cvec a, cvec b) { return new_concat(a, b); }
vec vec_new_unique(vec v) { return new_unique(v); }
ivec ivec_new_unique(ivec v) { return new_unique(v); }
bvec bvec_new_unique(bvec v) { return new_unique(v); }
// Both inputs may be unsorted and hold repeats, because each is reduced to its distinct values
// first. {3, 1, 3} and {3, 2} become {1, 3} and {2, 3}, and equal heads advance together, giving
// {1, 2, 3}.
vec vec_new_union(vec a, vec b) { return new_set_merge(a, b, set_op::union_); }
ivec ivec_new_union(ivec a, ivec b) { return new_set_merge(a, b, set_op::union_); }
bvec bvec_new_union(bvec a, bvec b) { return new_set_merge(a, b, set_op::union_); }
vec vec_new_intersection(vec a, vec b) { return new_set_merge(a, b, set_op::intersection); }
ivec ivec_new_intersection(ivec a, ivec b) { return new_set_merge(a, b, set_op::intersection); }
bvec bvec_new_intersection(bvec a, bvec b) { return new_set_merge(a, b, set_op::intersection); }

// Results are three-way, not boolean. Comparing instead of subtracting avoids int overflow for
// pairs such as INT_MIN and 1.
int double_leq(const void *a, const void *b) { return compare3<double>(a, b); }
int int_leq(const void *a, const void *b) { return compare3<int>(a, b); }
int byte_leq(const void *a, const void *b) { return compare3<byte>(a, b); }
// For argsorts, where qsort moves pointers to elements and so hands over the address of each
// pointer.
int double_leq_index(const void *a, const void *b) { return compare_pointed<double>(a, b); }
int int_leq_index(const void *a, const void *b) { return compare_pointed<int>(a, b); }
int byte_leq_index(const void *a, const void *b) { return compare_pointed<byte>(a, b); }

// Length and element size are read from the vector's header, so v cannot be a plain C array, and
// cmp must match the element type.
void Vec_sort(void *v, int (*cmp)(const void *, const void *)) { sort_any(v, cmp); }
// Needs an _index comparison. Each sorted pointer's byte offset from v, divided by the element
// size, is its position: {30, 10, 20} gives {1, 2, 0}.
ivec Vec_sort_index(void *v, int (*cmp)(const void *, const void *)) { return sort_index_any(v, cmp); }
void vec_sort(vec v) { sort(v); }
void ivec_sort(ivec v) { sort(v); }
void bvec_sort(bvec v) { sort(v); }
ivec vec_sort_index(vec v) { return sort_index(v); }
ivec ivec_sort_index(ivec v) { return sort_index(v); }
ivec bvec_sort_index(bvec v) { return sort_index(v); }

void vec_range(vec v) { range(v, 0); }
void ivec_range(ivec v) { range(v, 0); }
void bvec_range(bvec v) { range(v, 0); }
void cvec_range(cvec v) { range(v, 0); }
void vec_1N(vec v) { range(v, 1); }
void ivec_1N(ivec v) { range(v, 1); }
void bvec_1N(bvec v) { range(v, 1); }
void cvec_1N(cvec v) { range(v, 1); }
// The false argument selects addition. For bvec the running value stays an int and only the stored
// element is narrowed: start 250, step 3 stores 250, 253, 0, 3.
void vec_arithm(vec v, double start, double step) { progression<double, false>(v, start, step); }
void ivec_arithm(ivec v, int start, int step) { progression<int, false>(v, start, step); }
void bvec_arithm(bvec v, int start, int step) { progression<byte, false>(v, start, step); }
void cvec_arithm(cvec v, cplx start, cplx step) { progression<cplx, false>(v, start, step); }
// The true argument selects multiplication; a bvec with start 3 and ratio 10 begins 3, 30, 44.
void vec_geom(vec v, double start, double ratio) { progression<double, true>(v, start, ratio); }
void ivec_geom(ivec v, int start, int ratio) { progression<int, true>(v, start, ratio); }
void bvec_geom(bvec v, int start, int ratio) { progression<byte, true>(v, start, ratio); }
void cvec_geom(cvec v, cplx start, cplx ratio) { progression<cplx, true>(v, start, ratio); }

vec vec_new_range(int N) { return new_range<double>(N, 0); }
ivec ivec_new_range(int N) { return new_range<int>(N, 0); }
bvec bvec_new_range(int N) { return new_range<byte>(N, 0); }
cvec cvec_new_range(int N) { return new_range<cplx>(N, 0); }
vec vec_new_1N(int N) { return new_range<double>(N, 1); }
ivec ivec_new_1N(int N) { return new_range<int>(N, 1); }
bvec bvec_new_1N(int N) { return new_range<byte>(N, 1); }
cvec cvec_new_1N(int N) { return new_range<cplx>(N, 1); }
vec vec_new_arithm(double start, double step, int N) { return new_progression<double, false>(start, step, N); }
ivec ivec_new_arithm(int start, int step, int N) { return new_progression<int, false>(start, step, N); }
bvec bvec_new_arithm(int start, int step, int N) { return new_progression<byte, false>(start, step, N); }
cvec cvec_new_arithm(cplx start, cplx step, int N) { return new_progression<cplx, false>(start, step, N); }
vec vec_new_geom(double start, double ratio, int N) { return new_progression<double, true>(start, ratio, N); }
ivec ivec_new_geom(int start, int ratio, int N) { return new_progression<int, true>(start, ratio, N); }
bvec bvec_new_geom(int start, int ratio, int N) { return new_progression<byte, true>(start, ratio, N); }
cvec cvec_new_geom(cplx start, cplx ratio, int N) { return new_progression<cplx, true>(start, ratio, N); }
// Each angle is computed from k directly, so rounding does not build up along the vector. N = 4
// gives approximately 1, i, -1, -i.
cvec cvec_new_unit_roots(int N) { return new_unit_roots(N); }

// {1, 2, 3} with {1, 1} gives {1, 3, 5, 3}. If just one argument is empty the result is all zeros,
// one shorter than the other argument.
vec vec_conv(vec a, vec b) { return conv(a, b); }
ivec ivec_conv(ivec a, ivec b) { return conv(a, b); }

}  // extern "C"
