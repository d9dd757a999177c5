// Polling costs nothing: the programs poll the keyboard port and the mouse in
// tight loops, as they did on DOS. When such polls keep finding no new input,
// the program naps on the input counter of the shared record (a futex, which
// works across the processes of a run): the host's next key or mouse event
// wakes it at once, and without one it looks again after 5 ms. So an idle
// loop takes next to no CPU. For a short while after each input the program
// does not nap: a key's release or the next mouse move follows soon, and a
// process woken from sleep can take milliseconds to run again on a busy or
// virtual machine. Not with the virtual clock, where nobody sleeps.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>

#include "pc/internal.h"

namespace {

constexpr int EMPTY_POLLS_BEFORE_NAP = 4;
constexpr long NAP_NS = 5'000'000;
constexpr auto AWAKE_AFTER_INPUT = std::chrono::milliseconds(250);

uint32_t g_seen_generation = 0;
int g_empty_polls = 0;
std::chrono::steady_clock::time_point g_last_input{};

// The counter's address as the futex word; std::atomic<uint32_t> is a plain
// 4-byte word, which static_assert keeps true.
uint32_t* futex_word(PcState& pc) {
    static_assert(sizeof(pc.input_generation) == sizeof(uint32_t));
    return reinterpret_cast<uint32_t*>(&pc.input_generation);
}

void nap_until_input(PcState& pc, uint32_t seen) {
    timespec timeout{0, NAP_NS};
    // Not FUTEX_PRIVATE: the host that wakes us is another process.
    syscall(SYS_futex, futex_word(pc), FUTEX_WAIT, seen, &timeout, nullptr, 0);
}

}  // namespace

void idle_after_input_poll(PcState& pc) {
    uint32_t generation = pc.input_generation.load(std::memory_order_acquire);
    if (generation != g_seen_generation) {
        g_seen_generation = generation;
        g_empty_polls = 0;
        g_last_input = std::chrono::steady_clock::now();
        return;
    }
    if (clock_is_virtual(pc)) return;
    if (++g_empty_polls < EMPTY_POLLS_BEFORE_NAP) return;
    if (std::chrono::steady_clock::now() - g_last_input < AWAKE_AFTER_INPUT) return;
    nap_until_input(pc, generation);
}

void announce_input(PcState& pc) {
    pc.input_generation.fetch_add(1, std::memory_order_release);
    syscall(SYS_futex, futex_word(pc), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void idle_forget() {
    g_seen_generation = 0;
    g_empty_polls = 0;
    g_last_input = {};
}
