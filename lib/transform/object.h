/* Object model and the transform interfaces.

   Objects are plain structures with single inheritance by prefix layout: the
   first member of every type is its parent (named `parent`), followed by the
   type's own 32-bit `magic` word and then its own fields. So a pointer to an
   object is also a pointer to each of its ancestors, and the magic word of each
   level sits at the same offset whatever the most-derived type.

   The root carries `type`, the magic of the most-derived type (each constructor
   level overwrites it), and `destructor`, which releases the object; the chain
   of destructors ends in free() on the object itself, so objects live in
   memory from malloc.

   Creation, checked casts and deletion work the same from C and C++:
     zx_wavelet_t *w = zx_new(zx_wavelet_t, zx_wavelet_lifting_53, 4);
     zx_transform_t *t = zx_cast(zx_transform_t, w);
     vec c = t->transform(t, v);
     zx_delete(w);
   zx_new(T, ...) calls T_instanciate(memory, 0, ...) and zx_cast(T, o) compares
   the word at T's magic offset with T_magic: the object model names every
   constructor and magic after its type, and these two macros are the one place
   where the name of either is formed from the type name. A failed cast prints
   "*** fatal error ***:file:line: object 0x... is not of type T" with the
   caller's position on standard error and aborts. */
#ifndef ZX_TRANSFORM_OBJECT_H
#define ZX_TRANSFORM_OBJECT_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Magic words, one per type level. */
static const uint32_t zx_object_t_magic = 0x81e73650u;
static const uint32_t zx_transform_t_magic = 0xaa709ce4u;
static const uint32_t zx_transform2D_t_magic = 0x46e2af32u;
static const uint32_t zx_wavelet_t_magic = 0x8ba63118u;
static const uint32_t zx_wavelet2D_t_magic = 0xe5c8ef1au;
static const uint32_t zx_separable2D_t_magic = 0x299270ffu;
static const uint32_t zx_convolutional_code_t_magic = 0x93f58bf7u;

/* Releases an object; the last one called in every chain is free. */
typedef void (*zx_destructor_fn)(void *self);

typedef struct zx_object_t {
  uint32_t type;             /* magic of the most-derived type */
  uint32_t magic;            /* zx_object_t_magic */
  zx_destructor_fn destructor;
} zx_object_t;

/* Transforms of vectors. The output of every library transform has the size of
   its input; results are new vectors owned by the caller, inputs only read. */
typedef struct zx_transform_t {
  zx_object_t parent;
  uint32_t magic; /* zx_transform_t_magic */
  vec (*transform)(void *self, vec x);
  vec (*itransform)(void *self, vec c);
  void (*get_output_size)(void *self, int *n);
  void (*set_size)(void *self, int n);
  void (*get_size)(void *self, int *n);
} zx_transform_t;

/* Transforms of matrices, sizes given as width then height. */
typedef struct zx_transform2D_t {
  zx_object_t parent;
  uint32_t magic; /* zx_transform2D_t_magic */
  mat (*transform)(void *self, mat m);
  mat (*itransform)(void *self, mat c);
  void (*get_output_size)(void *self, int *width, int *height);
  void (*set_size)(void *self, int width, int height);
  void (*get_size)(void *self, int *width, int *height);
} zx_transform2D_t;

/* Constructors of the abstract levels: each runs its parent's first, then
   writes its magic into its own `magic` and into `type`. The interface slots
   start empty; a concrete type fills them. They return self. */
static inline zx_object_t *zx_object_t_instanciate(zx_object_t *self)
{
  self->type = self->magic = zx_object_t_magic;
  self->destructor = free;
  return self;
}

static inline zx_transform_t *zx_transform_t_instanciate(zx_transform_t *self)
{
  zx_object_t_instanciate(&self->parent);
  self->parent.type = self->magic = zx_transform_t_magic;
  self->transform = self->itransform = NULL;
  self->get_output_size = self->get_size = NULL;
  self->set_size = NULL;
  return self;
}

static inline zx_transform2D_t *zx_transform2D_t_instanciate(zx_transform2D_t *self)
{
  zx_object_t_instanciate(&self->parent);
  self->parent.type = self->magic = zx_transform2D_t_magic;
  self->transform = self->itransform = NULL;
  self->get_output_size = self->get_size = NULL;
  self->set_size = NULL;
  return self;
}

/* malloc that ends the process through zx_error when memory runs out. */
void *__zx_object_alloc(size_t n);
/* Prints the failed-cast message for obj with the caller's position and aborts. */
void __zx_cast_failed(const void *obj, const char *type_name, const char *file, int line)
    __attribute__((noreturn));
/* Checks that obj is a zx_object_t (aborting like a failed cast, with the
   caller's position, if not), then calls its destructor. A null obj is ignored. */
void __zx_delete(void *obj, const char *file, int line);

/* obj when the 32-bit word at offset equals magic, else the failed-cast exit.
   A null obj is of no type. */
static inline void *__zx_cast(const void *obj, size_t offset, uint32_t magic,
                              const char *type_name, const char *file, int line)
{
  if (obj == NULL || *(const uint32_t *)((const char *)obj + offset) != magic)
    __zx_cast_failed(obj, type_name, file, line);
  return (void *)obj;
}

/* New object of type T built by T's constructor with the given arguments;
   released with zx_delete. */
#define zx_new(T, ...) T##_instanciate((T *)__zx_object_alloc(sizeof(T)), 0, __VA_ARGS__)
/* obj as a T pointer after checking T's magic word. */
#define zx_cast(T, obj) \
  ((T *)__zx_cast((obj), offsetof(T, magic), T##_magic, #T, __FILE__, __LINE__))
/* Runs obj's destructor chain; obj is dead afterwards. */
#define zx_delete(obj) __zx_delete((obj), __FILE__, __LINE__)

/* Slot calls without type check; t is any object with the interface. */
static inline vec __zx_transform(void *t, vec x) { return ((zx_transform_t *)t)->transform(t, x); }
static inline vec __zx_itransform(void *t, vec c) { return ((zx_transform_t *)t)->itransform(t, c); }
static inline void __zx_transform_set_size(void *t, int n) { ((zx_transform_t *)t)->set_size(t, n); }
static inline void __zx_transform_get_size(void *t, int *n) { ((zx_transform_t *)t)->get_size(t, n); }
static inline void __zx_transform_get_output_size(void *t, int *n)
{
  ((zx_transform_t *)t)->get_output_size(t, n);
}
static inline mat __zx_transform2D(void *t, mat m) { return ((zx_transform2D_t *)t)->transform(t, m); }
static inline mat __zx_itransform2D(void *t, mat c) { return ((zx_transform2D_t *)t)->itransform(t, c); }
static inline void __zx_transform2D_set_size(void *t, int width, int height)
{
  ((zx_transform2D_t *)t)->set_size(t, width, height);
}

#ifdef __cplusplus
}
#endif

#endif
