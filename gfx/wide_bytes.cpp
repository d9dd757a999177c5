#include "gfx/wide_bytes.h"

// Named by this file only; not static all the same, so that the
// one-process build's table gives each program start its first value.
bool wide_bytes_refused = false;

void refuse_wide_bytes(bool refuse)
{
    wide_bytes_refused = refuse;
}

#ifdef VEMI_WIDE_BYTES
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
