// Playing a parsed script on the PC from the host process: the keyboard, the
// mouse and the snapshots of the headless host. run_headless_host
// (pc/hosts.h) is this with the script read from its file and the message
// printed on standard error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/shared/script.h"
#include "pc/state.h"

struct HostTiming {
    uint32_t key_hold_ms = 50;     // a key and a click are held this long
    uint32_t type_gap_ms = 50;     // between the keys of `type`, so each release is seen
    uint32_t release_gap_ms = 30;  // after `key` and `click`, so the next press is a new one
    uint32_t stable_poll_ms = 5;   // how often wait-stable looks at the screen
    uint32_t end_wait_ms = 10000;  // after the last command, for the run to end by itself
};

struct ScriptResult {
    int status = 0;       // 0, or 2 when the script failed
    std::string message;  // why it failed, "script line 4: wait-mode timed out after 500 ms"
};

// Plays the commands in order. A failure (a wait that times out, a snapshot
// that cannot be written) ends the run with host_quit(pc, 2) at once. `quit`
// ends it with status 0. After the last command the host waits for the run to
// end by itself and ends it as `quit` would when it does not.
ScriptResult play_script(PcState* pc, const Script& script, const HostTiming& timing = HostTiming{});

// What wait-stable watches: video memory, the DAC, the mode and the display
// start, as they were at the last look.
struct ScreenCopy {
    std::vector<uint8_t> memory;  // empty before the first look
    uint8_t dac[256][3] = {};
    uint16_t mode = 0, start_x = 0, start_y = 0;
};

// Looks at the screen: true when it differs from `copy` (always at the first
// look), and `copy` then holds what it shows now. A plain comparison of the
// 2 MB is a few hundredths of a millisecond, also in a debug build.
bool screen_changed(const PcState& pc, ScreenCopy& copy);
