// The printer notice in the record: a sequence lock, for its writers (the
// print chain's threads, a child process of the spooler) and its reader (the
// window, in another process) share no lock. The generation is odd while the
// text is being written and even once it is whole; a reader copies the text
// and takes it only if the generation was even and unchanged over the copy.
#include <atomic>
#include <cstring>

#include "pc/print_seam.h"

void write_printer_notice(PcState& pc, const char* text)
{
    constexpr char PREFIX[] = "vemi: ";
    if (std::strncmp(text, PREFIX, sizeof PREFIX - 1) == 0) text += sizeof PREFIX - 1;
    pc.printer_notice_generation.fetch_add(1);
    std::size_t length = 0;
    while (length + 1 < sizeof pc.printer_notice && text[length] != '\0') {
        pc.printer_notice[length] = text[length];
        ++length;
    }
    pc.printer_notice[length] = '\0';
    pc.printer_notice_generation.fetch_add(1);
}

bool read_printer_notice(const PcState& pc, uint32_t& seen, char (&text)[sizeof PcState::printer_notice])
{
    const uint32_t before = pc.printer_notice_generation.load(std::memory_order_acquire);
    if (before == seen || before % 2 != 0) return false;
    std::memcpy(text, pc.printer_notice, sizeof text);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (pc.printer_notice_generation.load(std::memory_order_relaxed) != before) return false;
    text[sizeof text - 1] = '\0';
    seen = before;
    return true;
}
