#include "hosts/sdl/frame_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Only a frame really sent holds the next picture back to the next refresh:
// a picture that turned out to be the one shown (the host looked and sent
// nothing) must not delay the page that follows it.
TEST(FrameClock, OnlyASentFrameHoldsTheNextPictureToTheNextRefresh)
{
    struct Case {
        bool sent;
        bool next_at_once;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.sent);
        FrameClock clock;
        clock.refresh = 16'667us;
        const FrameClock::Clock::time_point start = FrameClock::Clock::now();
        clock.last_present = start - 1s;
        clock.due = true;
        ASSERT_EQ(ms_until_present(clock, start), 0);
        frame_done(clock, start, c.sent);
        EXPECT_EQ(ms_until_present(clock, start + 2ms), -1) << "nothing is due";
        clock.due = true;
        const int wait = ms_until_present(clock, start + 2ms);
        if (c.next_at_once)
            EXPECT_EQ(wait, 0);
        else
            EXPECT_GE(wait, 14);
    }
}

}  // namespace
