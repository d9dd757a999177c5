/*
 * Saves the BIOS video mode at the start and sets it again on both ways out.
 */
#include "intro/intro_exit.h"

#include <cstdlib>

#include "intro/intro_screen.h"
#include "pc/pc.h"

namespace {

void restore_start_mode()
{
    // Still -1 when no mode was recorded; the display is then left alone.
    if (intro_screen.start_mode < 0) return;
    Regs r;
    r.ax = static_cast<uint16_t>(intro_screen.start_mode & 0x7F);
    pc_int10(r);
}

}  // namespace

void intro_record_start_mode()
{
    Regs r;
    r.ax = 0x0F00;
    pc_int10(r);
    intro_screen.start_mode = r.ax & 0x7F;
}

void intro_exit()
{
    restore_start_mode();
    pc_exit(0);
}

void intro_fail_mode()
{
    restore_start_mode();
    // Printed after the mode set, which would clear it.
    pc_print("Unzul\x84ssiger Funktionsaufruf\n");
    pc_exit(1);
}
