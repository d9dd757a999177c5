#include "player/device.h"

namespace {

// Four-channel modules pan their channels hard left, right, right, left. On
// headphones that puts every voice in one ear only; at half the separation
// each voice keeps its side and reaches both ears, as loudspeakers in a room
// gave it.
constexpr int SOUNDBLASTER_STEREO_SEPARATION = 50;

}  // namespace

DeviceSound device_sound(char device)
{
    switch (device) {
        case '2':
            return {18900, true, 6, 0};
        case '3':
            return {22050, true, 8, 0};
        case '4':
            return {7000, true, 8, 0};
        default:
            return {44100, false, 16, SOUNDBLASTER_STEREO_SEPARATION};
    }
}

void shape_for_device(const DeviceSound& sound, int16_t* frames, std::size_t frame_count)
{
    const int drop = 16 - sound.bits;
    // Clearing the low bits of a two's-complement sample rounds it down,
    // which is what an n-bit converter fed from the top bits does.
    const int mask = drop > 0 ? ~((1 << drop) - 1) : ~0;
    for (std::size_t i = 0; i < frame_count; ++i) {
        int left = frames[2 * i];
        int right = frames[2 * i + 1];
        if (sound.mono) {
            left = (left + right) / 2;
            right = left;
        }
        frames[2 * i] = static_cast<int16_t>(left & mask);
        frames[2 * i + 1] = static_cast<int16_t>(right & mask);
    }
}
