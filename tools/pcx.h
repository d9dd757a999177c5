// 256-colour PCX pictures as the menu and the reader read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "magtext/issue_format.h"
#include "tools/image.h"

namespace tools {

inline constexpr int PCX_HEADER_BYTES = 128;

// Header, run-length coded rows of exactly `width` bytes (no run reaches
// over a row's end), the 0Ch marker and the 768-byte palette.
std::vector<uint8_t> encode_pcx(const IndexedImage& image);

// Size of the run-length coded pixel data alone.
std::size_t encoded_pixel_bytes(const IndexedImage& image);

struct PcxDecoded {
    bool ok = false;
    std::string problem;  // why decoding failed, when !ok
    int width = 0;
    int height = 0;
    uint32_t data_end = 0;       // offset just behind the last pixel code read
    bool run_overflows = false;  // the last run passes the picture's last pixel
    std::vector<uint8_t> pixels;
};

// Decodes the picture that starts at `start` the way the programs do (runs
// may reach over row ends, the bytes-per-line field is not read), reading no
// byte at or beyond `limit`. Fails on a bad header or when the data ends
// before all pixels are decoded.
PcxDecoded decode_pcx(const std::vector<uint8_t>& file, uint32_t start, uint32_t limit);

// The palette that ends at `end` (768 bytes before it), 0-255 values.
std::array<uint8_t, PALETTE_BYTES> palette_before(const std::vector<uint8_t>& file, uint32_t end);

}  // namespace tools
