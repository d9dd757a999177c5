// Starting the intro, then the menu or the music player with the menu.
#include "launcher/programs.h"

#include "pc/pc.h"

namespace {

constexpr int NOT_STARTED = 255;

// The last program of the run: its status, or a German message that names
// it when it cannot be started at all (a missing or broken file).
int run_last(const char* program, const char* const argv[])
{
    const int status = pc_exec(program, argv);
    if (pc_exec_error() != 0) {
        pc_print(program);
        pc_print(" kann nicht gestartet werden - start.exe wird beendet.\n");
    }
    return status;
}

}  // namespace

const char* music_file(char music_piece)
{
    if (music_piece == '1') return "vemi8.-3-";
    if (music_piece == '2') return "vemi8.-4-";
    return nullptr;
}

int start_programs(const SettingsFile& settings)
{
    if (!settings_usable(settings)) return NOT_STARTED;

    // Whether the intro ran, and how it ended, does not matter.
    if (settings.intro_flag != '1') {
        const char* const intro[] = {"vemintro.exe", nullptr};
        pc_exec("vemintro.exe", intro);
    }

    if (settings.sound_device == '5') {
        const char* const menu[] = {"vemi8.exe", nullptr};
        return run_last("vemi8.exe", menu);
    }

    const char device[2] = {settings.sound_device, '\0'};
    const char* const player[] = {"vemi8.-2-", music_file(settings.music_piece), "vemi8.exe", device, "-m", nullptr};
    return run_last("vemi8.-2-", player);
}
