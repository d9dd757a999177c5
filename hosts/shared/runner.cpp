#include "hosts/shared/runner.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "hosts/shared/png_file.h"
#include "hosts/shared/visible_picture.h"
#include "pc/host.h"
#include "pc/hosts.h"
#include "settings/port_language.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t LEFT_SHIFT = 0x2A;

void sleep_ms(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sleeps until the PC has something new to show (a published picture, a
// mode set, the run's end or quit) or `until` has come.
void sleep_for_picture(PcState* pc, Clock::time_point until)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    host_wait_for_picture(pc, pc->video_generation.load(), static_cast<int>(left) + 1);
}

// Once the run has ended nothing on the PC changes any more, so a pause in
// the script has nothing left to wait for. The end wakes the pause at once.
void sleep_unless_ended(PcState* pc, uint32_t ms)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (pc->run_ended.load() == 0 && Clock::now() < until) sleep_for_picture(pc, until);
}

uint64_t elapsed_ms(Clock::time_point since)
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

std::string line_prefix(const ScriptCommand& cmd)
{
    return "script line " + std::to_string(cmd.line) + ": ";
}

ScriptResult failure(PcState* pc, const ScriptCommand& cmd, const std::string& what)
{
    host_quit(pc, 2);
    return ScriptResult{2, line_prefix(cmd) + what};
}

ScriptResult timed_out(PcState* pc, const ScriptCommand& cmd)
{
    return failure(pc, cmd, std::string(script_op_name(cmd.op)) + " timed out after " + std::to_string(cmd.b) + " ms");
}

// Bit 15 (keep video memory) and bit 14 (linear frame buffer) of a VESA mode
// number say how the mode was set, not which mode it is.
uint16_t mode_number(uint32_t mode)
{
    return vbe_mode_number(mode);
}

bool wait_mode(PcState* pc, const ScriptCommand& cmd)
{
    const uint16_t wanted = mode_number(cmd.a);
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (mode_number(pc->video_mode.load()) == wanted) return true;
        if (elapsed_ms(start) >= cmd.b) return false;
        sleep_for_picture(pc, start + std::chrono::milliseconds(cmd.b));  // a mode set wakes it
    }
}

bool wait_stable(PcState* pc, const ScriptCommand& cmd, const HostTiming& timing)
{
    const Clock::time_point start = Clock::now();
    Clock::time_point changed = start;
    ScreenCopy copy;
    screen_changed(*pc, copy);
    for (;;) {
        if (screen_changed(*pc, copy)) changed = Clock::now();
        if (elapsed_ms(changed) >= cmd.a) return true;
        if (elapsed_ms(start) >= cmd.b) return false;
        sleep_ms(timing.stable_poll_ms);
    }
}

// Until the screen differs from how it was when the script last sent input:
// a change that came before this command counts too, so a program quicker
// than the script is never waited for in vain.
bool wait_change(PcState* pc, const ScriptCommand& cmd, const HostTiming& timing, const ScreenCopy& at_input)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        ScreenCopy now = at_input;
        if (screen_changed(*pc, now)) return true;
        if (elapsed_ms(start) >= cmd.b) return false;
        sleep_ms(timing.stable_poll_ms);
    }
}

bool is_input(ScriptOp op)
{
    return op == ScriptOp::key || op == ScriptOp::key_down || op == ScriptOp::key_up || op == ScriptOp::type
           || op == ScriptOp::mouse || op == ScriptOp::button_down || op == ScriptOp::button_up
           || op == ScriptOp::click;
}

void press(PcState* pc, uint8_t scancode, uint8_t character, uint32_t hold_ms)
{
    host_key(pc, scancode, true, character);
    sleep_ms(hold_ms);
    host_key(pc, scancode, false, 0);
}

void type_text(PcState* pc, const std::string& text, const HostTiming& timing)
{
    for (char c : text) {
        TypedKey key;
        if (!typed_key(c, key)) continue;  // the parser has refused such text already
        if (key.shift) host_key(pc, LEFT_SHIFT, true, 0);
        press(pc, key.scancode, key.character, timing.key_hold_ms);
        if (key.shift) host_key(pc, LEFT_SHIFT, false, 0);
        sleep_ms(timing.type_gap_ms);
    }
}

bool snap(const PcState& pc, const std::string& path, std::string& error)
{
    VisiblePicture picture;
    return render_visible_picture(pc, picture, error) && write_indexed_png(path.c_str(), picture, error);
}

}  // namespace

bool screen_changed(const PcState& pc, ScreenCopy& copy)
{
    const uint16_t mode = pc.video_mode.load();
    const uint16_t start_x = pc.display_start_x.load();
    const uint16_t start_y = pc.display_start_y.load();
    const bool same = copy.memory.size() == PC_VIDEO_MEMORY && copy.mode == mode && copy.start_x == start_x
                      && copy.start_y == start_y && std::memcmp(copy.dac, pc.dac, sizeof copy.dac) == 0
                      && std::memcmp(copy.memory.data(), pc.video_memory, PC_VIDEO_MEMORY) == 0;
    if (same) return false;
    copy.memory.assign(pc.video_memory, pc.video_memory + PC_VIDEO_MEMORY);
    std::memcpy(copy.dac, pc.dac, sizeof copy.dac);
    copy.mode = mode;
    copy.start_x = start_x;
    copy.start_y = start_y;
    return true;
}

