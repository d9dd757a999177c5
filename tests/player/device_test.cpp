// What each device digit does to the rendered music.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "player/device.h"

namespace {

TEST(Device, EachDigitHasItsOwnSound)
{
    struct Case {
        char device;
        int rate;
        bool mono;
        int bits;
        int separation;
    };
    const Case cases[] = {
        {'1', 44100, false, 16, 50},
        {'2', 18900, true, 6, 0},
        {'3', 22050, true, 8, 0},
        {'4', 7000, true, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const DeviceSound sound = device_sound(c.device);
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.mono, c.mono);
        EXPECT_EQ(sound.bits, c.bits);
        EXPECT_EQ(sound.stereo_separation_percent, c.separation);
    }
}

TEST(Device, MonoDevicesMixBothChannelsAndKeepOnlyTheirBits)
{
    // Five frames of left and right: a pair that cancels out, both extremes, and two that round
    // down. 300 and 301 give 300 and then 256; 0 and 511 give 255 and then 0. The sum of 32767
    // twice does not fit 16 bits, so it needs a wider type.
    std::vector<int16_t> frames = {1000, -1000, 32767, 32767, -32768, -32768, 300, 301, 0, 511};
    std::vector<int16_t> stereo = frames;
    // The length is counted in frames, hence half the number of samples.
    shape_for_device(device_sound('1'), stereo.data(), stereo.size() / 2);
    EXPECT_EQ(stereo, frames) << "the Soundblaster keeps everything";

    std::vector<int16_t> dac = frames;
    shape_for_device(device_sound('3'), dac.data(), dac.size() / 2);
    // (l + r) / 2, then the low 8 bits cleared.
    EXPECT_EQ(dac, (std::vector<int16_t>{0, 0, 32512, 32512, -32768, -32768, 256, 256, 0, 0}));

    std::vector<int16_t> speaker = frames;
    shape_for_device(device_sound('2'), speaker.data(), speaker.size() / 2);
    // Mono sound stays in pairs, with the same value on both sides. Keeping 6 of 16 bits clears
    // the low 10, and 2 to the 10th is 1024.
    for (std::size_t i = 0; i < speaker.size(); i += 2) {
        EXPECT_EQ(speaker[i], speaker[i + 1]);
        EXPECT_EQ(speaker[i] % 1024, 0) << "6 bits leave steps of 1024";
    }
}

}  // namespace
