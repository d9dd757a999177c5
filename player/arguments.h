// The command line of the music player, as start.exe passes it:
//   vemi8.-2- MUSIC_FILE PROGRAM DEVICE [-m]
#pragma once

#include <string>

struct PlayerArguments {
    std::string music_file;
    std::string program;
    char device = '1';  // '1' to '4', see device.h
    bool loop = false;  // "-m": the music repeats for as long as the program runs
};

// Fills `arguments` and returns true, or returns false with a one-line reason
// in `error`.
bool parse_player_arguments(int argc, const char* const argv[], PlayerArguments& arguments, std::string& error);

// The usage text, UTF-8, for a bad command line.
const char* player_usage();
