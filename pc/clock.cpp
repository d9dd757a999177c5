// The PC's clocks: the BIOS time of day (timer ticks since midnight, 1193180 /
// 65536 = about 18.2 a second), a millisecond clock for the programs' own
// waits, and the virtual clock of tests, which advances by a fixed step on
// every read so that time-dependent behaviour can be tested without sleeping.
#include <ctime>

#include "pc/internal.h"

namespace {

uint64_t monotonic_us()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// Timer ticks in `us` microseconds: 1193180 / 65536 ticks a second.
uint32_t ticks_in_us(uint64_t us)
{
    return static_cast<uint32_t>(us * 1193180u / 65536u / 1'000'000u);
}

}  // namespace

bool clock_is_virtual(const PcState& pc)
{
    return pc.config.virtual_clock_step_us != 0;
}

uint64_t clock_now_us(PcState& pc)
{
    if (clock_is_virtual(pc)) {
        uint64_t step = pc.config.virtual_clock_step_us;
        return pc.virtual_us.fetch_add(step) + step;
    }
    return monotonic_us() - pc.start_us;
}

uint32_t pc_ticks_since_midnight()
{
    PcState& pc = pc_running();
    note_clock_watched();
    if (clock_is_virtual(pc)) return ticks_in_us(clock_now_us(pc));
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    uint64_t us = (static_cast<uint64_t>(local.tm_hour) * 3600u + static_cast<uint64_t>(local.tm_min) * 60u
                   + static_cast<uint64_t>(local.tm_sec))
                      * 1'000'000u
                  + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
    return ticks_in_us(us);
}

uint64_t pc_clock_ms()
{
    note_clock_watched();
    return clock_now_us(pc_running()) / 1000u;
}

void pc_delay_or_input_ms(uint32_t ms)
{
    PcState& pc = pc_running();
    if (clock_is_virtual(pc)) {
        // In steps of a millisecond, so that input from another thread of a
        // test ends the pause as the host's input would.
        pc.virtual_us.fetch_add(ms < 1 ? 0u : 1000u);
        return;
    }
    publish_video(pc);
    wait_for_input(pc, input_seen(pc), static_cast<uint64_t>(ms) * 1000u);
    exit_if_quit(pc);
}

void pc_delay_ms(uint32_t ms)
{
    PcState& pc = pc_running();
    if (clock_is_virtual(pc)) {
        pc.virtual_us.fetch_add(static_cast<uint64_t>(ms) * 1000u);
        return;
    }
    // A pause is a wait: what the program drew is shown now. It sleeps to
    // its end in one go; the run's quit wakes it (as input does, after which
    // it sleeps on).
    publish_video(pc);
    uint64_t end = clock_now_us(pc) + static_cast<uint64_t>(ms) * 1000u;
    for (;;) {
        uint32_t seen = input_seen(pc);
        exit_if_quit(pc);
        uint64_t now = clock_now_us(pc);
        if (now >= end) return;
        wait_for_input(pc, seen, end - now);
    }
}
