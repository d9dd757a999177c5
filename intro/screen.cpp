// Drawing straight onto the PC's VGA. In mode 13h every pixel is one byte of
// the A000h window at y * 320 + x. In mode 10h the PC keeps one colour number
// a pixel at y * 640 + x, but the window shows only the first 64 KB of it, so
// pixels further down go through the video BIOS (interrupt 10h AH=0Ch/0Dh).
#include "intro/screen.h"

#include "intro/intro_exit.h"
#include "intro/intro_screen.h"
#include "intro/numeric.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t VIDEO_SEGMENT = 0xA000;
constexpr long WINDOW_SIZE = 0x10000;
// Coordinates are held to the 16-bit range of the screen's arithmetic, so a
// wild coordinate costs a bounded line and never a hang.
constexpr int COORD_MIN = -32768;
constexpr int COORD_MAX = 32767;

int coordinate(double value)
{
    int c = nearest(value);
    if (c < COORD_MIN) return COORD_MIN;
    if (c > COORD_MAX) return COORD_MAX;
    return c;
}

int on_screen(int x, int y)
{
    return x >= 0 && y >= 0 && x < intro_screen.width && y < intro_screen.height;
}

// The colour as the mode stores it: the low byte in 13h, four planes in 10h.
uint8_t stored_colour(int colour)
{
    if (intro_screen.mode == mode_640x350) return static_cast<uint8_t>(colour & 0x0F);
    return static_cast<uint8_t>(colour & 0xFF);
}

void put_pixel(int x, int y, uint8_t value)
{
    long offset = static_cast<long>(y) * intro_screen.width + x;
    if (offset < WINDOW_SIZE) {
        pc_pokeb(VIDEO_SEGMENT, static_cast<uint16_t>(offset), value);
        return;
    }
    Regs r;
    r.ax = static_cast<uint16_t>(0x0C00 | value);
    r.bx = 0;
    r.cx = static_cast<uint16_t>(x);
    r.dx = static_cast<uint16_t>(y);
    pc_int10(r);
}

// `count` pixels of line y from x, which the caller keeps on the screen:
// the part inside the window as one block, the rest pixel by pixel through
// the video BIOS. `pixels` gives each pixel's value, or, when null, all are `fill`.
void put_span(int x, int y, const uint8_t* pixels, uint8_t fill, int count)
{
    long offset = static_cast<long>(y) * intro_screen.width + x;
    int in_window = 0;
    if (offset < WINDOW_SIZE) in_window = WINDOW_SIZE - offset < count ? static_cast<int>(WINDOW_SIZE - offset) : count;
    if (in_window > 0) {
        if (pixels != nullptr)
            pc_poke_block(VIDEO_SEGMENT, static_cast<uint16_t>(offset), pixels, static_cast<std::size_t>(in_window));
        else
            pc_fill_block(VIDEO_SEGMENT, static_cast<uint16_t>(offset), fill, static_cast<std::size_t>(in_window));
    }
    for (int i = in_window; i < count; i++) put_pixel(x + i, y, pixels != nullptr ? pixels[i] : fill);
}

// The same for a row that may reach past the screen's edges: only the
// pixels on the screen are written.
void put_span_clipped(int x, int y, const uint8_t* pixels, int count)
{
    if (y < 0 || y >= intro_screen.height) return;
    int first = x < 0 ? -x : 0;
    int last = count;
    if (x + last > intro_screen.width) last = intro_screen.width - x;
    if (first >= last) return;
    put_span(x + first, y, pixels + first, 0, last - first);
}

uint8_t get_pixel(int x, int y)
{
    long offset = static_cast<long>(y) * intro_screen.width + x;
    if (offset < WINDOW_SIZE) return pc_peekb(VIDEO_SEGMENT, static_cast<uint16_t>(offset));
    Regs r;
    r.ax = 0x0D00;
    r.bx = 0;
    r.cx = static_cast<uint16_t>(x);
    r.dx = static_cast<uint16_t>(y);
    pc_int10(r);
    return static_cast<uint8_t>(r.ax & 0xFF);
}

void plot_clipped(int x, int y, uint8_t value)
{
    if (on_screen(x, y)) put_pixel(x, y, value);
}

int bios_mode()
{
    Regs r;
    r.ax = 0x0F00;
    pc_int10(r);
    return r.ax & 0x7F;
}

void fetch_rom_font()
{
    Regs r;
    r.ax = 0x1130;
    r.bx = 0x0300;
    pc_int10(r);
    intro_screen.font_segment = r.es;
    intro_screen.font_offset = r.bp;
}

// Corners may come in either order: the smaller one first.
void put_in_order(int& low, int& high)
{
    if (low > high) {
        int t = low;
        low = high;
        high = t;
    }
}

}  // namespace

