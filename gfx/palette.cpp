// The VGA DAC: entries, whole palettes and the retrace-paced fades.
#include "gfx/palette.h"

#include "pc/pc.h"

// Programs the VGA DAC through its ports. An index write selects an entry, and three data bytes
// complete it and move the DAC on to the next, so the fades set the index once and then stream.
// Each fade step waits for a new retrace, which sets the pace.
Palette palette_buffer;

namespace {

constexpr uint16_t DAC_READ_INDEX = 0x3C7;
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t DAC_DATA = 0x3C9;
constexpr uint16_t INPUT_STATUS = 0x3DA;
constexpr uint8_t IN_RETRACE = 0x08;

// One fade step: every component lowered by `n`, none below 0. The index is
// not written: after 768 values the DAC is back at entry 0 by itself.
void write_faded(const Palette palette, int n)
{
    for (int i = 0; i < 768; ++i) {
        // With components of 0 to 63 the sign survives the casts: 10 - 20 gives 246, read as -10,
        // and 0 goes out.
        const int8_t value = static_cast<int8_t>(static_cast<uint8_t>(palette[i] - n));
        pc_outb(DAC_DATA, value < 0 ? 0 : static_cast<uint8_t>(value));
    }
}

}  // namespace

void set_dac_entry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue)
{
    pc_outb(DAC_WRITE_INDEX, static_cast<uint8_t>(index));
    pc_outb(DAC_DATA, static_cast<uint8_t>(red));
    pc_outb(DAC_DATA, static_cast<uint8_t>(green));
    pc_outb(DAC_DATA, static_cast<uint8_t>(blue));
}

void set_palette_entry(const Palette palette, uint16_t index)
{
    // Index 257 means entry 1 here and, through the byte cast, in the DAC too.
    const uint8_t* entry = palette + 3 * (index & 0xFF);
    set_dac_entry(index, entry[0], entry[1], entry[2]);
}

void set_palette(const Palette palette)
{
    for (uint16_t i = 0; i < 256; ++i) {
        set_palette_entry(palette, i);
    }
}

void black_palette()
{
    for (uint16_t i = 0; i < 256; ++i) {
        set_dac_entry(i, 0, 0, 0);
    }
}

void read_palette(Palette palette)
{
    pc_outb(DAC_READ_INDEX, 0);
    for (int i = 0; i < 768; ++i) {
        palette[i] = pc_inb(DAC_DATA);
    }
}

void wait_retrace()
{
    // A retrace already under way is waited out first, or several fade steps could fall into one.
    while (pc_inb(INPUT_STATUS) & IN_RETRACE) {
    }
    while (!(pc_inb(INPUT_STATUS) & IN_RETRACE)) {
    }
}

void fade_in(const Palette palette)
{
    pc_outb(DAC_WRITE_INDEX, 0);
    // At 63 every component is 0, so the fade starts from black.
    for (int n = 63; n >= 0; --n) {
        wait_retrace();
        write_faded(palette, n);
    }
}

void fade_out(const Palette palette)
{
    pc_outb(DAC_WRITE_INDEX, 0);
    for (int n = 0; n <= 63; ++n) {
        wait_retrace();
        write_faded(palette, n);
    }
}
