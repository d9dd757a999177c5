// The player's music in the page: the module file goes to the page's player,
// libopenmpt built for the web (the npm package chiptune3, see
// hosts/web/README.md), which renders it in an AudioWorklet through Web Audio.
// The device's stereo separation is kept; its rate and resolution are the
// browser's; the end fades as the desktop's does. A page without that player
// (the package not installed when the page was built) runs without music,
// after the same notice as a machine without sound.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "pc/pc.h"
#include "player/fade_out.h"
#include "player/music.h"

namespace {

constexpr std::size_t MUSIC_FILE_LIMIT = 64u << 20;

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

std::string without_music(const std::string& why)
{
    return why + " - das Magazin l\x84uft ohne Musik weiter.\n";
}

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
    std::FILE* file = pc_open_data_file(path.c_str(), MUSIC_FILE_LIMIT);
    if (file == nullptr) {
        const bool too_large = errno == EFBIG;
        result.notice = without_music("Musikdatei " + path + (too_large ? " ist nicht abspielbar" : " nicht gefunden"));
        return result;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    std::size_t got = 0;
    while (bytes.size() <= MUSIC_FILE_LIMIT && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool read_failed = std::ferror(file) != 0 || bytes.size() > MUSIC_FILE_LIMIT || bytes.empty();
    std::fclose(file);
    if (read_failed) {
        result.notice = without_music("Musikdatei " + path + " ist nicht abspielbar");
        return result;
    }
    if (vemi_music_start(bytes.data(), static_cast<int>(bytes.size()), loop ? 1 : 0,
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
