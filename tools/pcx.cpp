/*
 * Turns indexed pictures into 256-colour PCX bytes and back. Encoding fills a 128-byte header,
 * appends the run-length coded rows and ends with the palette; the same row coder also serves to
 * measure the pixel data alone. Decoding works on a window of a larger byte buffer, from `start`
 * up to `limit`, and leaves the palette to a separate function, because the caller has to say
 * where that ends.
 */
#include "tools/pcx.h"

#include <algorithm>
#include <cstdio>

#include "settings/port_language.h"

namespace tools {
namespace {

void put16(std::vector<uint8_t>& out, std::size_t at, unsigned value)
{
    // Low byte first, the order get16 reads back: 319 is 0x013F and is stored as 3F 01. `at` + 1
    // must already lie inside the vector.
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

unsigned get16(const std::vector<uint8_t>& in, std::size_t at)
{
    return in[at] | (in[at + 1] << 8);
}

void encode_rows(const IndexedImage& image, std::vector<uint8_t>& out)
{
    for (int y = 0; y < image.height; ++y) {
        int x = 0;
        while (x < image.width) {
            const uint8_t v = image.at(x, y);
            // A run starts anew in each row and stops at 63, the most that the six count bits
            // hold.
            int run = 1;
            while (x + run < image.width && run < 63 && image.at(x + run, y) == v) ++run;
            // A byte of 0xC0 or more would be read as a run marker, so even a single one needs a
            // marker of its own. Five pixels of 7 become C5 07, a lone 7 stays 07 and a lone C8
            // becomes C1 C8.
            if (run == 1 && v < 0xC0) {
                out.push_back(v);
            } else {
                out.push_back(static_cast<uint8_t>(0xC0 | run));
                out.push_back(v);
            }
            x += run;
        }
    }
}

}  // namespace

std::vector<uint8_t> encode_pcx(const IndexedImage& image)
{
    // The fields not set below stay 0, among them Xmin and Ymin; that is why Xmax and Ymax are the
    // size less one, 319 for a width of 320.
    std::vector<uint8_t> out(PCX_HEADER_BYTES, 0);
    out[0] = 0x0A;  // manufacturer
    out[1] = 5;     // version 3.0 and later, with a 256-colour palette
    out[2] = 1;     // run-length coding
    out[3] = 8;     // bits per pixel
    put16(out, 8, static_cast<unsigned>(image.width - 1));
    put16(out, 10, static_cast<unsigned>(image.height - 1));
    put16(out, 12, 72);
    put16(out, 14, 72);
    out[65] = 1;  // one plane
    // Other readers expect an even count here; ours read rows of exactly
    // the width, so pictures for the magazine keep even widths.
    put16(out, 66, static_cast<unsigned>((image.width + 1) & ~1));
    put16(out, 68, 1);  // colour palette
    encode_rows(image, out);
    out.push_back(0x0C);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    return out;
}

std::size_t encoded_pixel_bytes(const IndexedImage& image)
{
    std::vector<uint8_t> out;
    encode_rows(image, out);
    return out.size();
}

PcxDecoded decode_pcx(const std::vector<uint8_t>& file, uint32_t start, uint32_t limit)
{
    PcxDecoded d;
    // Cutting `limit` to the file's size lets the later checks against `limit` alone guard the
    // reads.
    limit = std::min<uint32_t>(limit, static_cast<uint32_t>(file.size()));
    if (start + PCX_HEADER_BYTES > limit) {
        d.problem = port_text("no room for the 128-byte header");
        return d;
    }
    // The version byte is shown in the message but not compared.
    if (file[start] != 0x0A || file[start + 2] != 1 || file[start + 3] != 8) {
        char bytes[4][4];
        for (int k = 0; k < 4; ++k) std::snprintf(bytes[k], sizeof bytes[k], "%02X", file[start + k]);
        d.problem = port_text_with(
            "no 256-colour PCX header here (bytes %sh %sh %sh %sh, expected 0Ah 05h 01h 08h); "
            "the picture does not start where the programs read it",
            {bytes[0], bytes[1], bytes[2], bytes[3]});
        return d;
    }
    const unsigned xmin = get16(file, start + 4), ymin = get16(file, start + 6);
    const unsigned xmax = get16(file, start + 8), ymax = get16(file, start + 10);
    if (xmax < xmin || ymax < ymin) {
        d.problem = port_text("bounds with Xmax < Xmin or Ymax < Ymin");
        return d;
    }
    d.width = static_cast<int>(xmax - xmin + 1);
    d.height = static_cast<int>(ymax - ymin + 1);
    const uint32_t n = static_cast<uint32_t>(d.width) * static_cast<uint32_t>(d.height);
    // No coded byte can stand for more than 63 pixels, which caps the memory reserved by the bytes
    // there are.
    d.pixels.reserve(std::min<uint64_t>(n, uint64_t{limit - start} * 63));  // bounds may claim gigabytes
    uint32_t p = start + PCX_HEADER_BYTES;
    while (d.pixels.size() < n) {
        if (p >= limit) {
            d.problem =
                "pixel data ends after " + std::to_string(d.pixels.size()) + " of " + std::to_string(n) + " pixels";
            d.data_end = p;
            return d;
        }
        const uint8_t b = file[p++];
        if ((b & 0xC0) != 0xC0) {
            d.pixels.push_back(b);
            continue;
        }
        // A marker of count 0 writes nothing; the byte after it is a new code.
        const uint32_t count = b & 0x3F;
        if (count == 0) continue;
        if (p >= limit) continue;  // reported above on the next pass
        const uint8_t v = file[p++];
        // With 10 pixels wanted and 8 decoded, a run of 5 writes 2 and sets the flag; the other 3
        // are dropped. The outer loop then ends, so only the last run can set it.
        if (d.pixels.size() + count > n) d.run_overflows = true;
        for (uint32_t k = 0; k < count && d.pixels.size() < n; ++k) d.pixels.push_back(v);
    }
    // Points behind both bytes of the last run, even when part of that run was dropped.
    d.data_end = p;
    d.ok = true;
    return d;
}

std::array<uint8_t, PALETTE_BYTES> palette_before(const std::vector<uint8_t>& file, uint32_t end)
{
    // An `end` that leaves no room for 768 bytes, or lies behind the file, gives a palette of
    // zeros and no error. An `end` of 1000 copies bytes 232 to 999.
    std::array<uint8_t, PALETTE_BYTES> pal{};
    if (end >= PALETTE_BYTES && end <= file.size())
        std::copy_n(file.begin() + (end - PALETTE_BYTES), PALETTE_BYTES, pal.begin());
    return pal;
}

}  // namespace tools
