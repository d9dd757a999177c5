// Snapshots of the headless host read back as the reader's tests look at
// them: 8-bit indexed, with an error text instead of an exception.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/png_reader.h"

struct Snapshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // palette indices, row by row
    std::vector<uint8_t> palette;  // red, green, blue per entry, 8 bits
    std::string error;

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Snapshot read_snapshot(const std::string& path)
{
    Snapshot snap;
    const StoredPng png = read_stored_png(path);
    if (!png.ok) {
        snap.error = "no snapshot or a broken PNG: " + path;
    } else if (png.colour_type != 3 || png.bit_depth != 8) {  // 3: PNG_COLOR_TYPE_PALETTE
        snap.error = "not an 8-bit indexed PNG: " + path;
    } else {
        snap.width = static_cast<int>(png.width);
        snap.height = static_cast<int>(png.height);
        snap.pixels = png.pixels;
        snap.palette = png.palette;
    }
    return snap;
}
