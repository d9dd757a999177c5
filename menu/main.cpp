/*
 * Joins or creates the run's PC first, then runs the menu on reset state.
 */
#include "gfx/wide_bytes.h"
#include "menu/menu.h"
#include "menu/menu_state.h"
#include "pc/pc.h"

int main()
{
    pc_boot();
    reset_menu_state();
    take_wide_bytes_choice();
    return run_menu_program();
}
