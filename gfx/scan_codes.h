// The make codes of the keys that the menu and the reader act on, as
// read_scancode gives them (the keyboard port's set 1).
#pragma once

#include <cstdint>

constexpr uint8_t SCAN_ESCAPE = 1;
constexpr uint8_t SCAN_P = 25;
constexpr uint8_t SCAN_ENTER = 28;
constexpr uint8_t SCAN_D = 32;
constexpr uint8_t SCAN_F = 33;
constexpr uint8_t SCAN_C = 46;
constexpr uint8_t SCAN_SPACE = 57;
constexpr uint8_t SCAN_UP = 72;
constexpr uint8_t SCAN_PAGE_UP = 73;
constexpr uint8_t SCAN_LEFT = 75;
constexpr uint8_t SCAN_RIGHT = 77;
constexpr uint8_t SCAN_DOWN = 80;
constexpr uint8_t SCAN_PAGE_DOWN = 81;
