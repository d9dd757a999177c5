// read_settings of start.exe on arbitrary vemi8.cfg files.
#include "fuzz/fuzz_support.h"
#include "launcher/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const char* path = write_fuzz_file(data, size);
    SettingsFile settings{'x', 'x', 'x'};
    const int usable = read_settings(path, settings);
    if (usable) {
        // Only settings that name a defined device and piece reach the children.
        FUZZ_REQUIRE(size >= 3);
        FUZZ_REQUIRE(settings_usable(settings) == 1);
        FUZZ_REQUIRE(settings.intro_flag == static_cast<char>(data[0]));
        FUZZ_REQUIRE(settings.sound_device >= '1' && settings.sound_device <= '5');
        FUZZ_REQUIRE(settings.sound_device == '5' || settings.music_piece == '1' || settings.music_piece == '2');
    } else {
        // A refused file leaves the caller's settings as they were.
        FUZZ_REQUIRE(settings.intro_flag == 'x' && settings.sound_device == 'x' && settings.music_piece == 'x');
    }
    return 0;
}
