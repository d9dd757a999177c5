// The SDL host: one window for the whole run. It runs in the host process
// that pc_boot forks off the program that created the PC, and lives as long
// as the run: the window opens when the first graphics mode is set (before
// that the dialogue is on the terminal), or at once, in text mode 3, when the
// console is in the window (no terminal), and shows every mode the programs use
// from then on, and closes when the run ends. A script (VEMI_SCRIPT) plays
// beside the window on a thread of its own, exactly as the headless host
// plays it, so the run ends by itself as there once the script has run out.
//
// The loop sleeps on the desktop's events and on the programs' published
// pictures (frame_clock.h): a picture a program has finished is presented at
// once, at the next display refresh at the latest, and only when it really
// differs, so an idle screen costs nothing. Closing the window ends the run: host_quit, then every
// program of the run is seen to end (run_end.h).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "hosts/sdl/frame_clock.h"
#include "hosts/sdl/input.h"
#include "hosts/sdl/run_end.h"
#include "hosts/sdl/title.h"
#include "hosts/sdl/window.h"
#include "hosts/shared/screenshot.h"
#include "pc/host.h"
#include "pc/hosts.h"
#include "pc/print_seam.h"
#include "settings/port_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto NOTE_TIME = std::chrono::seconds(3);

// The script, played by the headless host's player on its own thread.
struct ScriptThread {
    std::thread thread;
    std::shared_ptr<std::atomic<int>> status = std::make_shared<std::atomic<int>>(0);

    void start(PcState* pc, const char* path)
    {
        auto result = status;
        thread = std::thread([pc, path, result] { result->store(run_headless_host(pc, path)); });
    }
    int finish()
    {
        if (thread.joinable()) thread.join();
        return status->load();
    }
    // The window was closed: the script's remaining waits are of no use now,
    // and the process ends without them.
    void abandon()
    {
        if (thread.joinable()) thread.detach();
    }
};

bool graphics_mode(uint16_t mode)
{
    return vbe_mode_number(mode) != 0x03;
}

struct Host {
    PcState* pc = nullptr;
    HostWindow window;
    InputState input;
    bool sdl_started = false;
    bool repaint = true;
    uint32_t seen_generation = 0;
    uint16_t seen_mode = 0xFFFF;
    Clock::time_point note_until{};
    uint32_t seen_printer_notice = 0;
    TitleState title;
    VisiblePicture frame;
    PictureWatch watch;
    FrameClock frame_clock;
};

void show_title(Host& h)
{
    set_window_title(h.window, window_title(h.title));
}

// A note in the title for a few seconds.
void note_in_title(Host& h, const std::string& note)
{
    h.title.note = note;
    show_title(h);
    h.note_until = Clock::now() + NOTE_TIME;
}

// The scaling mode of the settings (`scaling`, VEMI_SCALING); an unknown one
// is named with where it was set, and the default taken.
ScalingMode scaling_from_settings()
{
    ScalingMode mode = ScalingMode::sharp;
    scaling_mode_named(port_setting_choice("scaling", "sharp", {"sharp", "integer", "square"}), &mode);
    return mode;
}

// False when the window cannot be had; the message says what to do instead.
bool open_host_window(Host& h)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    std::string error;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
    } else {
        h.sdl_started = true;
        if (open_window(h.window, window_title(h.title).c_str(), scaling_from_settings(), error)) {
            set_refresh_from_display(h.frame_clock, h.window.window);
            if (start_picture_watch(h.watch, h.pc)) return true;
            error = SDL_GetError();
        }
    }
    std::fprintf(stderr, "vemi: cannot open the window: %s. Run without a window: VEMI_HOST=headless\n", error.c_str());
    return false;
}

void refresh(Host& h)
{
    PcState* pc = h.pc;
    uint32_t generation = pc->video_generation.load(std::memory_order_acquire);
    uint16_t mode = pc->video_mode.load();
    if (generation == h.seen_generation && mode == h.seen_mode && !h.repaint) return;
    h.seen_generation = generation;
    h.seen_mode = mode;
    std::string error;
    if (render_visible_picture(*pc, h.frame, error)) show_picture(h.window, h.frame, h.repaint);
    h.repaint = false;
}

void screenshot(Host& h)
{
    std::string error;
    std::string name = save_screenshot(*h.pc, "", error);
    if (name.empty()) {
        std::fprintf(stderr, "vemi: screenshot: %s\n", error.c_str());
        return;
    }
    note_in_title(h, name);
}

