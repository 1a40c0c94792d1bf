// Vector storage: allocation, growth, single-element operations, copies.
#include "containers/vec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "containers/storage_impl.hpp"
#include "io/io.h"

namespace {

// Static headers of the shared null vectors: length and capacity 0, no block.
// The pad puts the (empty) element area of each on a 16-byte boundary, and the
// addresses below are constants, so the null vectors exist before any code runs.
template <class T> struct alignas(16) NullVector {
  // 8 bytes of padding plus the 24-byte header place elements at offset 32, a multiple of 16, with
  // the header directly in front of it.
  char pad[8];
  Vec_header header;
  // C++ has no zero-length arrays, so one slot is declared to give the vector an address. With
  // length 0 it is not in use.
  T elements[1];
};
// These checks stop the build if a change to Vec_header moves the elements off the 16-byte
// boundary.
static_assert(sizeof(Vec_header) == 24);
static_assert(offsetof(NullVector<byte>, elements) == 32 && offsetof(NullVector<cplx>, elements) == 32);

// The initializers follow the header's field order: length, capacity, block, element size. The
// block is null because this storage did not come from malloc.
NullVector<double> __vec_null{{}, {0, 0, nullptr, static_cast<int>(sizeof(double))}, {}};
NullVector<int> __ivec_null{{}, {0, 0, nullptr, static_cast<int>(sizeof(int))}, {}};
NullVector<byte> __bvec_null{{}, {0, 0, nullptr, static_cast<int>(sizeof(byte))}, {}};
NullVector<cplx> __cvec_null{{}, {0, 0, nullptr, static_cast<int>(sizeof(cplx))}, {}};

}  // namespace

