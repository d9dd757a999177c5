// The menu's pointer after pointer_init: its ranges and its place.
#pragma once

#include <cstdint>

// Confines the mouse to the screen below the header and puts it at (x, y),
// saving the pixels there for the pointer's first restore.
void place_pointer(uint16_t x, uint16_t y);
