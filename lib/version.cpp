/*
 * Joins the version macros into one literal at compile time; ZX_STR expands them before ZX_STR2
 * quotes.
 */
#include "version.h"

#define ZX_STR2(x) #x
#define ZX_STR(x) ZX_STR2(x)

extern "C" const char *zx_version_string(void)
{
  return ZX_STR(ZX_VERSION_MAJOR) "." ZX_STR(ZX_VERSION_MINOR) "." ZX_STR(ZX_VERSION_PATCH);
}
