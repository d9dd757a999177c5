// Writing a VisiblePicture as an 8-bit indexed PNG (colour type PALETTE,
// bit depth 8, all 256 palette entries), so that a test reads back the very
// pixel values and DAC colours the PC held.
#pragma once

#include <string>

#include "hosts/shared/visible_picture.h"

// False with `error` set ("cannot write 'x.png': No such file or directory").
bool write_indexed_png(const char* path, const VisiblePicture& picture, std::string& error);
