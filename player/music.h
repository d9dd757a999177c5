// Playing a tracker module through the desktop's sound output while the
// player waits for its program.
#pragma once

#include <memory>
#include <string>

#include "player/device.h"

struct Music;

struct MusicDeleter {
    void operator()(Music* music) const;
};
using MusicPtr = std::unique_ptr<Music, MusicDeleter>;

// Why the music does not play, as a German notice in code page 437 for the
// console; empty when it plays.
struct MusicStart {
    MusicPtr music;
    std::string notice;
};

// Loads the module file and starts playing it on the device's terms. A file
// that is missing or not a module, or a machine without sound, gives no
// music and a notice; nothing of it ends the player.
MusicStart start_music(const std::string& path, const DeviceSound& sound, bool loop);

// Fades the sound out over a few milliseconds, stops it and frees the
// module. (Destroying the MusicPtr stops it at once, without the fade.)
void stop_music(MusicPtr& music);
