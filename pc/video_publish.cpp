// When the host sees a change of the picture. A program's writes into video
// memory, the DAC or the text screen are plain stores that only note "changed"
// in this process; the change is published (video_generation moves, and a
// host sleeping on that word wakes) when the program next waits: it reads the
// retrace status, polls the keyboard or the mouse and finds nothing new,
// sleeps, reads the console, starts a program or ends. A program draws a
// whole page before it waits, so what it publishes is a whole page (the
// pointer too at its new place), and drawing costs about what a store costs:
// no atomic operation and no shared cache line per byte.
//
// A page published is whole, but the program may start on the next one while
// the host is still copying it out of the record. The picture's bracket keeps
// the two apart: the first change after a publication makes
// `drawing_sequence` odd (publication makes it even again) and, when the
// host is copying just then, waits until the host is done, which takes a
// fraction of a millisecond. The host copies only while the sequence is even
// and keeps the copy only if the sequence did not move meanwhile, so a frame
// on screen is always one published picture, never two mixed. Both sides
// store their mark and then load the other's with sequential consistency, so
// at least one of them sees the other.
#include <atomic>

#include "pc/host.h"
#include "pc/internal.h"
#include "pc/wait.h"

namespace {

// Written by the program's thread only; atomic so that a second thread of
// the program (a test's) is no data race, relaxed so it is a plain store.
std::atomic<bool> g_unpublished{false};
std::atomic<bool> g_drawn_since_poll{false};  // taken by each input poll
uint64_t g_published_us = 0;                  // when this process last published, on the PC's clock

// A host that stops in the middle of a copy (a debugger, SIGSTOP) holds a
// program up for this long at the most; the host then drops its copy.
constexpr int HOST_COPY_WAIT_MS = 100;
constexpr uint16_t TEXT_MODE = 0x03;  // the one mode that shows the text screen

// The first change after a publication: the bracket opens, and a copy the
// host is making of the published picture is let finish first.
void begin_drawing(PcState& pc)
{
    const uint32_t sequence = pc.drawing_sequence.load(std::memory_order_relaxed);
    if ((sequence & 1u) == 0)
        pc.drawing_sequence.store(sequence + 1, std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int waited = 0; pc.host_copying.load(std::memory_order_seq_cst) != 0 && waited < HOST_COPY_WAIT_MS; ++waited) {
        wait_for_change({&pc.host_copying}, 1u, 1000);
    }
}

// The bracket closes: what the program drew is one whole picture now.
void end_drawing(PcState& pc)
{
    const uint32_t sequence = pc.drawing_sequence.load(std::memory_order_relaxed);
    if ((sequence & 1u) != 0) pc.drawing_sequence.store(sequence + 1, std::memory_order_release);
}

}  // namespace

void video_changed(PcState& pc)
{
    g_drawn_since_poll.store(true, std::memory_order_relaxed);
    if (g_unpublished.load(std::memory_order_relaxed)) return;
    begin_drawing(pc);
    g_unpublished.store(true, std::memory_order_relaxed);
}

bool video_drawn_since_last_poll()
{
    return g_drawn_since_poll.exchange(false, std::memory_order_relaxed);
}

bool text_screen_shown(const PcState& pc)
{
    return pc.video_mode.load(std::memory_order_relaxed) == TEXT_MODE;
}

// A bracket left open by another process (a program that ended in the
// middle of a drawing) is closed by the next publication of any program.
void publish_video(PcState& pc)
{
    if (!g_unpublished.load(std::memory_order_relaxed)
        && (pc.drawing_sequence.load(std::memory_order_relaxed) & 1u) == 0)
        return;
    g_unpublished.store(false, std::memory_order_relaxed);
    g_published_us = clock_now_us(pc);
    end_drawing(pc);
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
    end_drawing(pc);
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
    wait_for_change({&pc.video_generation}, seen,
                    timeout_ms < 0 ? WAIT_WITHOUT_END : static_cast<uint64_t>(timeout_ms) * 1000u);
    return pc.video_generation.load(std::memory_order_acquire);
}

bool host_begin_picture_copy(PcState* pc_pointer, uint32_t* sequence)
{
    PcState& pc = *pc_pointer;
    pc.host_copying.store(1, std::memory_order_seq_cst);
    *sequence = pc.drawing_sequence.load(std::memory_order_seq_cst);
    if ((*sequence & 1u) == 0) return true;
    host_end_picture_copy(pc_pointer, *sequence);
    return false;
}

bool host_end_picture_copy(PcState* pc_pointer, uint32_t sequence)
{
    PcState& pc = *pc_pointer;
    std::atomic_thread_fence(std::memory_order_acquire);
    const bool whole = pc.drawing_sequence.load(std::memory_order_relaxed) == sequence;
    pc.host_copying.store(0, std::memory_order_release);
    wake_waiters(pc.host_copying);
    return whole;
}

void video_publish_forget()
{
    g_unpublished.store(false, std::memory_order_relaxed);
    g_drawn_since_poll.store(false, std::memory_order_relaxed);
    g_published_us = 0;
}
