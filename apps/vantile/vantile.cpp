// Vantile: the highest normalized cross-correlation coefficient of two images.
// TODO: the driver arrives with the text matrix readers; until then it does nothing.
#include "myfuns.h"

int main() { return 0; }
