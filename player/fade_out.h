// The end of the music: a short fade to silence instead of a cut, which a
// loudspeaker gives as a click.
#pragma once

#include <cstddef>
#include <cstdint>

// How long the fade takes; long enough that no step of it is heard as a
// click, short enough that the music still stops with the program.
constexpr int FADE_OUT_MS = 8;

struct FadeOut {
    std::size_t length = 0;  // frames from full to silent
    std::size_t done = 0;    // frames of it already faded
};

// A fade of FADE_OUT_MS at `rate` frames a second.
FadeOut fade_out_at(int rate);

// Fades stereo frames (left, right, ...) on from where `fade` stands: frame
// k of the fade is scaled by (length - k) / length, every frame after the
// fade is silent. True once the fade has reached silence.
bool apply_fade_out(FadeOut& fade, int16_t* frames, std::size_t frame_count);
