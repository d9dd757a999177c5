// The player's music in the page: the module file goes to the page's player,
// libopenmpt built for the web (the npm package chiptune3, see
// hosts/web/README.md), which renders it in an AudioWorklet through Web Audio.
// The device's stereo separation is kept; its rate and resolution are the
// browser's; the end fades as the desktop's does. A page without that player
// (the package not installed when the page was built) runs without music,
// after the same notice as a machine without sound.
#include <emscripten.h>

#include "player/fade_out.h"
#include "player/music.h"
#include "player/music_file.h"

namespace {

// clang-format off
EM_JS(int, vemi_music_start, (const uint8_t* bytes, int size, int loop, int separation), {
    if (!Module.vemiMusic) return 0;
    Module.vemiMusic.start(HEAPU8.slice(bytes, bytes + size).buffer, loop !== 0, separation);
    return 1;
});

EM_JS(void, vemi_music_stop, (int fade_ms), {
    if (Module.vemiMusic) Module.vemiMusic.stop(fade_ms);
});
// clang-format on

}  // namespace

struct Music {};

void MusicDeleter::operator()(Music* music) const
{
    // Faded as the desktop's device fades, so that the end is no click.
    vemi_music_stop(FADE_OUT_MS);
    delete music;
}

MusicStart start_music(const std::string& path, const DeviceSound& sound, bool loop)
{
    MusicStart result;
    const MusicFile file = read_music_file(path);
    if (file.bytes.empty()) {
        result.notice = file.notice;
        return result;
    }
    if (vemi_music_start(file.bytes.data(), static_cast<int>(file.bytes.size()), loop ? 1 : 0,
                         sound.mono ? 0 : sound.stereo_separation_percent)
        == 0) {
        result.notice = without_music("Keine Soundausgabe m\x94glich");
        return result;
    }
    result.music.reset(new Music);
    return result;
}

void stop_music(MusicPtr& music)
{
    music.reset();
}
