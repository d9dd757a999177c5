// The programs keep to pc/pc.h and the C++ standard library (cmake/boundary/README.md).
#error "<png.h> is a platform header: code of the magazine's programs reaches the platform only through pc/pc.h"
