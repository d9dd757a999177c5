#include "gfx/wide_bytes.h"

namespace {

bool refused = false;

}  // namespace

void refuse_wide_bytes(bool refuse)
{
    refused = refuse;
}

#ifdef VEMI_WIDE_BYTES
bool have_wide_bytes()
{
    static const bool have = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return have && !refused;
}
#endif
