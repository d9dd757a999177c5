// The picture codes as the old loader read them, one byte at a time: the
// plain reference that the tests and the fuzz target hold the loader's fast
// paths against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// The pixels of a picture whose 128-byte header starts at `start` of `file`:
// a code with both top bits set repeats the next byte (low six bits) times,
// any other is a pixel; past the end of the file every byte reads as FFh.
// At least `pixels` pixels, the last run whole.
inline std::vector<uint8_t> reference_pixels(const uint8_t* file, std::size_t size, std::size_t start, uint32_t pixels)
{
    uint64_t at = uint64_t{start} + 128;
    const auto next = [&] {
        const uint8_t byte = at < size ? file[at] : 0xFF;
        ++at;
        return byte;
    };
    std::vector<uint8_t> decoded;
    while (decoded.size() < pixels) {
        const uint8_t code = next();
        if ((code & 0xC0) != 0xC0) {
            decoded.push_back(code);
        } else if ((code & 0x3F) != 0) {
            decoded.insert(decoded.end(), code & 0x3Fu, next());
        }
    }
    return decoded;
}

}  // namespace test_support
