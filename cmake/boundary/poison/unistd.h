// The programs keep to pc/pc.h and the C++ standard library (cmake/boundary/README.md).
// The standard library itself includes this header: that happens once, in prelude.h.
#ifdef VEMI_BOUNDARY_PRELUDE
#include_next <unistd.h>
#else
#error "<unistd.h> is a platform header: code of the magazine's programs reaches the platform only through pc/pc.h (if a standard header pulled this in, add that standard header to cmake/boundary/prelude.h)"
#endif
