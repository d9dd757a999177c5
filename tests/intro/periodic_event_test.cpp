#include "intro/periodic_event.h"

#include "intro_fixture.h"

namespace {

int firings = 0;
void count_firing()
{
    firings++;
}

// A handler that passes event points itself must not run again inside.
void nested_firing()
{
    firings++;
    for (int i = 0; i < 100; i++) event_point();
}

}  // namespace

class IntroPeriodicEventTest : public IntroTest {
protected:
    void SetUp() override
    {
        start_with_virtual_clock(1000);  // one millisecond per clock read
        firings = 0;
    }

    // Passes event points until the clock has run on by `ms`.
    void run_for(uint64_t ms)
    {
        uint64_t until = pc_clock_ms() + ms;
        while (pc_clock_ms() < until) event_point();
    }
};

TEST_F(IntroPeriodicEventTest, FiresOncePerIntervalOnlyWhileEnabled)
{
    periodic_event_set(5, count_firing);
    run_for(12000);
    EXPECT_EQ(firings, 0);  // registered, not yet enabled
    periodic_event_enable();
    run_for(4900);
    EXPECT_EQ(firings, 0);
    run_for(200);
    EXPECT_EQ(firings, 1);
    run_for(10000);
    EXPECT_EQ(firings, 3);
    periodic_event_disable();
    run_for(20000);
    EXPECT_EQ(firings, 3);
}

TEST_F(IntroPeriodicEventTest, EnablingStartsTheIntervalAnew)
{
    periodic_event_set(5, count_firing);
    periodic_event_enable();
    run_for(4000);
    periodic_event_disable();
    periodic_event_enable();
    run_for(4000);
    EXPECT_EQ(firings, 0);
    run_for(1500);
    EXPECT_EQ(firings, 1);
}

TEST_F(IntroPeriodicEventTest, HandlerNeverRunsInsideItself)
{
    periodic_event_set(0, nested_firing);
    periodic_event_enable();
    event_point();
    EXPECT_EQ(firings, 1);
}
