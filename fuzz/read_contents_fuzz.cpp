// read_contents on arbitrary bytes as the menu's text file.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "magtext/contents.h"

namespace {

ContentsList contents;

// A slot is zero-terminated inside its room.
bool terminated(const char* slot, std::size_t room)
{
    return std::memchr(slot, 0, room) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // fmemopen refuses a buffer of size 0.
    static uint8_t empty = 0;
    std::FILE* file = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : fmemopen(&empty, 1, "r");
    FUZZ_REQUIRE(file != nullptr);
    if (size == 0) std::fgetc(file);  // the one byte is consumed: the stream stands at its end

    read_contents(file, contents);
    std::fclose(file);

    const bool none = contents.last_entry == 0xFFFF;
    FUZZ_REQUIRE(none || contents.last_entry < CONTENTS_MAX_ENTRIES);
    const int entries = none ? 0 : contents.last_entry + 1;
    for (int i = 0; i < CONTENTS_MAX_ENTRIES; ++i) {
        FUZZ_REQUIRE(terminated(contents.titles[i], sizeof contents.titles[i]));
        FUZZ_REQUIRE(terminated(contents.names[i], sizeof contents.names[i]));
        // Slots behind the last entry hold nothing of a cut entry.
        if (i >= entries) {
            FUZZ_REQUIRE(contents.titles[i][0] == 0 && contents.names[i][0] == 0);
        }
    }
    // An entry needs at least two line ends: a CR each.
    FUZZ_REQUIRE(entries <= static_cast<int>(size / 2) + 1);
    return 0;
}
