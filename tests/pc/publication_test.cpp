// When a program's picture reaches the host: at its waits and idle polls, and
// never while it is in the middle of drawing one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"
#include "tests/support/scan_codes.h"

namespace {

constexpr uint16_t SCREEN = 0xA000;
constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

void set_mode_13h()
{
    Regs r;
    r.ax = 0x13;
    pc_int10(r);
}

bool keystroke_check()
{
    Regs r;
    r.ax = 0x0100;
    pc_int16(r);
    return r.zf;
}

void mouse_state()
{
    Regs r;
    r.ax = 3;
    pc_int33(r);
}

// Ten polls of one kind, with or without a pixel drawn before each: an
// animation that asks for a keystroke between its steps publishes nothing at
// its polls (the intro's star field, whose stars are erased just before),
// while every idle poll loop, the ones that redraw the pointer while a
// button is held included, publishes what it drew.
TEST(Publication, APollAfterDrawingPublishesOnlyWhenItIsNoAnimationsKeystrokeCheck)
{
    enum class Poll { keystroke_check, port_60h, mouse };
    struct Case {
        const char* what;
        Poll poll;
        bool drawing_between;
        bool published;
    };
    const Case cases[] = {
        {"keystroke checks between the steps of an animation", Poll::keystroke_check, true, false},
        {"keystroke checks of an idle loop", Poll::keystroke_check, false, true},
        {"port 60h polls, the pointer redrawn between", Poll::port_60h, true, true},
        {"mouse polls, the pointer redrawn between", Poll::mouse, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PcConfig config;
        config.virtual_clock_step_us = 1;
        PcState* pc = pc_create_for_test(config);
        set_mode_13h();
        pc_pokeb(SCREEN, 0, 1);
        pc_inb(0x3DA);
        const uint32_t before = pc->video_generation.load();
        pc_pokeb(SCREEN, 1, 2);  // a change waiting to be published
        for (int i = 0; i < 10; ++i) {
            if (c.drawing_between) pc_pokeb(SCREEN, 2, static_cast<uint8_t>(i));
            if (c.poll == Poll::keystroke_check)
                EXPECT_TRUE(keystroke_check()) << "no keystroke is there";
            else if (c.poll == Poll::port_60h)
                pc_inb(0x60);
            else
                mouse_state();
        }
        EXPECT_EQ(pc->video_generation.load() != before, c.published);
    }
}

// A key that ends a poll's nap is read by that poll: the program answers it
// with a page, and a poll in the middle of that page (the reader's mouse
// poll between the text and the pointer) publishes nothing.
TEST(Publication, InputThatEndsANapIsNoNewsForTheNextPoll)
{
    PcState* pc = pc_create_for_test();
    set_mode_13h();
    pc_pokeb(SCREEN, 0, 1);
    pc_inb(0x3DA);
    std::atomic<int> polls{0};
    std::thread keyboard([&] {
        // Once the poll loop naps at every poll, and a retrace is long gone.
        while (polls.load() < 10) std::this_thread::yield();
        host_key(pc, SCAN_PAGE_DOWN, true, 0);
    });
    while (pc_inb(0x60) != SCAN_PAGE_DOWN) ++polls;
    keyboard.join();
    const uint32_t before = pc->video_generation.load();
    pc_pokeb(SCREEN, 1, 2);  // the page, half drawn
    mouse_state();
    EXPECT_EQ(pc->video_generation.load(), before);
}

// A host copying pictures out of the record at moments of its own while a
// program draws one screen after the other, each all of one colour and each
// followed by a spell of idle polls: every copy the bracket lets the host
// keep is one whole picture, and the host does get copies.
TEST(Publication, TheHostNeverKeepsACopyOfAPictureBeingDrawn)
{
    PcConfig config;
    config.virtual_clock_step_us = 1;  // the program's waits publish without sleeping
    PcState* pc = pc_create_for_test(config);
    set_mode_13h();
    pc_fill_block(SCREEN, 0, 1, WIDTH * HEIGHT);
    pc_inb(0x3DA);

    constexpr int COPIES = 200;
    std::atomic<int> kept{0}, mixed{0};
    std::atomic<bool> stop{false};
    std::thread host([&] {
        std::vector<uint8_t> copy(WIDTH * HEIGHT);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pause(0, 20'000);
        while (!stop.load()) {
            // Moments that fall at random into the drawing and the polls.
            std::atomic<int> spin{pause(random)};
            while (spin.fetch_sub(1, std::memory_order_relaxed) > 0) {
            }
            uint32_t sequence = 0;
            if (!host_begin_picture_copy(pc, &sequence)) continue;
            std::memcpy(copy.data(), pc->video_memory, copy.size());
            if (!host_end_picture_copy(pc, sequence)) continue;
            for (uint8_t pixel : copy)
                if (pixel != copy[0]) {
                    ++mixed;
                    break;
                }
            ++kept;
        }
    });
    // Pixel by pixel, so that drawing a picture takes a while; the program
    // goes on until the host has kept enough copies.
    for (int picture = 0; picture < 100'000 && kept.load() < COPIES; ++picture) {
        const uint8_t colour = static_cast<uint8_t>(1 + (picture % 2));
        for (uint16_t offset = 0; offset < WIDTH * HEIGHT; ++offset) pc_pokeb(SCREEN, offset, colour);
        pc_inb(0x3DA);
        for (int poll = 0; poll < 2000; ++poll) keystroke_check();
    }
    const bool enough = kept.load() >= COPIES;
    stop.store(true);
    host.join();
    EXPECT_TRUE(enough) << "the host kept " << kept.load() << " copies";
    EXPECT_EQ(mixed.load(), 0) << "of " << kept.load() << " copies kept";
}

}  // namespace
