// The PC's memory when the whole run is one process: plain anonymous memory,
// no descriptor to inherit (there is no child process to inherit it).
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

#include "pc/internal.h"

PcState* create_shared_state(const PcConfig& config, int* fd)
{
    void* p = mmap(nullptr, sizeof(PcState), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "vemi: cannot allocate the PC's memory\n");
        std::exit(1);
    }
    auto* pc = static_cast<PcState*>(p);
    init_state(*pc, config);
    *fd = -1;
    return pc;
}