extern "C" {

const cplx cplx_0 = {0.0, 0.0};
const cplx cplx_1 = {1.0, 0.0};
const cplx cplx_I = {0.0, 1.0};

// The public pointers address the elements, not the header, just like the pointers returned by the
// allocator below.
vec vec_null = __vec_null.elements;
ivec ivec_null = __ivec_null.elements;
bvec bvec_null = __bvec_null.elements;
cvec cvec_null = __cvec_null.elements;

// Allocates one block for slack, header and elements, and returns the address of the first
// element, aligned to 16 bytes. The elements are left uninitialized, so the caller must fill them
// before reading.
void *__Vec_new_alloc(int element_size, int length, int length_max)
{
  // A capacity below the length would leave elements in use outside the
  // block: the block always holds at least the length.
  if (length_max < length) length_max = length;
  // A negative capacity would wrap the byte count to a tiny block; refuse it
  // like a failed allocation rather than hand out a block too small for it.
  if (length_max < 0 || element_size < 0)
    zx_error("cannot allocate a vector of %d elements of %d bytes\n", length_max, element_size);
  // Both factors are widened before multiplying, since the product may not fit an int: 200000000
  // elements of 16 bytes take 3200000000 bytes. An empty vector still gets the slack, which houses
  // its header.
  size_t bytes = static_cast<size_t>(element_size) * static_cast<size_t>(length_max) + ZX_VEC_SLACK;
  void *block = std::malloc(bytes);
  if (!block) zx_error("out of memory allocating a vector of %d elements of %d bytes\n", length_max, element_size);
  // Adding the slack less one and clearing the low four bits rounds down to a multiple of 16, for
  // example 0x101f to 0x1010. The result lies at most ZX_VEC_SLACK - 1 bytes past the block's
  // start, so the elements still fit behind it.
  uintptr_t first = (reinterpret_cast<uintptr_t>(block) + ZX_VEC_SLACK - 1) & ~static_cast<uintptr_t>(15);
  void *v = reinterpret_cast<void *>(first);
  Vec_header *h = Vec_header_of(v);
  h->length = length;
  h->length_max = length_max;
  // The element address differs from what malloc returned, so the original address is kept for
  // freeing the block later.
  h->block = block;
  h->element_size = element_size;
  return v;
}

// Moves the elements to a fresh block, even when shrinking, and releases the old one. Callers must
// continue with the returned pointer. A null v makes this a plain allocation.
void *__Vec_new_realloc(void *v, int element_size, int length, int length_max)
{
  void *w = __Vec_new_alloc(element_size, length, length_max);
  if (v) {
    Vec_header *old = Vec_header_of(v);
    // Never copy past the new block: a capacity below the old length keeps
    // only the first length_max elements.
    int n = old->length < length_max ? old->length : length_max;
    // element_size comes from the caller, not from the old header, so it must match the size v was
    // created with.
    std::memcpy(w, v, static_cast<size_t>(n) * static_cast<size_t>(element_size));
    // The release has to follow the copy, because both the old header and the elements are read
    // from that block.
    zx::detail::drop(v);
  }
  return w;
}

void *__Vec_new(int element_size, int length) { return __Vec_new_alloc(element_size, length, length); }

// The length and element size are taken from dst, whose length stays as it is. src must hold at
// least that many elements of the same size; further ones are ignored. memmove allows the two to
// overlap.
void *__Vec_copy(void *dst, const void *src)
{
  const Vec_header *h = Vec_header_of(dst);
  std::memmove(dst, src, static_cast<size_t>(h->length) * static_cast<size_t>(h->element_size));
  return dst;
}

// The copy has the source's length but not its spare capacity: length 3 with capacity 10 becomes
// length 3 with capacity 3.
void *Vec_clone(const void *v)
{
  const Vec_header *h = Vec_header_of(v);
  void *c = __Vec_new(h->element_size, h->length);
  std::memcpy(c, v, static_cast<size_t>(h->length) * static_cast<size_t>(h->element_size));
  return c;
}

using namespace zx::detail;

// C linkage allows no overloading, so each element type needs its own function name. The wrappers
// from here on mostly pick the template instance for their type.
vec vec_new_alloc(int length, int length_max) { return new_vec<double>(length, length_max); }
ivec ivec_new_alloc(int length, int length_max) { return new_vec<int>(length, length_max); }
bvec bvec_new_alloc(int length, int length_max) { return new_vec<byte>(length, length_max); }
cvec cvec_new_alloc(int length, int length_max) { return new_vec<cplx>(length, length_max); }
vec vec_new(int n) { return new_vec<double>(n, n); }
ivec ivec_new(int n) { return new_vec<int>(n, n); }
bvec bvec_new(int n) { return new_vec<byte>(n, n); }
cvec cvec_new(int n) { return new_vec<cplx>(n, n); }
void vec_delete(vec v) { drop(v); }
void ivec_delete(ivec v) { drop(v); }
void bvec_delete(bvec v) { drop(v); }
void cvec_delete(cvec v) { drop(v); }

// The functions that change a vector's size return the vector, because growing may move it to
// another block. Callers must store the result in place of v.
vec _vec_set_length(vec v, int N) { return set_length(v, N); }
ivec _ivec_set_length(ivec v, int N) { return set_length(v, N); }
bvec _bvec_set_length(bvec v, int N) { return set_length(v, N); }
cvec _cvec_set_length(cvec v, int N) { return set_length(v, N); }
vec _vec_set_length_max(vec v, int N) { return set_capacity(v, N); }
ivec _ivec_set_length_max(ivec v, int N) { return set_capacity(v, N); }
bvec _bvec_set_length_max(bvec v, int N) { return set_capacity(v, N); }
cvec _cvec_set_length_max(cvec v, int N) { return set_capacity(v, N); }
vec _vec_ins(vec v, int i, double x) { return insert(v, i, x); }
ivec _ivec_ins(ivec v, int i, int x) { return insert(v, i, x); }
bvec _bvec_ins(bvec v, int i, byte x) { return insert(v, i, x); }
cvec _cvec_ins(cvec v, int i, cplx x) { return insert(v, i, x); }
// A push is an insertion at index length, one past the last element.
vec _vec_push(vec v, double x) { return insert(v, length_of(v), x); }
ivec _ivec_push(ivec v, int x) { return insert(v, length_of(v), x); }
bvec _bvec_push(bvec v, byte x) { return insert(v, length_of(v), x); }
cvec _cvec_push(cvec v, cplx x) { return insert(v, length_of(v), x); }
vec vec_del(vec v, int i) { return remove(v, i); }
ivec ivec_del(ivec v, int i) { return remove(v, i); }
bvec bvec_del(bvec v, int i) { return remove(v, i); }
cvec cvec_del(cvec v, int i) { return remove(v, i); }
vec vec_pop(vec v) { return pop(v); }
ivec ivec_pop(ivec v) { return pop(v); }
bvec bvec_pop(bvec v) { return pop(v); }
cvec cvec_pop(cvec v) { return pop(v); }
// The head is the last element, the one most recently pushed. The vector must not be empty, as
// length 0 would give index -1.
double vec_head(vec v) { return v[length_of(v) - 1]; }
int ivec_head(ivec v) { return v[length_of(v) - 1]; }
int bvec_head(bvec v) { return v[length_of(v) - 1]; }
cplx cvec_head(cvec v) { return v[length_of(v) - 1]; }
double *__vec(vec v, int i) { return element(v, i); }
int *__ivec(ivec v, int i) { return element(v, i); }
byte *__bvec(bvec v, int i) { return element(v, i); }
cplx *__cvec(cvec v, int i) { return element(v, i); }

// The typed copies inherit the rule of __Vec_copy: dst decides how many elements are written, so
// it must be allocated with the wanted length beforehand.
vec vec_copy(vec dst, vec src) { return static_cast<vec>(__Vec_copy(dst, src)); }
ivec ivec_copy(ivec dst, ivec src) { return static_cast<ivec>(__Vec_copy(dst, src)); }
bvec bvec_copy(bvec dst, bvec src) { return static_cast<bvec>(__Vec_copy(dst, src)); }
cvec cvec_copy(cvec dst, cvec src) { return static_cast<cvec>(__Vec_copy(dst, src)); }
vec vec_clone(vec v) { return clone(v); }
ivec ivec_clone(ivec v) { return clone(v); }
bvec bvec_clone(bvec v) { return clone(v); }
cvec cvec_clone(cvec v) { return clone(v); }
int vec_eq(vec a, vec b) { return vec_equal(a, b); }
int ivec_eq(ivec a, ivec b) { return vec_equal(a, b); }
int bvec_eq(bvec a, bvec b) { return vec_equal(a, b); }
int cvec_eq(cvec a, cvec b) { return vec_equal(a, b); }

}  // extern "C"
