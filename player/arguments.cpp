/*
 * Checks the command line from left to right into a local result, which reaches the caller only
 * when every check has passed; on failure `arguments` stays untouched and `error` names the first
 * fault.
 */
#include "player/arguments.h"

#include <cstring>

bool parse_player_arguments(int argc, const char* const argv[], PlayerArguments& arguments, std::string& error)
{
    if (argc < 4 || argc > 5) {
        // argc counts the program's own name: argc 3 reports 2 received, and argc 0 reports 0
        // instead of -1.
        error = "drei oder vier Argumente erwartet, " + std::to_string(argc > 0 ? argc - 1 : 0) + " erhalten";
        return false;
    }
    PlayerArguments parsed;
    parsed.music_file = argv[1];
    parsed.program = argv[2];
    if (parsed.music_file.empty() || parsed.program.empty()) {
        error = "leerer Dateiname";
        return false;
    }
    const char* device = argv[3];
    // The length is tested first, so "12" is refused although its first character is a valid
    // digit.
    if (std::strlen(device) != 1 || device[0] < '1' || device[0] > '4') {
        error = std::string("unbekanntes Ger\u00e4t '") + device + "' (1 bis 4)";
        return false;
    }
    parsed.device = device[0];
    if (argc == 5) {
        if (std::strcmp(argv[4], "-m") != 0) {
            error = std::string("unbekannte Option '") + argv[4] + "'";
            return false;
        }
        parsed.loop = true;
    }
    arguments = parsed;
    return true;
}

const char* player_usage()
{
    return "Aufruf: vemi8.-2- MUSIKDATEI PROGRAMM GER\u00c4T [-m]\n"
           "  GER\u00c4T: 1 Soundblaster, 2 PC-Speaker, 3 D/A-Wandler auf LPT1, 4 Disney Sound Device\n"
           "  -m: die Musik l\u00e4uft in Schleife, solange PROGRAMM l\u00e4uft\n";
}
