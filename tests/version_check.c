/* The version macros and string agree with the build's project version. */
#include <stdio.h>
#include <string.h>

#include "zx.h"

int main(void)
{
  char macros[32];
  snprintf(macros, sizeof macros, "%d.%d.%d", ZX_VERSION_MAJOR, ZX_VERSION_MINOR, ZX_VERSION_PATCH);
  if (strcmp(macros, ZX_PROJECT_VERSION) != 0) {
    printf("version macros %s, project version %s\n", macros, ZX_PROJECT_VERSION);
    return 1;
  }
  if (strcmp(zx_version_string(), ZX_PROJECT_VERSION) != 0) {
    printf("zx_version_string() is %s, project version %s\n", zx_version_string(), ZX_PROJECT_VERSION);
    return 1;
  }
  return 0;
}
