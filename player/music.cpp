#include "player/music.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <atomic>
#include <cstdint>

#include "pc/pc.h"
#include "player/fade_out.h"
#include "player/music_file.h"
#include "player/quiet_audio.h"

struct Music {
    openmpt_module* module = nullptr;
    SDL_AudioDeviceID device = 0;
    DeviceSound sound{};
    bool audio_started = false;
    // Where the end stands: the main thread asks for the fade, the audio
    // thread says when it has rendered it and when the buffer after it.
    std::atomic<int> ending{0};
    FadeOut fade{};
};

enum Ending { PLAYING, FADE_ASKED, FADED, SILENT_AFTER_FADE };

namespace {

// Runs on SDL's audio thread; the main thread touches the module only before
// the device starts and after it is closed.
void render(void* userdata, Uint8* stream, int length)
{
    auto* music = static_cast<Music*>(userdata);
    auto* frames = reinterpret_cast<int16_t*>(stream);
    const std::size_t frame_count = static_cast<std::size_t>(length) / (2 * sizeof(int16_t));
    std::size_t done = 0;
    while (done < frame_count) {
        const std::size_t got = openmpt_module_read_interleaved_stereo(music->module, music->sound.rate,
                                                                       frame_count - done, frames + 2 * done);
        if (got == 0) break;  // played once to its end
        done += got;
    }
    for (std::size_t i = 2 * done; i < 2 * frame_count; ++i) frames[i] = 0;
    const int ending = music->ending.load(std::memory_order_acquire);
    if (ending == FADE_ASKED) {
        if (apply_fade_out(music->fade, frames, frame_count)) music->ending.store(FADED, std::memory_order_release);
    } else if (ending != PLAYING) {
        // The faded buffer has gone out: this one, silent, is the last.
        for (std::size_t i = 0; i < 2 * frame_count; ++i) frames[i] = 0;
        music->ending.store(SILENT_AFTER_FADE, std::memory_order_release);
    }
    shape_for_device(music->sound, frames, frame_count);
}

// A device that stops calling (a stalled sound server) holds the end up no
// longer than this; the music is then cut as it stands.
constexpr Uint32 FADE_WAIT_LIMIT_MS = 500;

}  // namespace

void MusicDeleter::operator()(Music* music) const
{
    if (music->device != 0) SDL_CloseAudioDevice(music->device);
    if (music->audio_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (music->module != nullptr) openmpt_module_destroy(music->module);
    delete music;
}

MusicStart start_music(const std::string& path, const DeviceSound& sound, bool loop)
{
    MusicStart result;
    MusicPtr music(new Music);
    music->sound = sound;

    const MusicFile file = read_music_file(path);
    if (file.bytes.empty()) {
        result.notice = file.notice;
        return result;
    }
    music->module = openmpt_module_create_from_memory2(file.bytes.data(), file.bytes.size(), openmpt_log_func_silent,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (music->module == nullptr) {
        result.notice = without_music("Musikdatei " + path + " ist nicht abspielbar");
        return result;
    }
    openmpt_module_set_repeat_count(music->module, loop ? -1 : 0);
    openmpt_module_set_render_param(music->module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                    sound.stereo_separation_percent);

    // The player's process must end on a signal as any other would.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    quiet_sound_library();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        result.notice = without_music("Keine Soundausgabe m\x94glich");
        return result;
    }
    music->audio_started = true;

    SDL_AudioSpec wanted{};
    wanted.freq = sound.rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = render;
    wanted.userdata = music.get();
    // No changes allowed: SDL converts to whatever the desktop's output takes.
    SDL_AudioSpec obtained{};
    music->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (music->device == 0) {
        result.notice = without_music("Keine Soundausgabe m\x94glich");
        return result;
    }
    SDL_PauseAudioDevice(music->device, 0);
    result.music = std::move(music);
    return result;
}

void stop_music(MusicPtr& music)
{
    if (music != nullptr && music->device != 0) {
        music->fade = fade_out_at(music->sound.rate);
        music->ending.store(FADE_ASKED, std::memory_order_release);
        const Uint32 start = SDL_GetTicks();
        while (music->ending.load(std::memory_order_acquire) != SILENT_AFTER_FADE
               && SDL_GetTicks() - start < FADE_WAIT_LIMIT_MS)
            SDL_Delay(1);
    }
    music.reset();
}
