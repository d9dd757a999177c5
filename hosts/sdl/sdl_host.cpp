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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/frame_clock.h"
#include "hosts/sdl/input.h"
#include "hosts/sdl/run_end.h"
#include "hosts/sdl/speech.h"
#include "hosts/sdl/speech_words.h"
#include "hosts/sdl/title.h"
#include "hosts/sdl/window.h"
#include "hosts/sdl/window_gone.h"
#include "hosts/shared/screen_lines.h"
#include "hosts/shared/screenshot.h"
#include "pc/host.h"
#include "pc/hosts.h"
#include "pc/notice.h"
#include "pc/print_seam.h"
#include "settings/port_language.h"
#include "settings/port_settings.h"
#include "settings/user_folders.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough to read a path twice; a newer notice goes below the older.
constexpr auto NOTICE_TIME = std::chrono::seconds(6);
constexpr std::size_t NOTICES_SHOWN = 3;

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
    uint32_t seen_printer_notice = 0;
    uint32_t seen_notices = 0;
    struct Shown {
        std::string text;
        Clock::time_point until;
    };
    std::deque<Shown> notices;  // over the picture now, oldest first
    bool held_hint = false;     // the hint of a held screen is shown
    bool help = false;          // the help of F1 is shown
    TitleState title;
    VisiblePicture frame;
    PictureWatch watch;
    FrameClock frame_clock;
    // What speech last looked at: the screen's text and the line under the
    // pointer, with the picture and the pointer's line they are of.
    Speech speech;
    SpokenScreen spoken;
    uint32_t spoken_generation = 0;
    int spoken_mouse_y = -1;
};

// The magazine's own texts are German, the port's words the reader's.
constexpr const char* MAGAZINE_LANGUAGE = "de";

const char* port_language()
{
    return port_language_is_german() ? "de" : "en";
}

void show_title(Host& h)
{
    set_window_title(h.window, window_title(h.title));
}

// The window's keys and the magazine's, in the reader's language.
std::vector<std::string> help_text()
{
    return {
        port_text("The window's keys"),
        port_text("F1           this help (any key closes it)"),
        port_text("F11, Alt+Enter  fullscreen on and off"),
        port_text("F9           next scaling: sharp, integer, square"),
        port_text("F12          screenshot into the pictures folder"),
        port_text("Ctrl+F10     keep the mouse in the window, or let it go"),
        port_text("Ctrl+C       copy the screen's text to the clipboard"),
        port_text("F5           read the page aloud again (speech)"),
        port_text("F6           stop speaking"),
        "",
        port_text("The magazine's keys"),
        port_text("Menu: Page Up/Down, cursor left/right   page"),
        port_text("      cursor up/down, mouse              point at a title"),
        port_text("      Enter, Space, left button          read the article"),
        port_text("Article: Page Up/Down, cursor up/down    page"),
        port_text("         F or C                          next colours"),
        port_text("         P or D                          print"),
        port_text("Escape, right button     back, and at the menu: quit"),
    };
}

// What lies over the picture: the help, or the notices and the hint.
void show_overlay(Host& h)
{
    if (h.window.window == nullptr) return;
    if (h.help) {
        set_overlay(h.window, help_text(), OverlayPlace::centre);
    } else {
        std::vector<std::string> words;
        for (const Host::Shown& n : h.notices) words.push_back(n.text);
        if (h.held_hint) words.push_back(port_text("A key or closing the window ends the magazine."));
        set_overlay(h.window, words, OverlayPlace::bottom);
    }
    h.repaint = true;
    h.frame_clock.due = true;
}

void add_notice(Host& h, const std::string& text, Clock::time_point now)
{
    h.notices.push_back(Host::Shown{text, now + NOTICE_TIME});
    say_words(h.speech, text, port_language(), false);
    while (h.notices.size() > NOTICES_SHOWN) h.notices.pop_front();
    show_overlay(h);
}

