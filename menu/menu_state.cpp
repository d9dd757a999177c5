/*
 * Keeps the one state the menu's code shares and tells which entry indexes are valid in it.
 */
#include "menu/menu_state.h"

#include <cstring>

MenuState menu_state;

void reset_menu_state()
{
    std::memset(&menu_state, 0, sizeof menu_state);
    // Left at zero, last_entry would claim that entry 0 exists.
    menu_state.contents.last_entry = NO_ENTRY;
}

int entry_exists(uint32_t i)
{
    const uint16_t last = menu_state.contents.last_entry;
    return last != NO_ENTRY && i <= last && i < CONTENTS_MAX_ENTRIES;
}
