// The player's music in the browser build: none yet, since the page has no
// libopenmpt (pc/web/README.md). The player still starts its program after a
// notice, as it does on a machine without sound.
#include "player/music.h"

struct Music {};

void MusicDeleter::operator()(Music* music) const { delete music; }

MusicStart start_music(const std::string&, const DeviceSound&, bool)
{
    MusicStart result;
    result.notice = "Keine Soundausgabe m\x94glich - das Magazin l\x84uft ohne Musik weiter.\n";
    return result;
}

void stop_music(MusicPtr& music) { music.reset(); }
