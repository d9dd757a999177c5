/*
 * Scales 16-bit stereo samples down in a straight line; the position lives in the FadeOut, so one
 * fade can run across several buffers.
 */
#include "player/fade_out.h"

FadeOut fade_out_at(int rate)
{
    FadeOut fade;
    fade.length = static_cast<std::size_t>(rate) * FADE_OUT_MS / 1000;
    // A rate below 125 gives 0 above (124 * 8 / 1000), and apply_fade_out divides by the length.
    if (fade.length == 0) fade.length = 1;
    return fade;
}

bool apply_fade_out(FadeOut& fade, int16_t* frames, std::size_t frame_count)
{
    for (std::size_t i = 0; i < frame_count; ++i) {
        const std::size_t left = fade.done < fade.length ? fade.length - fade.done : 0;
        for (int side = 0; side < 2; ++side) {
            const long scaled =
                static_cast<long>(frames[2 * i + side]) * static_cast<long>(left) / static_cast<long>(fade.length);
            frames[2 * i + side] = static_cast<int16_t>(scaled);
        }
        if (fade.done < fade.length) ++fade.done;
    }
    return fade.done >= fade.length;
}