// Returns false when the window was closed.
bool handle(Host& h, const SDL_Event& e)
{
    if (take_picture_event(h.watch, e)) {
        h.frame_clock.due = true;
        return true;
    }
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                return false;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
                h.repaint = true;
                h.frame_clock.due = true;
                break;
            default:
                break;
        }
        return true;
    }
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        h.repaint = true;
        h.frame_clock.due = true;
        return true;
    }
    switch (handle_input_event(h.pc, h.window, h.input, e)) {
        case WindowKey::fullscreen:
            toggle_fullscreen(h.window);
            h.repaint = true;
            h.frame_clock.due = true;
            break;
        case WindowKey::screenshot:
            screenshot(h);
            break;
        case WindowKey::grab:
            set_pointer_grab(h.window, !h.window.grabbed);
            h.title.grabbed = h.window.grabbed;
            show_title(h);
            break;
        case WindowKey::scaling:
            h.window.mode = next_scaling_mode(h.window.mode);
            h.repaint = true;
            h.frame_clock.due = true;
            note_in_title(h, std::string("Skalierung: ") + scaling_mode_name(h.window.mode));
            break;
        case WindowKey::none:
            break;
    }
    return true;
}

// How long the loop may sleep: until a picture is due, the title's note is
// to be cleared, or for ever (the picture watch and the desktop wake it).
int sleep_ms(const Host& h, Clock::time_point now)
{
    int wait = ms_until_present(h.frame_clock, now);
    if (h.note_until != Clock::time_point{}) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(h.note_until - now).count();
        int note = left > 0 ? static_cast<int>(left) + 1 : 0;
        if (wait < 0 || note < wait) wait = note;
    }
    return wait;
}

// Events until there is something to do; false when the window was closed.
bool pump(Host& h)
{
    int wait = sleep_ms(h, Clock::now());
    SDL_Event e;
    bool open = true;
    if (wait == 0 ? SDL_PollEvent(&e) == 1 : SDL_WaitEventTimeout(&e, wait) == 1) {
        open = handle(h, e);
        while (open && SDL_PollEvent(&e) == 1) open = handle(h, e);
    }
    flush_pending_key(h.pc, h.input);
    return open;
}

}  // namespace

int run_sdl_host(PcState* pc, const char* script_path)
{
#ifdef VEMI_PC_SINGLE_PROCESS
    // The host is a thread of the run's own process.
    const pid_t creator = getpid();
#else
    const pid_t creator = getppid();
#endif
    ScriptThread script;
    if (script_path != nullptr && script_path[0] != '\0') script.start(pc, script_path);

    Host h;
    h.pc = pc;
    bool closed = false;
    int status = 0;
    uint32_t text_mode_seen = pc->video_generation.load();
    for (;;) {
        if (pc->run_ended.load() != 0) break;
        if (pc->quit.load() != 0) {
            end_run_programs(pc, creator);
            break;
        }
        if (h.window.window == nullptr) {
            if (!graphics_mode(pc->video_mode.load()) && pc->console_in_window.load() == 0) {
                // A mode set, the run's end or quit wakes it.
                text_mode_seen = host_wait_for_picture(pc, text_mode_seen, 1000);
                continue;
            }
            if (!open_host_window(h)) {
                host_quit(pc, 1);
                end_run_programs(pc, creator);
                status = 1;
                closed = true;
                break;
            }
            h.frame_clock.due = true;
        }
        if (!pump(h)) {
            host_quit(pc, 0);
            end_run_programs(pc, creator);
            closed = true;
            break;
        }
        Clock::time_point now = Clock::now();
        if (ms_until_present(h.frame_clock, now) == 0) {
            refresh(h);
            follow_program_pointer(pc, h.window, h.input);
            // Where a print went, or why it failed, for a few seconds.
            char notice[sizeof pc->printer_notice];
            if (read_printer_notice(*pc, h.seen_printer_notice, notice)) {
                note_in_title(h, notice);
                h.note_until = now + 2 * NOTE_TIME;
            }
            h.frame_clock.due = false;
            h.frame_clock.last_present = now;
        }
        if (h.note_until != Clock::time_point{} && now >= h.note_until) {
            h.title.note.clear();
            show_title(h);
            h.note_until = Clock::time_point{};
        }
    }
    stop_picture_watch(h.watch);
    close_window(h.window);
    if (h.sdl_started) SDL_Quit();
    if (closed) {
        script.abandon();
        return status;
    }
    return script.finish();
}
