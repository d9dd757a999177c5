// Waiting costs nothing: the programs poll the keyboard port and the mouse in
// tight loops, as they did on DOS, wait for the retrace by reading 3DAh, and
// sleep for their own pauses. Every such wait first publishes what the
// program drew (video_publish.cpp; input polls once they find nothing new),
// then sleeps on the input counter of the shared record (a futex, which
// works across the processes of a run) until the next thing the program can see: the host's next key or mouse event
// (which wakes it at once), the next retrace edge, or its own deadline. An
// input poll that keeps finding nothing new naps until input, or 5 ms at the
// most, for a program may also be watching a clock it does not tell the PC
// about. Not with the virtual clock, where nobody sleeps. In the page every
// such wait is the browser's turn instead (pc/wait.h), which the page's
// input ends at once.
#include "pc/internal.h"
#include "pc/wait.h"

namespace {

constexpr int EMPTY_POLLS_BEFORE_NAP = 4;
constexpr uint64_t RETRACE_PERIOD_US = 1'000'000 / 70;

uint32_t g_seen_generation = 0;
int g_empty_polls = 0;

}  // namespace

uint32_t input_seen(PcState& pc)
{
    return pc.input_generation.load(std::memory_order_acquire);
}

void wait_for_input(PcState& pc, uint32_t seen, uint64_t us)
{
    if (us == 0) return;
    wait_for_change(pc.input_generation, seen, us);
}

// A program reacts to input by drawing between its polls (a page, then the
// pointer at its new place): its picture is whole once the polls keep
// finding nothing new, so that is when it is published. Input that keeps
// coming (a mouse moved all the time) does not hold a picture back for
// longer than a retrace.
void idle_after_input_poll(PcState& pc)
{
    uint32_t generation = input_seen(pc);
    if (generation != g_seen_generation) {
        g_seen_generation = generation;
        g_empty_polls = 0;
        publish_video_older_than(pc, RETRACE_PERIOD_US);
        return;
    }
    if (g_empty_polls < EMPTY_POLLS_BEFORE_NAP) ++g_empty_polls;
    if (g_empty_polls < EMPTY_POLLS_BEFORE_NAP) return;
    publish_video(pc);
    if (clock_is_virtual(pc)) return;
    wait_for_input(pc, generation, idle_nap_us());
}

void announce_input(PcState& pc)
{
    pc.input_generation.fetch_add(1, std::memory_order_release);
    wake_waiters(pc.input_generation);
}

void idle_forget()
{
    g_seen_generation = 0;
    g_empty_polls = 0;
}
