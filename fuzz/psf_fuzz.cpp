// The editors' tool's console-font reader (PSF1, PSF2, plain or gzip) and
// the making of the magazine's font from it, on arbitrary files.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/psf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const char* path = write_fuzz_file(data, size);
    tools::PsfFont font;
    std::string problem;
    if (!tools::read_psf(path, font, problem)) {
        FUZZ_REQUIRE(!problem.empty());
        return 0;
    }
    FUZZ_REQUIRE(font.glyph_count > 0 && font.height > 0 && font.bytes_per_row > 0);
    FUZZ_REQUIRE(font.glyphs.size() == static_cast<std::size_t>(font.glyph_count) * font.height * font.bytes_per_row);
    for (const auto& [ch, glyph] : font.by_unicode) FUZZ_REQUIRE(glyph >= 0 && glyph < font.glyph_count);
    std::vector<uint8_t> out;
    std::vector<int> missing;
    if (tools::make_cp437_font(font, out, missing, problem)) {
        FUZZ_REQUIRE(out.size() == 4096);
    } else {
        FUZZ_REQUIRE(!problem.empty());
    }
    return 0;
}
