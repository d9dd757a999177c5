// How the machine waits and wakes, the one place where that differs between
// the desktop and the page. On the desktop a wait sleeps on a counter of the
// shared record as a futex word, which another process of the run (the
// host, a program) wakes (wait_futex.cpp). In the page a wait is the
// browser's turn, which the page's input ends at once (hosts/web/nap.cpp).
#pragma once

#include <atomic>
#include <cstdint>

// Sleeps until `counter` no longer holds `seen`, a wake, or `us` microseconds
// have passed; WAIT_WITHOUT_END waits without a deadline. It may return
// early, so a caller looks again.
constexpr uint64_t WAIT_WITHOUT_END = UINT64_MAX;
// The counter is passed in a record of ours, not as the library's type: the
// page leaves functions whose names hold library types out of Asyncify's
// instrumentation (hosts/web/CMakeLists.txt), and this one naps.
struct WaitWord {
    const std::atomic<uint32_t>* counter;
};
void wait_for_change(WaitWord word, uint32_t seen, uint64_t us);

// Wakes every wait on `counter` (after the caller moved it).
void wake_waiters(std::atomic<uint32_t>& counter);

// How long an input poll that keeps finding nothing naps at the most: a
// program may be watching a clock it does not tell the PC about.
// `clock_watched`: the program read a clock of the PC (the time of day, its
// milliseconds, the retrace) since its last nap, so it may be waiting for a
// time; the page naps long only when it did not.
uint32_t idle_nap_us(bool clock_watched);

// A file a program wrote whole (the page keeps vemi8.cfg in the browser's
// storage; the desktop's files are kept already).
void file_written(const char* name);
