// Read first in every source of the programs (launcher, gfx, magtext, menu,
// reader, intro), as a precompiled header. The C++ standard library includes
// POSIX headers of its own (<pthread.h>, <unistd.h>, <sys/types.h>, ...); it
// may do so here, and only here: after this, an include of one of them in a
// program's source stops the build (see poison/ and README.md).
//
// A standard header that a program needs and whose include stops the build
// with a message from poison/ belongs in this list.
#define VEMI_BOUNDARY_PRELUDE 1
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
// The wide drawing paths' instructions (gfx/wide_bytes.h).
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#undef VEMI_BOUNDARY_PRELUDE

// What a program never calls: a program ends by returning from main or by
// pc_exit, and starts others by pc_exec, for in the one-process build the
// whole run is one process, which these would end, take over or hand to a
// shell. After the standard headers above, any use of these names stops the
// build.
#pragma GCC poison exit quick_exit _Exit abort terminate atexit at_quick_exit system signal raise
