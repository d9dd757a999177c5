// The start of a host executable: pc_boot of the program that created the PC
// forks and execs the host with the PC's descriptor in VEMI_PC_FD. The host
// maps the same record and keeps it as the PC of its process, as the
// programs do, so that the PC's own helpers work there too.
#include <cstdio>
#include <cstdlib>

#include "pc/hosts.h"
#include "pc/internal.h"

PcState* host_attach(const char* host_name)
{
    int fd = -1;
    PcState* pc = attach_inherited_state(&fd);
    if (pc == nullptr) {
        std::fprintf(stderr, "%s: no PC to show; the host is started by the magazine's programs, not on its own\n",
                     host_name);
        std::exit(1);
    }
    adopt_state(pc, fd);
    return pc;
}
