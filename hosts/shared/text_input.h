// The characters the desktop types, as the PC's keyboard BIOS stores them:
// UTF-8 from the window's text input to code page 437.
#pragma once

#include <cstdint>

// The first character of `utf8` in code page 437; 0 when it has none there
// (the key then stores its scan code with character 0), or when the text is
// empty or not UTF-8.
uint8_t utf8_to_cp437(const char* utf8);
