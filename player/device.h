// What each device digit sounds like. All four play through the desktop's
// sound output; they differ in what the old card could do:
//   1 Soundblaster          stereo, 16 bit, 44.1 kHz (the full picture), the
//                           channels half apart: the trackers' hard left and
//                           right is tiring on headphones
//   2 PC-Speaker            mono, 6 bit, 18.9 kHz (the speaker's pulse-width sound)
//   3 D/A-Wandler auf LPT1  mono, 8 bit, 22.05 kHz (a resistor ladder on the printer port)
//   4 Disney Sound Device   mono, 8 bit, 7 kHz (its fixed rate)
#pragma once

#include <cstddef>
#include <cstdint>

struct DeviceSound {
    int rate;  // samples a second the music is rendered at
    bool mono;
    int bits;                       // resolution kept of each sample, 1 to 16
    int stereo_separation_percent;  // 100: each channel on its own side, 0: mono
};

// The sound of device digit '1' to '4'; any other digit gets the Soundblaster's.
DeviceSound device_sound(char device);

// Turns rendered stereo frames (left, right, ...) into what the device would
// give: both channels mixed for a mono device, then cut to its resolution.
void shape_for_device(const DeviceSound& sound, int16_t* frames, std::size_t frame_count);