ScriptResult play_script(PcState* pc, const Script& script, const HostTiming& timing)
{
    ScreenCopy at_input;  // the screen as the last input found it
    for (const ScriptCommand& cmd : script.commands) {
        if (is_input(cmd.op)) screen_changed(*pc, at_input);
        switch (cmd.op) {
            case ScriptOp::sleep:
                sleep_unless_ended(pc, cmd.a);
                break;
            case ScriptOp::wait_mode:
                if (!wait_mode(pc, cmd)) return timed_out(pc, cmd);
                break;
            case ScriptOp::wait_stable:
                if (!wait_stable(pc, cmd, timing)) return timed_out(pc, cmd);
                break;
            case ScriptOp::wait_change:
                if (!wait_change(pc, cmd, timing, at_input)) return timed_out(pc, cmd);
                break;
            case ScriptOp::key:
                press(pc, static_cast<uint8_t>(cmd.a), 0, timing.key_hold_ms);
                sleep_unless_ended(pc, timing.release_gap_ms);
                break;
            case ScriptOp::key_down:
                host_key(pc, static_cast<uint8_t>(cmd.a), true, 0);
                break;
            case ScriptOp::key_up:
                host_key(pc, static_cast<uint8_t>(cmd.a), false, 0);
                break;
            case ScriptOp::type:
                type_text(pc, cmd.text, timing);
                break;
            case ScriptOp::mouse:
                host_mouse_move(pc, static_cast<int>(cmd.a), static_cast<int>(cmd.b));
                break;
            case ScriptOp::button_down:
                host_mouse_button(pc, static_cast<int>(cmd.a), true);
                break;
            case ScriptOp::button_up:
                host_mouse_button(pc, static_cast<int>(cmd.a), false);
                break;
            case ScriptOp::click:
                host_mouse_button(pc, static_cast<int>(cmd.a), true);
                sleep_ms(timing.key_hold_ms);
                host_mouse_button(pc, static_cast<int>(cmd.a), false);
                sleep_unless_ended(pc, timing.release_gap_ms);
                break;
            case ScriptOp::snap: {
                std::string error;
                if (!snap(*pc, cmd.text, error)) return failure(pc, cmd, "snap: " + error);
                break;
            }
            case ScriptOp::quit:
                host_quit(pc, 0);
                return ScriptResult{};
        }
    }
    // The script has run out: the run may still end by itself.
    const Clock::time_point start = Clock::now();
    const Clock::time_point until = start + std::chrono::milliseconds(timing.end_wait_ms);
    while (pc->run_ended.load() == 0 && elapsed_ms(start) < timing.end_wait_ms) sleep_for_picture(pc, until);
    if (pc->run_ended.load() == 0) host_quit(pc, 0);
    return ScriptResult{};
}

int run_without_input(PcState* pc, const HostTiming& timing)
{
    // Nothing can press a key here: a program waiting for one waits in vain.
    // The run may still end by itself (a guard message, a dialogue on the
    // terminal); one that does not is ended, and said to have had no input.
    const Clock::time_point start = Clock::now();
    const Clock::time_point until = start + std::chrono::milliseconds(timing.end_wait_ms);
    while (pc->run_ended.load() == 0 && elapsed_ms(start) < timing.end_wait_ms) sleep_for_picture(pc, until);
    if (pc->run_ended.load() != 0) return 0;
    std::fprintf(stderr, "vemi: %s\n",
                 port_text_with("the run has no input: without a window the programs get keys only from a script "
                                "(VEMI_SCRIPT=FILE, see the README); it is ended after %s s",
                                {std::to_string(timing.end_wait_ms / 1000)})
                     .c_str());
    host_quit(pc, NO_INPUT_STATUS);
    return NO_INPUT_STATUS;
}

// The whole script file; false with errno set when it cannot be read.
static bool read_script_file(const char* path, std::string& text)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    bool ok = std::ferror(file) == 0;
    int saved = errno;
    std::fclose(file);
    errno = saved;
    return ok;
}

int run_headless_host(PcState* pc, const char* script_path)
{
    std::string text;
    if (script_path != nullptr && script_path[0] != '\0' && !read_script_file(script_path, text)) {
        std::fprintf(stderr, "vemi: cannot read script '%s': %s\n", script_path, std::strerror(errno));
        host_quit(pc, 2);
        return 2;
    }
    Script script = parse_script(text);
    if (!script.error.empty()) {
        std::fprintf(stderr, "vemi: %s\n", script.error.c_str());
        host_quit(pc, 2);
        return 2;
    }
    if (script_path == nullptr || script_path[0] == '\0') return run_without_input(pc, HostTiming{});
    ScriptResult result = play_script(pc, script);
    if (!result.message.empty()) std::fprintf(stderr, "vemi: %s\n", result.message.c_str());
    return result.status;
}
