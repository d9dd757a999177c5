/*
 * Holds the state that the intro's modules share and gives it its starting values.
 */
#include "intro/intro_screen.h"

IntroScreen intro_screen = {};

void intro_screen_reset()
{
    intro_screen = {};
    intro_screen.mode = mode_320x200;
    intro_screen.width = 320;
    intro_screen.height = 200;
    intro_screen.cell_height = 8;
    intro_screen.text_colour = 15;
    intro_screen.text_row = 1;
    intro_screen.text_column = 1;
    // Matches angle 0, whose sine is the 0 set above.
    intro_screen.turtle.cos_angle = 1.0;
    intro_screen.start_mode = -1;
    intro_screen.rnd_state = 0x9E3779B97F4A7C15ull;
}
