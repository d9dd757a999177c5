// Polling costs nothing: the programs poll the keyboard port and the mouse in
// tight loops, as they did on DOS. When such polls keep finding no new input,
// the PC naps half a millisecond per poll, so an idle loop takes next to no
// CPU and still sees a key within a millisecond. Not with the virtual clock,
// where nobody sleeps.
#include "pc/internal.h"

namespace {

constexpr int EMPTY_POLLS_BEFORE_NAP = 4;
constexpr uint32_t NAP_US = 500;

uint32_t g_seen_generation = 0;
int g_empty_polls = 0;

}  // namespace

void idle_after_input_poll(PcState& pc) {
    uint32_t generation = pc.input_generation.load(std::memory_order_acquire);
    if (generation != g_seen_generation) {
        g_seen_generation = generation;
        g_empty_polls = 0;
        return;
    }
    if (clock_is_virtual(pc)) return;
    if (++g_empty_polls >= EMPTY_POLLS_BEFORE_NAP) sleep_us(NAP_US);
}

void idle_forget() {
    g_seen_generation = 0;
    g_empty_polls = 0;
}
