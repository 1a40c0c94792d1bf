// Support functions of Vantile.
#include "myfuns.h"