int scr_try_set_mode(ScreenMode mode)
{
    Regs r;
    r.ax = static_cast<uint16_t>(mode);
    pc_int10(r);
    if ((r.ax & 0xFF) == 0xFF || bios_mode() != mode) return 0;
    intro_screen.mode = mode;
    intro_screen.width = mode == mode_640x350 ? 640 : 320;
    intro_screen.height = mode == mode_640x350 ? 350 : 200;
    intro_screen.cell_height = mode == mode_640x350 ? 14 : 8;
    intro_screen.text_row = 1;
    intro_screen.text_column = 1;
    fetch_rom_font();
    return 1;
}

void scr_set_mode(ScreenMode mode)
{
    if (!scr_try_set_mode(mode)) intro_fail_mode();
}

int scr_width()
{
    return intro_screen.width;
}
int scr_height()
{
    return intro_screen.height;
}

void scr_clear()
{
    for (int y = 0; y < intro_screen.height; y++) put_span(0, y, nullptr, 0, intro_screen.width);
}

void scr_set_dac(int index, int red, int green, int blue)
{
    pc_outb(0x3C8, static_cast<uint8_t>(index & 0xFF));
    pc_outb(0x3C9, static_cast<uint8_t>(red));
    pc_outb(0x3C9, static_cast<uint8_t>(green));
    pc_outb(0x3C9, static_cast<uint8_t>(blue));
}

void scr_plot(double x, double y, double colour)
{
    plot_clipped(coordinate(x), coordinate(y), stored_colour(nearest(colour)));
}

int scr_point(int x, int y)
{
    return on_screen(x, y) ? get_pixel(x, y) : 0;
}

void scr_line(double x1, double y1, double x2, double y2, double colour)
{
    uint8_t value = stored_colour(nearest(colour));
    int x = coordinate(x1), y = coordinate(y1);
    int xe = coordinate(x2), ye = coordinate(y2);
    int dx = xe > x ? xe - x : x - xe;
    int dy = ye > y ? ye - y : y - ye;
    int sx = x < xe ? 1 : -1;
    int sy = y < ye ? 1 : -1;
    int err = dx - dy;
    for (;;) {
        plot_clipped(x, y, value);
        if (x == xe && y == ye) break;
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

void scr_fill_box(double x1, double y1, double x2, double y2, double colour)
{
    uint8_t value = stored_colour(nearest(colour));
    int left = coordinate(x1), right = coordinate(x2);
    int top = coordinate(y1), bottom = coordinate(y2);
    put_in_order(left, right);
    put_in_order(top, bottom);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right >= intro_screen.width) right = intro_screen.width - 1;
    if (bottom >= intro_screen.height) bottom = intro_screen.height - 1;
    for (int y = top; y <= bottom && left <= right; y++) put_span(left, y, nullptr, value, right - left + 1);
}

// A rectangle wider or taller than the block's buffer keeps its top left
// part; pixels outside the screen are kept as 0 and never written back.
SavedBlock scr_save_block(double x1, double y1, double x2, double y2)
{
    SavedBlock block = {};
    int left = coordinate(x1), top = coordinate(y1);
    int right = coordinate(x2), bottom = coordinate(y2);
    put_in_order(left, right);
    put_in_order(top, bottom);
    block.width = right - left + 1 > SAVED_BLOCK_MAX_SIDE ? SAVED_BLOCK_MAX_SIDE : right - left + 1;
    block.height = bottom - top + 1 > SAVED_BLOCK_MAX_SIDE ? SAVED_BLOCK_MAX_SIDE : bottom - top + 1;
    for (int row = 0; row < block.height; row++)
        for (int col = 0; col < block.width; col++) {
            int x = left + col, y = top + row;
            block.pixels[row * block.width + col] = on_screen(x, y) ? get_pixel(x, y) : 0;
        }
    return block;
}

void scr_restore_block(double x, double y, const SavedBlock& block)
{
    int left = coordinate(x), top = coordinate(y);
    for (int row = 0; row < block.height; row++)
        put_span_clipped(left, top + row, &block.pixels[row * block.width], block.width);
}

void scr_text_colour(double colour)
{
    intro_screen.text_colour = nearest(colour);
}

void scr_locate(int row, int column)
{
    intro_screen.text_row = row;
    intro_screen.text_column = column;
}

// Each character replaces its whole cell: glyph pixels in the text colour,
// the rest colour 0. The glyphs are the ROM's 8 x 8 ones, bit 7 leftmost.
void scr_print(const char* text)
{
    uint8_t ink = stored_colour(intro_screen.text_colour);
    for (const char* p = text; *p != '\0'; p++) {
        unsigned ch = static_cast<unsigned char>(*p);
        int left = 8 * (intro_screen.text_column - 1);
        int top = intro_screen.cell_height * (intro_screen.text_row - 1);
        for (int row = 0; row < intro_screen.cell_height; row++) {
            uint8_t bits = 0;
            if (row < 8)
                bits =
                    pc_peekb(intro_screen.font_segment, static_cast<uint16_t>(intro_screen.font_offset + ch * 8 + row));
            uint8_t cell_row[8];
            for (int col = 0; col < 8; col++) cell_row[col] = (bits & (0x80 >> col)) ? ink : 0;
            put_span_clipped(left, top + row, cell_row, 8);
        }
        intro_screen.text_column++;
    }
}
