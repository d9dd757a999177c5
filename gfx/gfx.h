// The graphics and input library shared by the menu and the reader.
#pragma once

#include "gfx/fatal_end.h"
#include "gfx/font.h"
#include "gfx/input.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "gfx/video.h"

// Puts every global of the library back to its state at program start (tests).
void gfx_reset_state();
