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
#undef VEMI_BOUNDARY_PRELUDE
