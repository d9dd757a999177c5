// vemi-host-sdl: the window of a run, exec'd by pc_boot.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "pc/hosts.h"

int main()
{
    PcState* pc = host_attach("vemi-host-sdl");
    int status = run_sdl_host(pc, std::getenv("VEMI_SCRIPT"));
    // Only our own streams: a speech thread left behind holds the lock of
    // the stream it reads the speech service's answer from.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);  // a script or speech thread the window abandoned may still run
}
