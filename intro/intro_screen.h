// The one IntroScreen of the run: everything the screen primitives, the
// turtle, the periodic event and the random generator keep between calls.
#pragma once

#include <cstdint>

#include "intro/screen.h"

struct TurtleState {
    int32_t x;  // position in 1/256 pixel
    int32_t y;
    int angle;  // degrees, 0 to 359
    double cos_angle;
    double sin_angle;
    int colour;
    int blank;  // the next move command moves without drawing
};

using EventHandler = void (*)();

struct PeriodicEvent {
    uint64_t interval_ms;
    EventHandler handler;
    int enabled;
    int running;
    uint64_t last_ms;  // the last firing, or the enabling
};

struct IntroScreen {
    ScreenMode mode;
    int width;
    int height;
    int cell_height;
    int text_colour;
    int text_row;           // from 1
    int text_column;        // from 1
    uint16_t font_segment;  // the ROM's 8 x 8 glyphs, from interrupt 10h AX=1130h
    uint16_t font_offset;
    TurtleState turtle;
    PeriodicEvent event;
    uint64_t rnd_state;
    int start_mode;  // the BIOS mode found at start, -1 before intro_record_start_mode
};

extern IntroScreen intro_screen;

// Back to the state of a fresh start (the tests call it before each case).
void intro_screen_reset();
