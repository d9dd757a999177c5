// Reading and writing the pictures as PNG files.
#pragma once

#include <string>

#include "tools/image.h"

namespace tools {

// Reads an 8-bit (or smaller) indexed PNG as it is, palette order kept; an
// RGB or grey PNG is taken when it has at most 256 colours, which are
// numbered in the order they first occur. Returns false with a message.
bool read_png(const std::string& path, IndexedImage& image, std::string& problem);

bool write_png(const std::string& path, const IndexedImage& image, std::string& problem);

}  // namespace tools
