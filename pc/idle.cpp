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
// input ends at once; there a program that has not looked at any clock of
// the PC since its last nap waits for nothing but input, and its input nap
// lasts a second, so that an idle page wakes once a second, not fifty times.
#include "pc/internal.h"
#include "pc/wait.h"

namespace {

constexpr int EMPTY_POLLS_BEFORE_NAP = 4;
constexpr uint64_t RETRACE_PERIOD_US = 1'000'000 / 70;

uint32_t g_seen_generation = 0;
int g_empty_polls = 0;
bool g_clock_watched = false;

}  // namespace

uint32_t input_seen(PcState& pc)
{
    return pc.input_generation.load(std::memory_order_acquire);
}

void wait_for_input(PcState& pc, uint32_t seen, uint64_t us)
{
    if (us == 0) return;
    wait_for_change({&pc.input_generation}, seen, us);
}

// A program reacts to input by drawing between its polls (a page, then the
// pointer at its new place): its picture is whole once the polls keep
// finding nothing new, so that is when it is published. Input that keeps
// coming (a mouse moved all the time) does not hold a picture back for
// longer than a retrace.
void idle_after_input_poll(PcState& pc)
{
    video_drawn_since_last_poll();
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
    wait_for_input(pc, generation, idle_nap_us(g_clock_watched));
    g_clock_watched = false;
    // Input that ended the nap is what this poll reads: the next poll must
    // not take it for news, or it would publish the page the program is
    // still drawing in answer to it (the reader polls the mouse in the
    // middle of a page step).
    const uint32_t woken_by = input_seen(pc);
    if (woken_by != generation) {
        g_seen_generation = woken_by;
        g_empty_polls = 0;
    }
}

// The BIOS's "is a keystroke there?" with drawing since the previous poll is
// no idle poll but a step of an animation that looks for a key in passing
// (the intro's star field erases its stars, asks, and draws them anew): it
// neither publishes nor naps, so a half-erased step never reaches the screen
// and the animation keeps its own pace. (The menu's and the reader's loops
// that redraw the pointer while a button is held poll the mouse and the
// port, and nap as idle loops do.)
void idle_after_keystroke_check(PcState& pc)
{
    if (video_drawn_since_last_poll()) {
        g_seen_generation = input_seen(pc);
        g_empty_polls = 0;
        return;
    }
    idle_after_input_poll(pc);
}

void note_clock_watched()
{
    g_clock_watched = true;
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
    g_clock_watched = false;
}