// New notices of the record, a held screen, and notices whose time is up.
void follow_notices(Host& h, Clock::time_point now)
{
    PcState* pc = h.pc;
    for (const std::string& text : new_notices(*pc, &h.seen_notices)) add_notice(h, text, now);
    // The printer's notice, which a print's child process may write alone.
    const uint32_t printed = pc->printer_notice_generation.load();
    if (printed != h.seen_printer_notice && printed % 2 == 0) {
        h.seen_printer_notice = printed;
        add_notice(h, pc->printer_notice, now);
    }
    const bool held = pc->console_held.load() != 0;
    bool changed = held != h.held_hint;
    h.held_hint = held;
    while (!h.notices.empty() && h.notices.front().until <= now) {
        h.notices.pop_front();
        changed = true;
    }
    if (changed) show_overlay(h);
}

// The scaling mode as the notice names it: the setting's word, which the
// settings file takes, with its meaning in the reader's language.
std::string scaling_mode_shown(ScalingMode mode)
{
    switch (mode) {
        case ScalingMode::sharp:
            return port_text("sharp (whole pixels, edges smoothed)");
        case ScalingMode::integer:
            return port_text("integer (whole multiples only)");
        case ScalingMode::square:
            return port_text("square (square pixels)");
    }
    return scaling_mode_name(mode);
}

// The scaling mode: VEMI_SCALING, else the one F9 chose last (kept with the
// window), else the settings file's `scaling`; an unknown one is named with
// where it was set, and the default taken.
ScalingMode scaling_to_use(const WindowState& kept)
{
    ScalingMode mode = ScalingMode::sharp;
    const char* chosen_now = std::getenv("VEMI_SCALING");
    if (kept.has_scaling && (chosen_now == nullptr || chosen_now[0] == '\0')) return kept.scaling;
    scaling_mode_named(port_setting_choice("scaling", "sharp", {"sharp", "integer", "square"}), &mode);
    return mode;
}

// False when the window cannot be had; the message says what to do instead.
bool open_host_window(Host& h)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The desktop matches the window to its entry by this (X11's WM_CLASS,
    // Wayland's app id): the entry's StartupWMClass and file name.
    setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_APP_ID, 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", WINDOW_APP_ID, 1);
    SDL_SetHint(SDL_HINT_APP_NAME, "VEMi-MaGSYSTEM");
    std::string error;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
    } else {
        h.sdl_started = true;
        const WindowState kept = load_window_state();
        if (open_window(h.window, window_title(h.title).c_str(), scaling_to_use(kept), kept, error)) {
            show_overlay(h);
            set_refresh_from_display(h.frame_clock, h.window.window);
            if (start_picture_watch(h.watch, h.pc)) return true;
            error = SDL_GetError();
        }
    }
    std::fprintf(
        stderr, "vemi: %s\n",
        port_text_with("cannot open the window: %s. Run without a window: VEMI_HOST=headless", {error}).c_str());
    return false;
}

// True when a frame was sent to the window. The picture is copied out of
// the record inside the picture's bracket: while a program is drawing, or
// when it began to draw during the copy, nothing is shown now, and its next
// publication brings the picture (pc/video_publish.cpp).
bool refresh(Host& h)
{
    PcState* pc = h.pc;
    uint32_t generation = pc->video_generation.load(std::memory_order_acquire);
    uint16_t mode = pc->video_mode.load();
    if (generation == h.seen_generation && mode == h.seen_mode && !h.repaint) return false;
    uint32_t sequence = 0;
    if (!host_begin_picture_copy(pc, &sequence)) return false;
    std::string error;
    const bool rendered = render_visible_picture(*pc, h.frame, error);
    if (!host_end_picture_copy(pc, sequence) || !rendered) return false;
    h.seen_generation = generation;
    h.seen_mode = mode;
    const bool sent = show_picture(h.window, h.frame, h.repaint);
    h.repaint = false;
    return sent;
}

// What the screen says now, against what it said when speech last looked:
// a published picture or the pointer on another line. The text is read
// inside the picture's bracket, so it is that of a whole picture.
void follow_speech(Host& h)
{
    if (!speech_wanted(h.speech)) return;
    PcState* pc = h.pc;
    const uint32_t generation = pc->video_generation.load(std::memory_order_acquire);
    const int mouse_y = pc->mouse_y;
    if (generation == h.spoken_generation && mouse_y == h.spoken_mouse_y) return;
    uint32_t sequence = 0;
    if (!host_begin_picture_copy(pc, &sequence)) return;
    const int height = h.window.shown.height;
    SpokenScreen now{screen_text_utf8(*pc, height), pointed_line_utf8(*pc, height)};
    if (!host_end_picture_copy(pc, sequence)) return;
    h.spoken_generation = generation;
    h.spoken_mouse_y = mouse_y;
    for (const Utterance& u : utterances_between(h.spoken, now))
        say_words(h.speech, u.words, MAGAZINE_LANGUAGE, u.interrupts);
    h.spoken = std::move(now);
}

