#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hosts/shared/screen_lines.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

void put_text(PcState& pc, int row, const char* cp437)
{
    for (int column = 0; cp437[column] != '\0'; ++column)
        pc.text_screen[row][column][0] = static_cast<uint8_t>(cp437[column]);
}

// A mode set through the video BIOS: `ax` 0003h the text mode, 4F02h the
// VESA mode `bx`.
void set_mode(uint16_t ax, uint16_t bx = 0)
{
    Regs r;
    r.ax = ax;
    r.bx = bx;
    pc_int10(r);
}

}  // namespace

// The text screen as UTF-8: umlauts and frame characters turned, blank and
// empty cells as spaces, trailing blanks and trailing empty lines dropped.
TEST(ScreenLines, TextModeLinesInUtf8)
{
    PcState* pc = pc_create_for_test();
    for (auto& row : pc->text_screen)
        for (auto& cell : row) cell[0] = ' ';
    put_text(*pc, 0,
             "Gr\x81\xe1"
             "e  ");
    put_text(*pc, 2, "\xc9\xcd\xbb");
    pc->text_screen[2][5][0] = 0;
    pc->text_screen[2][6][0] = 'x';
    EXPECT_EQ(screen_text_utf8(*pc, 480), "Grüße\n\n╔═╗   x");
}

// In a graphics mode the lines come from what the library drew, turned the
// same way, and only those within the shown picture lines.
TEST(ScreenLines, GraphicsModeLinesInUtf8)
{
    PcState* pc = pc_create_for_test();
    set_mode(0x4F02, 0x101);  // 640 x 480 in 256 colours
    const char* top =
        "\x8e"
        "rger";
    pc_text_drawn(0, 0, reinterpret_cast<const uint8_t*>(top), 5, 5);
    const char* low = "unten";
    pc_text_drawn(0, 400, reinterpret_cast<const uint8_t*>(low), 5, 5);
    EXPECT_EQ(screen_text_utf8(*pc, 480), "Ärger\nunten");
    EXPECT_EQ(screen_text_utf8(*pc, 200), "Ärger");
}

// The line under the mouse driver's position: the drawn line whose 16
// pixel lines hold it, none between lines or below the shown picture; in
// the text mode the row of 8 pixel lines.
TEST(ScreenLines, TheLineUnderThePointer)
{
    PcState* pc = pc_create_for_test();
    set_mode(0x4F02, 0x101);  // 640 x 480 in 256 colours
    const char* title = "  Titel \x84";
    pc_text_drawn(0, 100, reinterpret_cast<const uint8_t*>(title), 9, 9);
    pc_text_drawn(0, 400, reinterpret_cast<const uint8_t*>("unten"), 5, 5);
    const struct {
        int y;
        int shown_height;
        const char* line;
    } cases[] = {{99, 480, ""},  {100, 480, "  Titel ä"}, {115, 480, "  Titel ä"},
                 {116, 480, ""}, {407, 480, "unten"},     {407, 200, ""}};
    for (const auto& c : cases) {
        pc->mouse_y = static_cast<int16_t>(c.y);
        EXPECT_EQ(pointed_line_utf8(*pc, c.shown_height), c.line) << "y " << c.y << " of " << c.shown_height;
    }
    set_mode(0x0003);
    for (auto& row : pc->text_screen)
        for (auto& cell : row) cell[0] = ' ';
    put_text(*pc, 3, "Ihre Wahl:");
    pc->mouse_y = 3 * 8 + 7;
    EXPECT_EQ(pointed_line_utf8(*pc, 400), "Ihre Wahl:");
    pc->mouse_y = 4 * 8;
    EXPECT_EQ(pointed_line_utf8(*pc, 400), "");
}
