// Every intro test starts on a fresh virtual PC in text mode 3, with the
// intro's state as at program start and no pauses.
#pragma once

#include <gtest/gtest.h>

#include "intro/intro_screen.h"
#include "intro/numeric.h"
#include "intro/pace.h"
#include "intro/pictures.h"
#include "intro/random.h"
#include "intro/screen.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/state.h"
#include "pc/testing.h"

class IntroTest : public ::testing::Test {
protected:
    void SetUp() override { start(PcConfig{}); }

    // A PC whose clock moves on by `step_us` at every read and never sleeps.
    void start_with_virtual_clock(uint32_t step_us = 1000)
    {
        PcConfig config;
        config.virtual_clock_step_us = step_us;
        start(config);
    }

    void start(const PcConfig& config)
    {
        pc_ = pc_create_for_test(config);
        ASSERT_NE(pc_, nullptr);
        intro_screen_reset();
        picture_restore(mark_logo);
        intro_pace_ms_scale = 0;
        rnd_seed(12345);
    }

    void open(ScreenMode mode) { ASSERT_EQ(scr_try_set_mode(mode), 1); }

    // Counts the pixels of the screen that have the colour.
    int count(int colour) const
    {
        int n = 0;
        for (int y = 0; y < scr_height(); y++)
            for (int x = 0; x < scr_width(); x++) n += scr_point(x, y) == colour;
        return n;
    }

    int count_not(int colour) const { return scr_width() * scr_height() - count(colour); }

    void press(uint8_t scancode, uint8_t character)
    {
        host_key(pc_, scancode, true, character);
        host_key(pc_, scancode, false, 0);
    }

    int key_waiting() const
    {
        Regs r;
        r.ax = 0x0100;
        pc_int16(r);
        return !r.zf;
    }

    PcState* pc_ = nullptr;
};
