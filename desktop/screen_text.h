// Text of the vemi8 command (a message, an issue's name) for the PC's text
// screen, which shows code page 437.
#pragma once

#include <string>

// `utf8` in code page 437: each character that code page has becomes its
// byte (ä, ß, é, box lines), German quotation marks become '"', and any
// other character, a control character (a line end too) or a byte that is
// no UTF-8 shows as one '?'.
std::string for_the_screen(const std::string& utf8);
