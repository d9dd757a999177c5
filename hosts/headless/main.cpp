// vemi-host-headless: the host without a window, exec'd by pc_boot.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "pc/hosts.h"

int main()
{
    PcState* pc = host_attach("vemi-host-headless");
    int status = run_headless_host(pc, std::getenv("VEMI_SCRIPT"));
    std::fflush(nullptr);
    _exit(status);  // a script thread the window abandoned may still run
}
