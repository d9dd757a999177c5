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
// such wait is the browser's turn instead (web/nap.cpp), which the page's
// input ends at once; there a program that has not looked at any clock of
// the PC since its last nap waits for nothing but input, and its input nap
// lasts a second, so that an idle page wakes once a second, not fifty times.
#ifdef __EMSCRIPTEN__
#include "hosts/web/web.h"
#else
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <climits>
#include <ctime>

#include "pc/internal.h"

namespace {

constexpr int EMPTY_POLLS_BEFORE_NAP = 4;
#ifdef __EMSCRIPTEN__
// The page's turn costs a round of its event loop: an idle page naps longer.
constexpr uint32_t NAP_US = 20'000;
constexpr uint32_t UNWATCHED_NAP_US = 1'000'000;
#else
constexpr uint32_t NAP_US = 5'000;
#endif
constexpr uint64_t RETRACE_PERIOD_US = 1'000'000 / 70;

uint32_t g_seen_generation = 0;
int g_empty_polls = 0;
bool g_clock_watched = false;

#ifndef __EMSCRIPTEN__
// The counter's address as the futex word; std::atomic<uint32_t> is a plain
// 4-byte word, which static_assert keeps true.
uint32_t* futex_word(PcState& pc)
{
    static_assert(sizeof(pc.input_generation) == sizeof(uint32_t));
    return reinterpret_cast<uint32_t*>(&pc.input_generation);
}
#endif

}  // namespace

uint32_t input_seen(PcState& pc)
{
    return pc.input_generation.load(std::memory_order_acquire);
}

void wait_for_input(PcState& pc, uint32_t seen, uint64_t us)
{
    if (us == 0) return;
#ifdef __EMSCRIPTEN__
    if (input_seen(pc) == seen) web_nap(static_cast<uint32_t>((us + 999) / 1000));
#else
    timespec timeout{static_cast<time_t>(us / 1'000'000u), static_cast<long>(us % 1'000'000u) * 1000L};
    // Not FUTEX_PRIVATE: the host that wakes us is another process.
    syscall(SYS_futex, futex_word(pc), FUTEX_WAIT, seen, &timeout, nullptr, 0);
#endif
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
#ifdef __EMSCRIPTEN__
    const uint32_t nap = g_clock_watched ? NAP_US : UNWATCHED_NAP_US;
#else
    const uint32_t nap = NAP_US;
#endif
    g_clock_watched = false;
    wait_for_input(pc, generation, nap);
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
#ifdef __EMSCRIPTEN__
    web_wake();
#else
    syscall(SYS_futex, futex_word(pc), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
#endif
}

void idle_forget()
{
    g_seen_generation = 0;
    g_empty_polls = 0;
    g_clock_watched = false;
}
