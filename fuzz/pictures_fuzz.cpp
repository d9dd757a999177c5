// show_gfx and decode_gfx on arbitrary picture containers.
//
// The input starts with the call's parameters, the container follows:
//   byte 0     bit 0: palette option 2 (else 0); bits 1-2: decode buffer room
//              (200 bytes as the pointer's, N, 0, or 1 byte)
//   bytes 1-2  start offset    bytes 3-4  end offset
//   bytes 5-6  x               bytes 7-8  y
// The loaders end the program on pictures they refuse (bounds that wrap, a
// side over 1024 pixels); the same test is made here first, and such inputs
// are passed over. So are pictures of more than
// 16384 pixels: decoding a larger one takes the same paths, only slower.
// Every picture is also decoded whole on the plain path and, where the
// processor has them, on the wide one, and each must give what a plain
// reference decoding of the codes gives.
#include <memory>
#include <vector>

#include "fuzz/fuzz_screen.h"
#include "fuzz/fuzz_support.h"
#include "gfx/gfx.h"
#include "gfx/wide_bytes.h"
#include "pc/testing.h"
#include "tests/support/picture_reference.h"

namespace {

constexpr std::size_t PREFIX = 9;
constexpr uint32_t MOST_PIXELS = 1u << 14;
constexpr uint32_t MAX_PICTURE_SIDE = 1024;  // as the loaders refuse

// The loader's refusal, and the number of pixels.
bool picture_wanted(const uint8_t* file, std::size_t size, uint32_t start, uint32_t& pixels)
{
    // Past the end of the file the loader reads FFh.
    auto word = [&](uint32_t at) {
        const uint64_t a = static_cast<uint64_t>(start) + at;
        const uint8_t low = a < size ? file[a] : 0xFF;
        const uint8_t high = a + 1 < size ? file[a + 1] : 0xFF;
        return static_cast<uint16_t>(low | (high << 8));
    };
    const uint16_t x_min = word(4), y_min = word(6), x_max = word(8), y_max = word(10);
    if (x_max < x_min || y_max < y_min) return false;
    if (uint32_t{x_max} - x_min + 1 > MAX_PICTURE_SIDE || uint32_t{y_max} - y_min + 1 > MAX_PICTURE_SIDE) return false;
    const uint64_t n = (uint64_t{x_max} - x_min + 1) * (uint64_t{y_max} - y_min + 1);
    if (n > MOST_PIXELS) return false;
    pixels = static_cast<uint32_t>(n);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_open_screen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < PREFIX) return 0;
    const uint8_t option = (data[0] & 1) ? 2 : 0;
    const int room_choice = (data[0] >> 1) & 3;
    const uint32_t start = fuzz_word(data, size, 1);
    const uint32_t end = fuzz_word(data, size, 3);
    const int16_t x = static_cast<int16_t>(fuzz_word(data, size, 5));
    const int16_t y = static_cast<int16_t>(fuzz_word(data, size, 7));
    const uint8_t* file = data + PREFIX;
    const std::size_t file_size = size - PREFIX;

    uint32_t pixels = 0;
    if (!picture_wanted(file, file_size, start, pixels)) return 0;
    const char* path = write_fuzz_file(file, file_size);

    show_gfx(path, option, x, y, start, end);
    for (int i = 0; i < 768; ++i) FUZZ_REQUIRE(palette_buffer[i] < 64);

    // A buffer of exactly the room it is said to have, so that a write past
    // it is seen.
    const std::size_t rooms[4] = {200, pixels, 0, 1};
    const std::size_t room = rooms[room_choice];
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[room > 0 ? room : 1]);
    decode_gfx(path, buffer.get(), room, start);

    std::vector<uint8_t> reference = test_support::reference_pixels(file, file_size, start, pixels);
    reference.resize(pixels);
    for (const bool plain : {true, false}) {
        if (!plain && !wide_bytes_here()) break;
        refuse_wide_bytes(plain);
        std::vector<uint8_t> decoded(pixels);
        decode_gfx(path, decoded.data(), decoded.size(), start);
        FUZZ_REQUIRE(decoded == reference);
    }
    refuse_wide_bytes(false);
    return 0;
}
