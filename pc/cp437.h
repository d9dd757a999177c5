// Code page 437 to UTF-8, as the PC's console turns the programs' texts into
// the terminal's. Writes at most `room` bytes (each character 1 to 3) and
// returns how many; a character that no longer fits is left out whole.
#pragma once

#include <cstddef>

std::size_t cp437_to_utf8(const char* text, std::size_t length, char* out, std::size_t room);
