/*
 * Boots the PC and clears the menu state before the menu uses either.
 */
#include "menu/menu.h"
#include "menu/menu_state.h"
#include "pc/pc.h"

int main()
{
    pc_boot();
    reset_menu_state();
    return run_menu_program();
}
