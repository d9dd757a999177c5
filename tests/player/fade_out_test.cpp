// The music's last milliseconds: a fade from the level it had to silence.
#include "player/fade_out.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "player/device.h"

namespace {

// At each device's rate, full-scale frames faded in buffers of uneven sizes:
// a fade of a few milliseconds whose level falls frame by frame in equal
// small steps, silence after it, and the fade reported done only at its end.
TEST(FadeOut, FallsInSmallStepsToSilenceWithinAFewMilliseconds)
{
    for (const char device : {'1', '2', '3', '4'}) {
        const int rate = device_sound(device).rate;
        SCOPED_TRACE(rate);
        const std::size_t frames = static_cast<std::size_t>(rate) / 50;  // 20 ms
        std::vector<int16_t> sound(2 * frames);
        for (std::size_t i = 0; i < frames; ++i) {
            sound[2 * i] = 32767;
            sound[2 * i + 1] = -32768;
        }
        FadeOut fade = fade_out_at(rate);
        ASSERT_GE(fade.length * 1000, static_cast<std::size_t>(rate) * 2) << "under 2 ms: a click";
        ASSERT_LE(fade.length * 1000, static_cast<std::size_t>(rate) * 10) << "over 10 ms";
        std::size_t at = 0;
        for (const std::size_t piece : {std::size_t{7}, std::size_t{1}, std::size_t{100}, frames}) {
            const std::size_t n = std::min(piece, frames - at);
            EXPECT_EQ(apply_fade_out(fade, sound.data() + 2 * at, n), at + n >= fade.length) << "after " << at + n;
            at += n;
        }
        ASSERT_EQ(at, frames);
        const int largest_step = 32768 / static_cast<int>(fade.length) + 1;
        EXPECT_EQ(sound[0], 32767) << "the fade starts from the level the music had";
        for (std::size_t i = 1; i < frames; ++i) {
            for (int side = 0; side < 2; ++side) {
                const int before = sound[2 * (i - 1) + side], now = sound[2 * i + side];
                ASSERT_LE(std::abs(now), std::abs(before)) << "frame " << i;
                ASSERT_LE(std::abs(before - now), largest_step) << "frame " << i;
                if (i >= fade.length) {
                    ASSERT_EQ(now, 0) << "frame " << i;
                }
            }
        }
    }
}

}  // namespace
