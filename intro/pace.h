// The pace of the intro: the old program had no frame timing and ran as fast
// as a PC of its day could draw. A fixed pause per step gives that pace back.
// The pauses are multiplied by intro_pace_ms_scale (0: no pauses, for tests;
// 0.1: a tenth of them, for the end-to-end runs).
#pragma once

extern double intro_pace_ms_scale;

// The pauses of the steps, in milliseconds.
constexpr int PACE_SQUARE_STEP_MS = 2;
constexpr int PACE_POLYGON_FRAME_MS = 16;
constexpr int PACE_TYPE_LETTER_MS = 30;
constexpr int PACE_LINE_BEAM_STEP_MS = 10;
constexpr int PACE_LOGO_BEAM_STEP_MS = 1;

// The pause of one step of a spark beam: beam_picture's short beams go faster.
extern int pace_beam_step_ms;

void pace_pause(int ms);
