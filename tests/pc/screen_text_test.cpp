#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/pc.h"
#include "pc/screen_text.h"
#include "pc/testing.h"

namespace {

constexpr uint16_t MODE_640X480 = 0x101;
constexpr int SHOWN_LINES = 480;

void set_mode(uint16_t mode)
{
    Regs r;
    r.ax = 0x4F02;
    r.bx = mode;
    pc_int10(r);
}

void draw(int16_t x, int16_t y, const char* text, int cells = -1)
{
    const int count = static_cast<int>(std::strlen(text));
    pc_text_drawn(x, y, reinterpret_cast<const uint8_t*>(text), count, cells < 0 ? count : cells);
}

// Fills `width` bytes of each of `lines` lines from (x, y) through the
// window at A000h, all in its first bank.
void fill(int x, int y, int width, int lines)
{
    for (int k = 0; k < lines; ++k)
        pc_fill_block(0xA000, static_cast<uint16_t>((y + k) * 640 + x), 0, static_cast<std::size_t>(width));
}

std::string shown(const PcState& pc)
{
    char out[PC_SCREEN_TEXT_LINES * (PC_SCREEN_TEXT_COLUMNS + 1) + 1];
    visible_screen_text(pc, SHOWN_LINES, out, sizeof out);
    return out;
}

struct Step {
    const char* what;
    void (*act)(PcState&);
    const char* expected;
};

}  // namespace

// What the screen says as text after each step of one run: lines in screen
// order, overwritten by later text and clearing, only those in the shown part
// of video memory, and nothing after a mode set.
TEST(ScreenText, KeepsTheTextThatNowStandsInTheShownPart)
{
    PcState* pc = pc_create_for_test();
    set_mode(MODE_640X480);
    const Step steps[] = {
        {"two lines drawn bottom first",
         [](PcState&) {
             draw(0, 32, "zweite");
             draw(0, 0, "erste Zeile");
         },
         "erste Zeile\nzweite"},
        {"a line drawn again over its own place, wider", [](PcState&) { draw(0, 32, "neu", 20); }, "erste Zeile\nneu"},
        {"a character at x 56 keeps the cells around it", [](PcState&) { draw(56, 0, "X"); }, "erste ZXile\nneu"},
        {"a fill of the first 16 pixels of line 5", [](PcState&) { fill(0, 5, 16, 1); }, "  ste ZXile\nneu"},
        {"a line half over another takes its cells", [](PcState&) { draw(0, 24, "xy"); }, "  ste ZXile\nxy\n  u"},
        {"a fill of the whole first bank", [](PcState&) { fill(0, 0, 640, 102); }, ""},
        {"text below the shown part",
         [](PcState&) {
             draw(0, 500, "unten");
             draw(0, 100, "oben");
         },
         "oben"},
        {"the display start moved down", [](PcState& p) { p.display_start_y.store(200); }, "unten"},
        {"a mode set", [](PcState&) { set_mode(MODE_640X480); }, ""},
    };
    for (const Step& step : steps) {
        step.act(*pc);
        EXPECT_EQ(shown(*pc), step.expected) << "after " << step.what;
    }
}

// Programs draw far more lines than the PC keeps: the oldest far away make
// room, the screen's own lines stay, and a line never runs past its cells.
TEST(ScreenText, ManyLinesAndLongOnesStayWithinTheRecord)
{
    PcState* pc = pc_create_for_test();
    set_mode(MODE_640X480);
    for (int16_t y = 2000; y < 2000 + 16 * 3 * PC_SCREEN_TEXT_LINES; y = static_cast<int16_t>(y + 16))
        draw(0, y, "weit");
    draw(0, 0, "sichtbar");
    std::string wide(PC_SCREEN_TEXT_COLUMNS + 10, 'w');
    draw(8, 16, wide.c_str());
    EXPECT_EQ(shown(*pc), "sichtbar\n " + std::string(PC_SCREEN_TEXT_COLUMNS - 1, 'w'));
    draw(-8, 32, "links");  // text from left of the screen is not kept
    draw(1024, 48, "rechts");
    EXPECT_EQ(shown(*pc), "sichtbar\n " + std::string(PC_SCREEN_TEXT_COLUMNS - 1, 'w'));
}
