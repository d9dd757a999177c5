// The mouse driver, the software pointer, scan codes and the keyboard flush.
#pragma once

#include <cstdint>

extern uint8_t mouse_left;
extern uint8_t mouse_right;
extern uint8_t mouse_middle;
extern uint16_t mouse_x;
extern uint16_t mouse_y;
extern uint16_t mouse_old_x;
extern uint16_t mouse_old_y;

extern uint16_t kbd_head_offset;
extern uint16_t kbd_tail_offset;

uint16_t mouse_reset();
void mouse_hide();
void mouse_set_x_range(uint16_t minimum, uint16_t maximum);
void mouse_set_y_range(uint16_t minimum, uint16_t maximum);
void mouse_set_position(uint16_t x, uint16_t y);
void mouse_poll();

// Both buffers are 10 x 20 blocks (w 9, count 199).
// The pointer picture and the pixels under it: blocks of 10 x 20 pixels. As
// a block (save_block, put_block) its w is the width less one and its count
// the pixels less one.
constexpr uint16_t POINTER_WIDTH = 10;
constexpr uint16_t POINTER_ROWS = 20;
constexpr uint16_t POINTER_W = POINTER_WIDTH - 1;
constexpr uint16_t POINTER_COUNT = POINTER_WIDTH * POINTER_ROWS - 1;
void pointer_init(const uint8_t* image, uint8_t* background, uint16_t x, uint16_t y);
void pointer_update(const uint8_t* image, uint8_t* background);

uint8_t read_scancode();
void init_keyboard_flush();
void flush_keyboard();
