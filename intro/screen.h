// The intro's own screen: two BIOS modes, the DAC, pixels, lines, boxes,
// saved blocks and text in 8 x 8 cells, all straight onto the PC's VGA.
#pragma once

#include <cstdint>

enum ScreenMode { mode_320x200 = 0x13, mode_640x350 = 0x10 };

// The largest rectangle a SavedBlock holds; the intro only ever saves 11 x 11.
constexpr int SAVED_BLOCK_MAX_SIDE = 16;

struct SavedBlock {
    int width;
    int height;
    uint8_t pixels[SAVED_BLOCK_MAX_SIDE * SAVED_BLOCK_MAX_SIDE];
};

// 1 when the BIOS switched to the mode, 0 when the adapter refused it.
int scr_try_set_mode(ScreenMode mode);
// As scr_try_set_mode, but a refused mode ends the intro with its message.
void scr_set_mode(ScreenMode mode);
void scr_clear();
void scr_set_dac(int index, int red, int green, int blue);
int scr_width();
int scr_height();

void scr_plot(double x, double y, double colour);
// The colour number of a pixel; 0 outside the screen.
int scr_point(int x, int y);
void scr_line(double x1, double y1, double x2, double y2, double colour);
void scr_fill_box(double x1, double y1, double x2, double y2, double colour);
SavedBlock scr_save_block(double x1, double y1, double x2, double y2);
void scr_restore_block(double x, double y, const SavedBlock& block);

void scr_text_colour(double colour);
void scr_locate(int row, int column);
void scr_print(const char* text);
