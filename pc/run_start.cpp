// What a program's start does alike whether the run's programs are
// processes of their own (boot.cpp) or all one process (single/): which
// host the run gets, where the console goes, joining the run of the program
// that started this one, and the host's end of the run. A run without processes
// (the page) has its host in the page; it needs only the last.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/host.h"
#include "pc/internal.h"
#include "settings/port_language.h"
#include "settings/port_settings.h"

#ifndef VEMI_PC_WITHOUT_PROCESSES

namespace {

bool display_present()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

// A program that ends shows what it drew last.
void publish_at_exit()
{
    if (PcState* pc = pc_state()) publish_video(*pc);
}

}  // namespace

HostKind chosen_host()
{
    const char* name = std::getenv("VEMI_HOST");
    if (name == nullptr || name[0] == '\0') {
        if (display_present()) return HostKind::sdl;
        // Without a window nothing but a script can answer the programs.
        std::fprintf(stderr, "vemi: %s\n",
                     port_text_with("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): start the magazine "
                                    "on the desktop, or from a terminal of the desktop. Without a window it runs only "
                                    "with an input script: VEMI_HOST=headless VEMI_SCRIPT=FILE %s",
                                    {program_invocation_name})
                         .c_str());
        std::exit(1);
    }
    if (std::strcmp(name, "headless") == 0) return HostKind::headless;
    if (std::strcmp(name, "sdl") == 0) return HostKind::sdl;
    std::fprintf(stderr, "vemi: unknown VEMI_HOST '%s' (use 'headless' or 'sdl')\n", name);
    std::exit(1);
}

bool join_inherited_run()
{
    int fd = -1;
    PcState* inherited = attach_inherited_state(&fd);
    if (inherited == nullptr) return false;
    adopt_state(inherited, fd);
    watch_parent(getppid());
    exit_if_quit(*inherited);
    std::atexit(publish_at_exit);
    return true;
}
#endif

bool console_wanted_in_window()
{
    return port_setting_choice("console", "auto", {"auto", "terminal", "window"}) == "window";
}

void host_quit(PcState* pc, int status)
{
    if (pc == nullptr) return;
    pc->quit_status.store(status);
    pc->quit.store(1);
    announce_input(*pc);  // programs napping for input see the quit at once
    wake_host(*pc);       // and so does a host asleep until the next picture
}
