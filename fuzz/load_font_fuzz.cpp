// load_font on arbitrary font files: byte 0 is the height, the rest the file.
#include "fuzz/fuzz_screen.h"
#include "fuzz/fuzz_support.h"
#include "gfx/gfx.h"
#include "pc/testing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_open_screen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const uint8_t height = data[0];
    const char* path = write_fuzz_file(data + 1, size - 1);
    load_font(path, height);
    // What was read is the file's bytes, FFh past its end.
    const std::size_t file_size = size - 1;
    const std::size_t read = height * 256u < sizeof font_data ? height * 256u : sizeof font_data;
    for (std::size_t i = 0; i < read; ++i) {
        FUZZ_REQUIRE(font_data[i] == (i < file_size ? data[1 + i] : 0xFF));
    }
    // Every character code draws inside the font.
    draw_char(data[size - 1], 0, 15, 0, 0);
    draw_char(static_cast<uint16_t>(fuzz_word(data, size, 0)), 0, 15, 620, 460);
    return 0;
}
