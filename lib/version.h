/* The library's version: the macros give the headers compiled against, the
   function the library linked (they differ when a program built against one
   release runs with another). Releases with the same major version are
   compatible at the source level. */
#ifndef ZX_VERSION_H
#define ZX_VERSION_H

#define ZX_VERSION_MAJOR 1
#define ZX_VERSION_MINOR 0
#define ZX_VERSION_PATCH 0

#ifdef __cplusplus
extern "C" {
#endif

/* "MAJOR.MINOR.PATCH" of the linked library, e.g. "1.0.0"; a static string. */
const char *zx_version_string(void);

#ifdef __cplusplus
}
#endif

#endif
