// The fades on a busy machine: every core but none spared runs a spinning
// thread while the library's retrace-paced fade steps through its 64
// levels. Each step is stamped with the 70 Hz frame (on the PC's clock) in
// which the wait for the retrace edge returned; a step that lies two or more
// frames after the one before is a doubled step, a frame the fade missed.
//
//   vemi_fade_under_load_bench [FADES [SPINNING_THREADS]]
//
// Prints how many steps were one frame, two frames or more, and the longest
// step. A step stamped in the frame of the one before was stamped late (the
// thread lost its core between the wait and the stamp), and the step before
// it then looks one frame longer than it was.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "gfx/palette.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

constexpr int FADE_STEPS = 64;
constexpr uint64_t FRAMES_PER_SECOND = 70;

uint64_t pc_now_us(const PcState& pc)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t us = static_cast<uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
    return us - pc.start_us;
}

uint64_t frame_now(const PcState& pc)
{
    return pc_now_us(pc) * FRAMES_PER_SECOND / 1'000'000u;
}

}  // namespace

int main(int argc, char** argv)
{
    const int fades = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const unsigned cores = std::thread::hardware_concurrency();
    const int spinners = argc > 2 ? std::max(0, std::atoi(argv[2])) : static_cast<int>(cores == 0 ? 2 : cores);

    PcState* pc = pc_create_for_test();
    Regs r;
    r.ax = 0x13;
    pc_int10(r);

    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < spinners; ++i)
        load.emplace_back([&stop] {
            volatile uint64_t n = 0;
            while (!stop.load(std::memory_order_relaxed)) n = n + 1;
        });

    Palette palette{};
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i % 64);
    long same_frame = 0, one_frame = 0, two_frames = 0, more = 0, total = 0;
    uint64_t longest = 0;
    for (int f = 0; f < fades; ++f) {
        wait_retrace();
        uint64_t previous = frame_now(*pc);
        for (int step = 0; step < FADE_STEPS; ++step) {
            wait_retrace();
            const uint64_t frame = frame_now(*pc);
            // Writing the step's palette, as fade_out does between its waits.
            pc_outb(0x3C8, 0);
            for (int i = 0; i < 768; ++i) pc_outb(0x3C9, static_cast<uint8_t>(palette[i] * (63 - step) / 63));
            const uint64_t frames = frame - previous;
            previous = frame;
            ++total;
            longest = std::max(longest, frames);
            if (frames == 0)
                ++same_frame;
            else if (frames == 1)
                ++one_frame;
            else if (frames == 2)
                ++two_frames;
            else
                ++more;
        }
    }
    stop.store(true);
    for (std::thread& t : load) t.join();

    std::printf(
        "%d fades of %d steps, %d spinning threads on %u cores: %ld steps of one frame, %ld of two, "
        "%ld longer, %ld in the frame of the step before; longest %llu frames\n",
        fades, FADE_STEPS, spinners, cores, one_frame, two_frames, more, same_frame,
        static_cast<unsigned long long>(longest));
    return 0;
}
