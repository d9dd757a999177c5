// A picture with 256 colours as the tools hold it: one palette index per pixel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "magtext/issue_format.h"

namespace tools {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;                   // row by row, width * height
    std::array<uint8_t, PALETTE_BYTES> palette{};  // red, green, blue, 0-255 each

    uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

IndexedImage make_image(int width, int height, uint8_t fill);

}  // namespace tools
