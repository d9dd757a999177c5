#include "gfx/wide_bytes.h"

bool wide_bytes_refused = false;

void refuse_wide_bytes(bool refuse)
{
    wide_bytes_refused = refuse;
}

#ifdef VEMI_WIDE_BYTES
bool have_wide_bytes()
{
    // The processor's answer is read from a table made once at start.
    return !wide_bytes_refused && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}
#endif
