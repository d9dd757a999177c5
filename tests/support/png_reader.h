// Reads a PNG back as the file holds it, without libpng's conversions, so
// tests see the stored indices and palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StoredPng {
    bool ok = false;
    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    std::vector<uint8_t> palette;  // 3 bytes an entry
    std::vector<uint8_t> pixels;   // one byte a pixel (bit depth 8)

    uint8_t at(uint32_t x, uint32_t y) const { return pixels[y * width + x]; }
    // The palette colour of entry i as 0xRRGGBB.
    uint32_t colour(int i) const
    {
        return static_cast<uint32_t>(palette[i * 3]) << 16 | static_cast<uint32_t>(palette[i * 3 + 1]) << 8
               | palette[i * 3 + 2];
    }
};

StoredPng read_stored_png(const std::string& path);

// Any PNG (a window capture, a browser's screenshot, a snapshot of the
// headless host) converted to 8-bit RGB by libpng, a pixel 0xRRGGBB;
// width 0 when it cannot be read.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

RgbPicture read_png_rgb(const std::string& path);
