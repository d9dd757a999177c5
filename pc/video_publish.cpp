// When the host sees a change of the picture. A program's writes into video
// memory, the DAC or the text screen are plain stores that only note "changed"
// in this process; the change is published (video_generation moves, and a
// host sleeping on that word wakes) when the program next waits: it reads the
// retrace status, polls the keyboard or the mouse and finds nothing new,
// sleeps, reads the console, starts a program or ends. A program draws a
// whole page before it waits, so the host shows whole pages (the pointer
// too at its new place), never one half drawn, and drawing costs about
// what a store costs: no atomic operation and no shared cache line per byte.
#include <atomic>

#include "pc/host.h"
#include "pc/internal.h"
#include "pc/wait.h"

namespace {

// Written by the program's thread only; atomic so that a second thread of
// the program (a test's) is no data race, relaxed so it is a plain store.
std::atomic<bool> g_unpublished{false};
uint64_t g_published_us = 0;  // when this process last published, on the PC's clock

}  // namespace

void video_changed()
{
    g_unpublished.store(true, std::memory_order_relaxed);
}

void publish_video(PcState& pc)
{
    if (!g_unpublished.load(std::memory_order_relaxed)) return;
    g_unpublished.store(false, std::memory_order_relaxed);
    g_published_us = clock_now_us(pc);
    wake_host(pc);
}

void publish_video_older_than(PcState& pc, uint64_t us)
{
    if (!g_unpublished.load(std::memory_order_relaxed)) return;
    if (clock_now_us(pc) - g_published_us < us) return;
    publish_video(pc);
}

void publish_video_now(PcState& pc)
{
    g_unpublished.store(false, std::memory_order_relaxed);
    g_published_us = clock_now_us(pc);
    wake_host(pc);
}

void wake_host(PcState& pc)
{
    pc.video_generation.fetch_add(1, std::memory_order_release);
    // A host of another process asleep on it wakes (the page looks at the
    // counter at its next frame).
    wake_waiters(pc.video_generation);
}

uint32_t host_wait_for_picture(PcState* pc_pointer, uint32_t seen, int timeout_ms)
{
    PcState& pc = *pc_pointer;
    uint32_t now = pc.video_generation.load(std::memory_order_acquire);
    if (now != seen) return now;
    wait_for_change(pc.video_generation, seen,
                    timeout_ms < 0 ? WAIT_WITHOUT_END : static_cast<uint64_t>(timeout_ms) * 1000u);
    return pc.video_generation.load(std::memory_order_acquire);
}

void video_publish_forget()
{
    g_unpublished.store(false, std::memory_order_relaxed);
    g_published_us = 0;
}
