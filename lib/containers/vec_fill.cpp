// Filling, copying and conversion of whole vectors; bit packing.
#include "containers/vec_fill.h"

#include "containers/vec_fill_impl.hpp"

using namespace zx::detail;

extern "C" {

vec vec_set(vec v, double x) { return set(v, x); }
ivec ivec_set(ivec v, int x) { return set(v, x); }
bvec bvec_set(bvec v, byte x) { return set(v, x); }
cvec cvec_set(cvec v, cplx x) { return set(v, x); }
// The count is i2 - i1 + 1 after end is resolved: with length 5, i1 = 2 and i2 = end fill
// positions 2, 3 and 4. i2 = i1 - 1 writes nothing; i2 must not be lower, because the loop ends
// only on meeting its end pointer exactly.
vec vec_set_between(vec v, int i1, int i2, double x) { return set_between(v, i1, i2, x); }
ivec ivec_set_between(ivec v, int i1, int i2, int x) { return set_between(v, i1, i2, x); }
bvec bvec_set_between(bvec v, int i1, int i2, byte x) { return set_between(v, i1, i2, x); }
cvec cvec_set_between(cvec v, int i1, int i2, cplx x) { return set_between(v, i1, i2, x); }
void vec_zeros(vec v) { set(v, zero<double>()); }
void ivec_zeros(ivec v) { set(v, zero<int>()); }
void bvec_zeros(bvec v) { set(v, zero<byte>()); }
void cvec_zeros(cvec v) { set(v, zero<cplx>()); }
vec vec_ones(vec v) { return set(v, one<double>()); }
ivec ivec_ones(ivec v) { return set(v, one<int>()); }
bvec bvec_ones(bvec v) { return set(v, one<byte>()); }
cvec cvec_ones(cvec v) { return set(v, one<cplx>()); }
// Only the header's length is written; the old elements are neither cleared nor released.
void vec_void(vec v) { make_void(v); }
void ivec_void(ivec v) { make_void(v); }
void bvec_void(bvec v) { make_void(v); }
void cvec_void(cvec v) { make_void(v); }

vec vec_new_set(double x, int N) { return new_set(x, N); }
ivec ivec_new_set(int x, int N) { return new_set(x, N); }
bvec bvec_new_set(byte x, int N) { return new_set(x, N); }
cvec cvec_new_set(cplx x, int N) { return new_set(x, N); }
// The fill is needed because new_vec leaves the elements uninitialised.
vec vec_new_zeros(int N) { return new_set(zero<double>(), N); }
ivec ivec_new_zeros(int N) { return new_set(zero<int>(), N); }
bvec bvec_new_zeros(int N) { return new_set(zero<byte>(), N); }
cvec cvec_new_zeros(int N) { return new_set(zero<cplx>(), N); }
vec vec_new_ones(int N) { return new_set(one<double>(), N); }
ivec ivec_new_ones(int N) { return new_set(one<int>(), N); }
bvec bvec_new_ones(int N) { return new_set(one<byte>(), N); }
cvec cvec_new_ones(int N) { return new_set(one<cplx>(), N); }
// With capacity 0 the first insertion has to grow the block, so the caller must keep the address
// that the insertion returns.
vec vec_new_void(void) { return new_vec<double>(0, 0); }
ivec ivec_new_void(void) { return new_vec<int>(0, 0); }
bvec bvec_new_void(void) { return new_vec<byte>(0, 0); }
cvec cvec_new_void(void) { return new_vec<cplx>(0, 0); }

// N is not checked against the length of v, so v must already have room for N elements. N <= 0
// copies nothing.
vec vec_init(vec v, const double *a, int N) { return init(v, a, N); }
ivec ivec_init(ivec v, const int *a, int N) { return init(v, a, N); }
bvec bvec_init(bvec v, const byte *a, int N) { return init(v, a, N); }
cvec cvec_init(cvec v, const cplx *a, int N) { return init(v, a, N); }
void vec_copy_mem(double *a, vec v) { copy_mem(a, v); }
void ivec_copy_mem(int *a, ivec v) { copy_mem(a, v); }
void bvec_copy_mem(byte *a, bvec v) { copy_mem(a, v); }
void cvec_copy_mem(cplx *a, cvec v) { copy_mem(a, v); }
// v does not grow: with length(v) = 5, a two-element s fits at i = 3 at the latest, and i = end
// leaves room for one element only. The memmove allows s to overlap the target range.
void vec_set_subvector(vec v, vec s, int i) { set_subvector(v, s, i); }
void ivec_set_subvector(ivec v, ivec s, int i) { set_subvector(v, s, i); }
void bvec_set_subvector(bvec v, bvec s, int i) { set_subvector(v, s, i); }
void cvec_set_subvector(cvec v, cvec s, int i) { set_subvector(v, s, i); }
// On an empty v, end resolves to -1, so the range 0 to end has -1 - 0 + 1 = 0 elements and gives
// an empty vector.
vec vec_get_subvector(vec v, int i1, int i2) { return get_subvector(v, i1, i2); }
ivec ivec_get_subvector(ivec v, int i1, int i2) { return get_subvector(v, i1, i2); }
bvec bvec_get_subvector(bvec v, int i1, int i2) { return get_subvector(v, i1, i2); }
cvec cvec_get_subvector(cvec v, int i1, int i2) { return get_subvector(v, i1, i2); }

// The destination's length sets the count: a dst of 4 takes the first 4 elements of a longer src,
// and a shorter src would be read past its end.
void vec_copy_from_ivec(vec dst, ivec src) { copy_from(dst, src); }
void vec_copy_from_bvec(vec dst, bvec src) { copy_from(dst, src); }
void vec_copy_from_cvec(vec dst, cvec src) { copy_from(dst, src); }
void ivec_copy_from_vec(ivec dst, vec src) { copy_from(dst, src); }
void ivec_copy_from_bvec(ivec dst, bvec src) { copy_from(dst, src); }
void ivec_copy_from_cvec(ivec dst, cvec src) { copy_from(dst, src); }
// The 16-bit step shows in large values: 300.7 becomes 300 and then 44, but 40000.0 is out of
// range and gives 0, while the int 40000 gives 64 through bvec_copy_from_ivec.
void bvec_copy_from_vec(bvec dst, vec src) { copy_from(dst, src); }
void bvec_copy_from_ivec(bvec dst, ivec src) { copy_from(dst, src); }
void bvec_copy_from_cvec(bvec dst, cvec src) { copy_from(dst, src); }
void cvec_copy_from_vec(cvec dst, vec src) { copy_from(dst, src); }
void cvec_copy_from_ivec(cvec dst, ivec src) { copy_from(dst, src); }
void cvec_copy_from_bvec(cvec dst, bvec src) { copy_from(dst, src); }
vec ivec_to_vec(ivec v) { return to_new<double>(v); }
// Keeping the low 8 bits means that a nonzero int can become 0, as 256 does; -1 becomes 255.
bvec ivec_to_bvec(ivec v) { return to_new<byte>(v); }
cvec ivec_to_cvec(ivec v) { return to_new<cplx>(v); }
ivec bvec_to_ivec(bvec v) { return to_new<int>(v); }
vec bvec_to_vec(bvec v) { return to_new<double>(v); }
cvec bvec_to_cvec(bvec v) { return to_new<cplx>(v); }
ivec vec_to_ivec(vec v) { return to_new<int>(v); }
bvec vec_to_bvec(vec v) { return to_new<byte>(v); }
cvec vec_to_cvec(vec v) { return to_new<cplx>(v); }

// Each byte collects up to eight elements, the first in bit 7. An element is
// shifted as it is (not reduced to one bit) and the byte keeps the low 8 bits;
// the bits of a short last group below its elements stay 0.
void bvec_pack(byte *out, bvec b)
{
  // For 10 elements out receives 2 bytes; for an empty b it is not touched.
  const int n = length_of(b);
  const byte *p = b, *e = b + n;
  while (p != e) {
    // The group end is clamped to e, so that p lands exactly on e and the outer test stops the
    // loop.
    const byte *g = e - p >= 8 ? p + 8 : e;
    unsigned acc = 0;
    // Elements 1, 0, 1 give 128 + 32 = 160. An element above 1 reaches into its neighbour's bit: a
    // 2 in second place is shifted by 6 and sets bit 7.
    for (int shift = 7; p != g; ++p, --shift) acc |= static_cast<unsigned>(*p) << shift;
    *out++ = static_cast<byte>(acc);
  }
}

// Element 8k + j is bit 7 - j of byte k, as 0 or 1.
void bvec_unpack(bvec b, const byte *in)
{
  // The packed bytes carry no element count, so b must have the wanted length beforehand.
  const int n = length_of(b);
  byte *p = b, *e = b + n;
  while (p != e) {
    byte *g = e - p >= 8 ? p + 8 : e;
    // One byte is consumed per group, so 10 elements read 2 bytes and use only bits 7 and 6 of the
    // second.
    const unsigned x = *in++;
    // A byte of 160 unpacks to 1, 0, 1, 0, 0, 0, 0, 0.
    for (int shift = 7; p != g; ++p, --shift) *p = static_cast<byte>((x >> shift) & 1u);
  }
}

}  // extern "C"
