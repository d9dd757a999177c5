// The set-1 make codes the tests press and read, by name: the programs' own
// (gfx/scan_codes.h) and, named alike, the other keys the tests use.
#pragma once

#include <cstdint>

#include "gfx/scan_codes.h"

// Added to a make code: the break code, the key's release.
constexpr uint8_t SCAN_BREAK = 0x80;

constexpr uint8_t SCAN_BACKSPACE = 0x0E;
constexpr uint8_t SCAN_Q = 0x10;
constexpr uint8_t SCAN_W = 0x11;
constexpr uint8_t SCAN_CTRL = 0x1D;
constexpr uint8_t SCAN_A = 0x1E;
constexpr uint8_t SCAN_J = 0x24;
constexpr uint8_t SCAN_GRAVE = 0x29;
constexpr uint8_t SCAN_LEFT_SHIFT = 0x2A;
constexpr uint8_t SCAN_X = 0x2D;
constexpr uint8_t SCAN_B = 0x30;
constexpr uint8_t SCAN_SLASH = 0x35;  // also the keypad's divide
constexpr uint8_t SCAN_RIGHT_SHIFT = 0x36;
constexpr uint8_t SCAN_ALT = 0x38;
constexpr uint8_t SCAN_CAPS_LOCK = 0x3A;
constexpr uint8_t SCAN_F1 = 0x3B;
constexpr uint8_t SCAN_F10 = 0x44;
constexpr uint8_t SCAN_NUM_LOCK = 0x45;
constexpr uint8_t SCAN_SCROLL_LOCK = 0x46;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DELETE = 0x53;
constexpr uint8_t SCAN_LESS_GREATER = 0x56;  // the German < > key
constexpr uint8_t SCAN_F11 = 0x57;
constexpr uint8_t SCAN_F12 = 0x58;
