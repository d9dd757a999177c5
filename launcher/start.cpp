// The run of start.exe from its command line to the last program's end.
#include "launcher/start.h"

#include <cstring>

#include "launcher/dialogue.h"
#include "launcher/programs.h"
#include "launcher/settings.h"
#include "pc/pc.h"

namespace {

const char SETTINGS_PATH[] = "vemi8.cfg";

const char NOT_SAVED[] =
    "Die Einstellungen konnten nicht in vemi8.cfg gespeichert werden.\n"
    "Sie gelten nur f\x81r diesen Start.\n\n";
const char INPUT_ENDED[] = "\n\nKeine Eingabe mehr - start.exe wird beendet.\n";

constexpr int INPUT_ENDED_STATUS = 1;

}  // namespace

int run_start(int argc, const char* const argv[])
{
    // The switch is compared exactly: "/S" does not count.
    const int setup_wanted = argc > 1 && std::strcmp(argv[1], "/s") == 0;

    SettingsFile settings{};
    if (setup_wanted || !read_settings(SETTINGS_PATH, settings)) {
        if (!ask_settings(settings)) {
            pc_print(INPUT_ENDED);
            return INPUT_ENDED_STATUS;
        }
        // The answers are at hand in memory, so a file that cannot be
        // written costs only the next run's dialogue.
        if (!write_settings(SETTINGS_PATH, settings)) pc_print(NOT_SAVED);
    }
    return start_programs(settings);
}
