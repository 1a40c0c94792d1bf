// Object creation, the failed-cast exit and deletion through the destructor chain.
#include "transform/object.h"

#include <cstdio>
#include <cstdlib>

#include "io/io.h"

extern "C" {

void *__zx_object_alloc(size_t n)
{
  void *p = std::malloc(n);
  if (!p) zx_error("Out of memory allocating an object of %lu bytes", static_cast<unsigned long>(n));
  return p;
}

void __zx_cast_failed(const void *obj, const char *type_name, const char *file, int line)
{
  zx_fprintf(stderr, "*** fatal error ***:%s:%d: object %p is not of type %s\n", file, line, obj,
             type_name);
  // abort need not flush stdio buffers, so the message could be lost if stderr had been made
  // buffered.
  std::fflush(stderr);
  std::abort();
}

void __zx_delete(void *obj, const char *file, int line)
{
  // Must come before the cast, which counts null as a mismatch and would abort.
  if (!obj) return;
  auto *o = static_cast<zx_object_t *>(__zx_cast(obj, offsetof(zx_object_t, magic), zx_object_t_magic,
                                                 "zx_object_t", file, line));
  // The root sits at offset 0, so the free that ends the chain gets malloc's own pointer.
  o->destructor(o);
}

}  // extern "C"
