// draw_marked_line and strip_marked_line on arbitrary lines: once as a slot
// holds them (at most 90 bytes and the zero), once as long as the input,
// in a buffer that ends right behind its zero. Byte 0 is the start colour,
// bytes 1-2 the top y, the rest is the line.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_screen.h"
#include "fuzz/fuzz_support.h"
#include "gfx/gfx.h"
#include "magtext/markup.h"
#include "pc/testing.h"

namespace {

std::vector<uint8_t> printed;

void collect(uint8_t byte)
{
    printed.push_back(byte);
}

// What is printed is the line's own bytes in their order, less the codes;
// at most the 256 positions a line is walked over.
void check_printed(const uint8_t* line, std::size_t length)
{
    FUZZ_REQUIRE(printed.size() <= length && printed.size() <= 256);
    std::size_t at = 0;
    for (const uint8_t byte : printed) {
        FUZZ_REQUIRE(byte != 0);
        while (at < length && line[at] != byte) ++at;
        FUZZ_REQUIRE(at < length);
        ++at;
    }
}

void walk(const char* line, uint8_t colour, int16_t top_y)
{
    draw_marked_line(line, colour, top_y);
    printed.clear();
    strip_marked_line(line, collect);
    check_printed(reinterpret_cast<const uint8_t*>(line), std::strlen(line));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_open_screen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const uint8_t colour = size > 0 ? data[0] : 0;
    const int16_t top_y = static_cast<int16_t>(fuzz_word(data, size, 1));
    const std::size_t offset = size < 3 ? size : 3;
    const uint8_t* line = data + offset;
    const std::size_t length = size - offset;

    char slot[91] = {};
    std::memcpy(slot, line, length < 90 ? length : 90);
    walk(slot, colour, top_y);

    // Exactly as long as the line and its zero, so that a read past it is seen.
    char* whole = new char[length + 1];
    std::memcpy(whole, line, length);
    whole[length] = 0;
    walk(whole, colour, top_y);
    delete[] whole;
    return 0;
}
