// The 640 x 480 x 256 screen through the VESA BIOS: mode search, the 64 KB
// bank window, single pixels, the display start and the return to text.
#pragma once

#include <cstdint>

struct FarAddress {
    uint16_t segment;
    uint16_t offset;
};

extern uint8_t vbe_controller_info[256];
extern uint8_t vbe_mode_info[256];
extern uint16_t bytes_per_line;
extern uint16_t bank_shift;
extern int16_t current_bank;
extern FarAddress frame_window;
extern uint16_t previous_video_mode;

int vbe_get_controller_info();
int vbe_mode_usable(uint16_t mode);
uint16_t vbe_set_mode(uint16_t mode);
uint16_t vbe_get_mode();
// Returns only on success; a missing VESA BIOS or mode ends the program.
void open_vesa_mode(uint16_t width, uint16_t height);
void set_bank(int16_t bank);
int16_t get_pixel(int16_t x, int16_t y);
void put_pixel(int16_t x, int16_t y, uint16_t colour);
// `count` pixels of line y from x rightwards, each exactly where put_pixel and
// get_pixel would take it (x counts on in 16 bits), moved as blocks that
// are split only where the bank changes.
void put_row(int16_t x, int16_t y, const uint8_t* pixels, uint32_t count);
void fill_row(int16_t x, int16_t y, uint16_t colour, uint32_t count);
void get_row(int16_t x, int16_t y, uint8_t* pixels, uint32_t count);
// `lines` such rows from line y down, `width` pixels each and `width` apart in
// `pixels`, exactly as that many calls of the row functions would move them.
void put_rows(int16_t x, int16_t y, const uint8_t* pixels, uint32_t width, uint32_t lines);
void fill_rows(int16_t x, int16_t y, uint16_t colour, uint32_t width, uint32_t lines);
void get_rows(int16_t x, int16_t y, uint8_t* pixels, uint32_t width, uint32_t lines);
void set_display_start(uint16_t x, uint16_t y);
void set_bios_video_mode(uint16_t mode);
