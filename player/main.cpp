// vemi8.-2-: plays a piece of music while the program it is given runs.
#include <cstdio>
#include <string>

#include "pc/pc.h"
#include "player/arguments.h"
#include "player/device.h"
#include "player/music.h"

int main(int argc, char** argv)
{
    PlayerArguments arguments;
    std::string error;
    if (!parse_player_arguments(argc, argv, arguments, error)) {
        std::fprintf(stderr, "vemi8.-2-: %s\n%s", error.c_str(), player_usage());
        return 1;
    }

    pc_boot();
    MusicStart started = start_music(arguments.music_file, device_sound(arguments.device), arguments.loop);
    // A failed start does not end the run: `program` still starts, without music. The notice has
    // its umlauts in code page 437 (\x84), hence pc_print and not stderr.
    if (!started.notice.empty()) pc_print(started.notice.c_str());

    const char* const program[] = {arguments.program.c_str(), nullptr};
    const int status = pc_exec(arguments.program.c_str(), program);
    // After a failed start the pointer is null and the reset does nothing.
    stop_music(started.music);
    return status;
}