void screenshot(Host& h)
{
    std::string error;
    std::string name = save_screenshot(*h.pc, screenshot_folder(), error);
    if (name.empty()) {
        show_notice(port_text_with("no screenshot: %s", {error}));
        return;
    }
    show_notice(port_text_with("screenshot saved: %s", {name}));
}

// Ctrl+C: the text that the screen shows, as UTF-8 lines, for other programs
// to paste.
void copy_screen_text(Host& h)
{
    const std::string text = screen_text_utf8(*h.pc, h.frame.height);
    if (text.empty()) {
        show_notice(port_text("no text on the screen to copy"));
        return;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        show_notice(port_text_with("nothing copied: %s", {SDL_GetError()}));
        return;
    }
    const long lines = 1 + std::count(text.begin(), text.end(), '\n');
    show_notice(port_text_with("the screen's text copied to the clipboard (%s lines)", {std::to_string(lines)}));
}

// Returns false when the window was closed.
bool handle(Host& h, const SDL_Event& e)
{
    if (take_picture_event(h.watch, e)) {
        h.frame_clock.due = true;
        return true;
    }
    if (e.type == SDL_QUIT) return false;
    if (window_gone(e, h.window.window)) {  // destroyed from outside: the run ends as on close
        note_window_gone();
        return false;
    }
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
            show_notice(port_text_with("scaling: %s", {scaling_mode_shown(h.window.mode)}));
            break;
        case WindowKey::help:
            h.help = true;
            h.input.help_open = true;
            show_overlay(h);
            break;
        case WindowKey::copy:
            copy_screen_text(h);
            break;
        case WindowKey::help_closed:
            h.help = false;
            show_overlay(h);
            break;
        case WindowKey::read_again:
            say_words(h.speech, page_words(h.spoken.text), MAGAZINE_LANGUAGE, true);
            break;
        case WindowKey::stop_speech:
            stop_speaking(h.speech);
            break;
        case WindowKey::none:
            break;
    }
    return true;
}

// How long the loop may sleep: until a picture is due, the oldest notice
// is to be cleared, or for ever (the picture watch and the desktop wake it;
// a notice or a held screen comes with a wake of the watch).
int sleep_ms(const Host& h, Clock::time_point now)
{
    int wait = ms_until_present(h.frame_clock, now);
    if (!h.notices.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(h.notices.front().until - now).count();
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
    return open && !window_gone_noted();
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
    h.title.issue = issue_from_environment();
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
            watch_for_window_gone();
            start_speech(h.speech, speech_setting());
            h.frame_clock.due = true;
        }
        if (!pump(h)) {
            host_quit(pc, 0);
            end_run_programs(pc, creator);
            closed = true;
            break;
        }
        Clock::time_point now = Clock::now();
        follow_notices(h, now);
        if (ms_until_present(h.frame_clock, now) == 0) {
            const bool sent = refresh(h);
            follow_program_pointer(pc, h.window, h.input);
            frame_done(h.frame_clock, now, sent);
        }
        follow_speech(h);
    }
    stop_picture_watch(h.watch);
    end_speech(h.speech);
    if (h.window.window != nullptr) {
        std::string problem;
        if (!save_window_state(window_state_of(h.window), problem))
            std::fprintf(stderr, "vemi: %s\n", port_text_with("the window's state is not kept: %s", {problem}).c_str());
    }
    // A window destroyed from outside is not destroyed again: the X error
    // of that would end the host with a failure after an orderly end.
    if (!window_gone_noted()) {
        close_window(h.window);
        if (h.sdl_started) SDL_Quit();
    }
    if (closed) {
        script.abandon();
        return status;
    }
    return script.finish();
}
