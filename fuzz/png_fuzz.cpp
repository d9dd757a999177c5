// The editors' tool's PNG reader on arbitrary files: a picture or a message,
// never an abort, and never more memory than a picture the magazine shows.
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const char* path = write_fuzz_file(data, size);
    tools::IndexedImage image;
    std::string problem;
    if (!tools::read_png(path, image, problem)) {
        FUZZ_REQUIRE(!problem.empty());
        return 0;
    }
    FUZZ_REQUIRE(image.width > 0 && image.width <= 1024 && image.height > 0 && image.height <= 1024);
    FUZZ_REQUIRE(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height);
    return 0;
}
