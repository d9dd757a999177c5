// The keyboard, as the programs see it:
//   port 60h  the last byte the keyboard sent: a make code 01h-7Fh while the
//             key is held, the break code (make | 80h) after it was let go.
//             A key let go before any read saw its make code is seen held
//             by the next read once: the programs poll the port, and a
//             busy machine must not lose a short key press between polls.
//             Reading consumes nothing else.
//   BIOS type-ahead buffer in the BIOS data area: a ring of 16 words at
//   0040h:001Eh-003Dh, head word at 001Ah (next key to take), tail word at
//   001Ch (where the next key goes), each an offset from 0040h:0000h; empty
//   when head = tail, full when one more key would make them equal. A word
//   holds the character in its low byte and the scan code in its high byte.
//   The keyboard interrupt (host_key) stores a keystroke for each make code
//   of a key that types something; while interrupts are disabled it waits.
// Interrupt 16h: AH=00h (or 10h) waits for a keystroke and takes it, AH=01h
// (or 11h) looks at the next one without taking it, zero flag set when none.
#include "pc/host.h"
#include "pc/internal.h"

namespace {

constexpr uint16_t RING_START = 0x1E;
constexpr uint16_t RING_END = 0x3E;

// Characters of the US key positions for the keys that type one unshifted,
// used when the host gives a make code without a character.
constexpr char UNSHIFTED[0x3A] = {
    0,    0x1B, '1', '2',  '3', '4', '5', '6', '7',  '8', '9', '0', '-', '=', 0x08, 0x09, 'q', 'w', 'e', 'r',
    't',  'y',  'u', 'i',  'o', 'p', '[', ']', 0x0D, 0,   'a', 's', 'd', 'f', 'g',  'h',  'j', 'k', 'l', ';',
    '\'', '`',  0,   '\\', 'z', 'x', 'c', 'v', 'b',  'n', 'm', ',', '.', '/', 0,    '*',  0,   ' ',
};

// The make codes (set 1) of the keys that change the keyboard's state.
constexpr uint8_t MAKE_CTRL = 0x1D;
constexpr uint8_t MAKE_LEFT_SHIFT = 0x2A;
constexpr uint8_t MAKE_RIGHT_SHIFT = 0x36;
constexpr uint8_t MAKE_ALT = 0x38;
constexpr uint8_t MAKE_CAPS_LOCK = 0x3A;
constexpr uint8_t MAKE_NUM_LOCK = 0x45;
constexpr uint8_t MAKE_SCROLL_LOCK = 0x46;

// Shift, Ctrl, Alt and the lock keys change the keyboard's state but store
// no keystroke.
bool is_shift_or_lock(uint8_t scancode)
{
    switch (scancode) {
        case MAKE_CTRL:
        case MAKE_LEFT_SHIFT:
        case MAKE_RIGHT_SHIFT:
        case MAKE_ALT:
        case MAKE_CAPS_LOCK:
        case MAKE_NUM_LOCK:
        case MAKE_SCROLL_LOCK:
            return true;
        default:
            return false;
    }
}

uint16_t bda_word(const PcState& pc, uint16_t off)
{
    return static_cast<uint16_t>(pc.bios_data_area[off] | (pc.bios_data_area[off + 1] << 8));
}

void set_bda_word(PcState& pc, uint16_t off, uint16_t value)
{
    pc.bios_data_area[off] = static_cast<uint8_t>(value);
    pc.bios_data_area[off + 1] = static_cast<uint8_t>(value >> 8);
}

// A head or tail word that a program left outside the ring is taken as the
// ring's start, so the BIOS never reads or writes beyond it.
uint16_t ring_position(const PcState& pc, uint16_t word_offset)
{
    uint16_t p = bda_word(pc, word_offset);
    return p >= RING_START && p < RING_END && (p & 1) == 0 ? p : RING_START;
}

uint16_t next_position(uint16_t p)
{
    return p + 2 >= RING_END ? RING_START : static_cast<uint16_t>(p + 2);
}

// Stores one keystroke at the tail; a key that finds the ring full is lost,
// as the BIOS dropped it (with a beep).
void store_keystroke(PcState& pc, uint16_t keystroke)
{
    uint16_t tail = ring_position(pc, 0x1C);
    uint16_t next = next_position(tail);
    if (next == ring_position(pc, 0x1A)) return;
    set_bda_word(pc, tail, keystroke);
    set_bda_word(pc, 0x1C, next);
}

// The next keystroke, taken from the ring when `take`; false when none.
bool next_keystroke(PcState& pc, bool take, uint16_t* keystroke)
{
    IrqSection irq(pc);
    uint16_t head = ring_position(pc, 0x1A);
    if (head == ring_position(pc, 0x1C)) return false;
    *keystroke = bda_word(pc, head);
    if (take) {
        set_bda_word(pc, 0x1A, next_position(head));
        // A key taken from the buffer (by interrupt 16h, or the console in the
        // window answering a question) has been seen: the next program's
        // first read of port 60h must not take it for a new press.
        uint8_t make = static_cast<uint8_t>(*keystroke >> 8);
        pc.port60_unread_make.compare_exchange_strong(make, 0, std::memory_order_acq_rel);
    }
    return true;
}

// Sleeps until the host's next input (or the run's quit) wakes it.
void wait_for_key(PcState& pc, Regs& r)
{
    publish_video(pc);
    uint16_t keystroke = 0;
    for (;;) {
        uint32_t seen = input_seen(pc);
        if (next_keystroke(pc, true, &keystroke)) break;
        exit_if_quit(pc);
        wait_for_input(pc, seen, 1'000'000);
    }
    r.ax = keystroke;
}

void peek_key(PcState& pc, Regs& r)
{
    uint16_t keystroke = 0;
    r.zf = !next_keystroke(pc, false, &keystroke);
    if (!r.zf)
        r.ax = keystroke;
    else
        idle_after_keystroke_check(pc);
}

}  // namespace

uint8_t keyboard_inb(PcState& pc)
{
    idle_after_input_poll(pc);
    const uint8_t unread = pc.port60_unread_make.exchange(0, std::memory_order_acq_rel);
    return unread != 0 ? unread : pc.port60.load(std::memory_order_acquire);
}

void pc_int16(Regs& r)
{
    PcState& pc = pc_running();
    log_call(pc, 0x16, r);
    switch (r.ax >> 8) {
        case 0x00:
        case 0x10:
            wait_for_key(pc, r);
            break;
        case 0x01:
        case 0x11:
            peek_key(pc, r);
            break;
        default:
            break;
    }
}

void host_key(PcState* pc, uint8_t scancode, bool down, uint8_t character)
{
    if (pc == nullptr || !irq_lock_for_host(*pc)) return;
    uint8_t make = scancode & 0x7F;
    pc->port60.store(down ? make : static_cast<uint8_t>(make | 0x80), std::memory_order_release);
    if (down) pc->port60_unread_make.store(make, std::memory_order_release);
    if (down && make != 0 && !is_shift_or_lock(make)) {
        if (character == 0 && make < sizeof UNSHIFTED) character = static_cast<uint8_t>(UNSHIFTED[make]);
        store_keystroke(*pc, static_cast<uint16_t>((make << 8) | character));
    }
    announce_input(*pc);
    irq_unlock(*pc);
}
