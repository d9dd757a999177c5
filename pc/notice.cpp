#include "pc/notice.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "pc/internal.h"

namespace {

std::mutex g_waiting_lock;
std::vector<std::string> g_waiting;

}  // namespace

void put_notice_in_record(PcState& pc, const std::string& text)
{
    // Claimed first, so that two programs saying something at once take two
    // slots; a reader that finds the slot not yet written looks again when
    // the wake below comes.
    const uint32_t number = pc.notice_count.fetch_add(1);
    PcNotice& slot = pc.notices[number % PC_NOTICES];
    slot.sequence.fetch_add(1);
    slot.number = number;
    std::snprintf(slot.text, sizeof slot.text, "%s", text.c_str());
    slot.sequence.fetch_add(1);
    wake_host(pc);  // the window shows it now, not with its next picture
}

void show_notice(const std::string& text)
{
    std::fprintf(stderr, "vemi: %s\n", text.c_str());
    std::fflush(stderr);
    if (PcState* pc = pc_state()) {
        put_notice_in_record(*pc, text);
        return;
    }
    std::lock_guard<std::mutex> guard(g_waiting_lock);
    if (g_waiting.size() < PC_NOTICES) g_waiting.push_back(text);
}

void flush_waiting_notices()
{
    PcState* pc = pc_state();
    if (pc == nullptr) return;
    std::lock_guard<std::mutex> guard(g_waiting_lock);
    for (const std::string& text : g_waiting) put_notice_in_record(*pc, text);
    g_waiting.clear();
}

std::vector<std::string> new_notices(const PcState& pc, uint32_t* seen)
{
    std::vector<std::string> found;
    const uint32_t count = pc.notice_count.load();
    uint32_t next = count - *seen > static_cast<uint32_t>(PC_NOTICES) ? count - PC_NOTICES : *seen;
    for (; next != count; ++next) {
        const PcNotice& slot = pc.notices[next % PC_NOTICES];
        const uint32_t before = slot.sequence.load();
        if (before % 2 != 0) break;
        char text[PC_NOTICE_TEXT];
        std::memcpy(text, slot.text, sizeof text);
        text[sizeof text - 1] = '\0';
        if (slot.sequence.load() != before || slot.number != next) break;
        found.emplace_back(text);
    }
    *seen = next;
    return found;
}
