#include "gfx/wide_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Named by this file only; not static all the same, so that the
// one-process build's table gives each program start its first value.
bool wide_bytes_refused = false;

void refuse_wide_bytes(bool refuse)
{
    wide_bytes_refused = refuse;
}

bool wide_bytes_are_refused()
{
    return wide_bytes_refused;
}

void take_wide_bytes_choice()
{
    const char* choice = std::getenv("VEMI_WIDE_BYTES");
    if (choice == nullptr || choice[0] == '\0' || std::strcmp(choice, "auto") == 0) return;
    if (std::strcmp(choice, "off") == 0) {
        refuse_wide_bytes(true);
        return;
    }
    std::fprintf(stderr, "vemi: VEMI_WIDE_BYTES=\"%s\" is not one of auto, off; the default 'auto' is used\n", choice);
}

#ifdef VEMI_WIDE_BYTES_BUILT
bool wide_bytes_here()
{
    // The processor's answer is read from a table made once at start.
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}

bool have_wide_bytes()
{
    return !wide_bytes_refused && wide_bytes_here();
}
#else
bool wide_bytes_here()
{
    return false;
}
#endif
