// Starting the intro, then the menu or the music player with the menu.
#include "launcher/programs.h"

#include "pc/pc.h"

namespace {

constexpr int NOT_STARTED = 255;

}  // namespace

const char* music_file(char music_piece)
{
    if (music_piece == '1')
        return "vemi8.-3-";
    if (music_piece == '2')
        return "vemi8.-4-";
    return nullptr;
}

int start_programs(const SettingsFile& settings)
{
    if (!settings_usable(settings))
        return NOT_STARTED;

    // Whether the intro ran, and how it ended, does not matter.
    if (settings.intro_flag != '1') {
        const char* const intro[] = {"vemintro.exe", nullptr};
        pc_exec("vemintro.exe", intro);
    }

    if (settings.sound_device == '5') {
        const char* const menu[] = {"vemi8.exe", nullptr};
        return pc_exec("vemi8.exe", menu);
    }

    const char device[2] = {settings.sound_device, '\0'};
    const char* const player[] = {"vemi8.-2-", music_file(settings.music_piece), "vemi8.exe", device, "-m", nullptr};
    return pc_exec("vemi8.-2-", player);
}
