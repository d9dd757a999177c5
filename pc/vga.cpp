// VGA registers the programs touch:
//   3C7h  write: DAC read index (the next reads of 3C9h start at this entry)
//   3C8h  write: DAC write index; read: the write index
//   3C9h  DAC data: red, green, blue of the current entry, one after the
//         other; after the third component the index moves to the next entry
//         by itself, 255 wrapping to 0. Components are 6 bits: the top two
//         bits of a written byte are ignored and read back as 0.
//   3DAh  input status 1: bit 3 set during the vertical retrace (bit 0 too,
//         the display being blanked). The retrace follows a 70 Hz clock and
//         lasts about 1 ms of each 14.29 ms frame. A program that saw the
//         display and reads the display again in a later frame woke after
//         that frame's retrace had come and gone: it reads the retrace once
//         then, so a wait for the edge gets every frame's edge however late
//         the machine wakes it (a fade keeps one step a frame).
#include "pc/internal.h"

namespace {

constexpr uint64_t FRAMES_PER_SECOND = 70;
constexpr uint64_t RETRACE_US = 1000;
constexpr uint64_t CYCLE = 1'000'000;  // one frame in units of 1/70 us

constexpr uint8_t STATUS_DISPLAY = 0x00;
constexpr uint8_t STATUS_RETRACE = 0x09;
constexpr uint8_t STATUS_NONE_READ = 0xFF;

// The last value this process read from 3DAh, to notice a read that repeats
// it, and the frame whose retrace it saw last (or the frame of its first read).
uint8_t g_last_status = STATUS_NONE_READ;
uint64_t g_retrace_frame = 0;

uint64_t frame_number(uint64_t us)
{
    return us * FRAMES_PER_SECOND / 1'000'000u;
}

// Where `us` lies in its frame, in units of 1/70 microsecond.
uint64_t frame_phase(uint64_t us)
{
    return (us * FRAMES_PER_SECOND) % CYCLE;
}

bool in_retrace(uint64_t us)
{
    return frame_phase(us) < RETRACE_US * FRAMES_PER_SECOND;
}

uint64_t us_to_next_edge(uint64_t us)
{
    uint64_t phase = frame_phase(us);
    uint64_t edge = phase < RETRACE_US * FRAMES_PER_SECOND ? RETRACE_US * FRAMES_PER_SECOND : CYCLE;
    return (edge - phase + FRAMES_PER_SECOND - 1) / FRAMES_PER_SECOND;
}

uint8_t status_at(uint64_t us)
{
    return in_retrace(us) ? STATUS_RETRACE : STATUS_DISPLAY;
}

// What a read at `us` shows this process: the retrace of a frame it slept through, once.
uint8_t status_seen_at(uint64_t us)
{
    const uint8_t value = status_at(us);
    if (value == STATUS_DISPLAY && g_last_status == STATUS_DISPLAY && frame_number(us) > g_retrace_frame)
        return STATUS_RETRACE;
    return value;
}

void set_write_index(PcState& pc, uint8_t value)
{
    pc.dac_write_index = value;
    pc.dac_write_step = 0;
}

void set_read_index(PcState& pc, uint8_t value)
{
    pc.dac_read_index = value;
    pc.dac_read_step = 0;
}

void write_dac_data(PcState& pc, uint8_t value)
{
    video_changed(pc);
    pc.dac[pc.dac_write_index][pc.dac_write_step] = value & 0x3F;
    if (++pc.dac_write_step == 3) {
        pc.dac_write_step = 0;
        ++pc.dac_write_index;  // 255 wraps to 0
    }
}

uint8_t read_dac_data(PcState& pc)
{
    uint8_t value = pc.dac[pc.dac_read_index][pc.dac_read_step];
    if (++pc.dac_read_step == 3) {
        pc.dac_read_step = 0;
        ++pc.dac_read_index;
    }
    return value;
}

// Reading the retrace status is a wait: what the program drew is published.
// A read that would repeat the previous one sleeps until the next edge (or
// input, which a program that also polls the keyboard must see at once), so
// a retrace wait does not spin.
uint8_t read_input_status(PcState& pc)
{
    publish_video(pc);
    note_clock_watched();
    uint32_t seen = input_seen(pc);
    uint64_t now = clock_now_us(pc);
    uint8_t value = status_seen_at(now);
    if (value == g_last_status && !clock_is_virtual(pc)) {
        wait_for_input(pc, seen, us_to_next_edge(now));
        now = clock_now_us(pc);
        value = status_seen_at(now);
    }
    if (value == STATUS_RETRACE || g_last_status == STATUS_NONE_READ) g_retrace_frame = frame_number(now);
    g_last_status = value;
    return value;
}

}  // namespace

void vga_forget()
{
    g_last_status = STATUS_NONE_READ;
    g_retrace_frame = 0;
}

uint8_t vga_inb(PcState& pc, uint16_t port)
{
    switch (port) {
        case 0x3C8:
            return pc.dac_write_index;
        case 0x3C9:
            return read_dac_data(pc);
        case 0x3DA:
            return read_input_status(pc);
        default:
            return 0xFF;
    }
}

void vga_outb(PcState& pc, uint16_t port, uint8_t value)
{
    switch (port) {
        case 0x3C7:
            set_read_index(pc, value);
            break;
        case 0x3C8:
            set_write_index(pc, value);
            break;
        case 0x3C9:
            write_dac_data(pc, value);
            break;
        default:
            break;
    }
}
