// The pace of the intro: the old program had no frame timing and ran as fast
// as a PC of its day could draw. A fixed pause per step gives that pace back.
// Each pause falls where the step's drawing is complete and still on the
// screen: the stars between their drawing and their erasure, the beam with
// its sparks before it is drawn over. The pauses are multiplied by
// intro_pace_ms_scale (0: no pauses, for tests; 0.1: a tenth of them, for
// the end-to-end runs).
#pragma once

#include <cstdint>

extern double intro_pace_ms_scale;

// The pauses of the steps, in milliseconds.
constexpr int PACE_SQUARE_STEP_MS = 2;
constexpr int PACE_STAR_FRAME_MS = 16;  // one polygon frame with its stars
constexpr int PACE_TYPE_LETTER_MS = 30;
// Every step of every spark beam, the closing lines' and the logo's alike:
// the logo's many short beams make it the slowest drawing of the intro.
constexpr int PACE_BEAM_STEP_MS = 10;

// What the steps asked for since the last reset, before the scale.
struct PaceRecord {
    uint64_t pauses;
    uint64_t ms;
};
extern PaceRecord pace_record;

void pace_pause(int ms);

// The largest scale: ten times each pause (the star field's 12.8 s become
// about two minutes); beyond that the intro would seem to hang.
constexpr double PACE_SCALE_MAX = 10.0;

// The scale a VEMI_INTRO_PACE text gives: a plain decimal from 0 to
// PACE_SCALE_MAX ("2", "0.1", "1.5"), blanks around it allowed, nothing else.
// 1 and `scale` set when the text is one, 0 otherwise.
int pace_scale_from_text(const char* text, double* scale);
