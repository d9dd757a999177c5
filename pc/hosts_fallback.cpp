// Stand-ins for the hosts whose sources are not part of this build: they
// show nothing and play no script, they only keep the run going until the
// program that created the PC has ended. A real host replaces them.
#include <unistd.h>

#include "pc/hosts.h"

namespace {

[[maybe_unused]] int wait_for_run_end(PcState* pc) {
    while (pc->run_ended.load() == 0 && pc->quit.load() == 0) usleep(1000);
    return 0;
}

}  // namespace

#ifndef VEMI_HAVE_HEADLESS_HOST
__attribute__((weak)) int run_headless_host(PcState* pc, const char*) { return wait_for_run_end(pc); }
#endif

#ifndef VEMI_HAVE_SDL_HOST
__attribute__((weak)) int run_sdl_host(PcState* pc, const char*) { return wait_for_run_end(pc); }
#endif
