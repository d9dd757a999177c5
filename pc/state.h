// The whole state of the virtual PC: one plain record without pointers, so
// that every program of a run and the host can map the same bytes from shared
// memory. Fields that the host and the programs touch from different
// processes are std::atomic (lock-free, so they work across processes);
// the keyboard buffer and the mouse are guarded by `irq_lock`, which is also
// what pc_cli() takes, so a key can never arrive inside a cli/sti pair.
#pragma once

#include <pthread.h>
#include <atomic>
#include <cstdint>

constexpr uint32_t PC_VIDEO_MEMORY = 2u * 1024u * 1024u;
constexpr int PC_MAX_MODES = 16;
constexpr int PC_TEXT_COLUMNS = 80;
constexpr int PC_TEXT_ROWS = 25;
// Lines of text the PC keeps for the graphics modes: more than a 1024 x 768
// screen holds lines of the 16-line font.
constexpr int PC_SCREEN_TEXT_LINES = 64;
constexpr int PC_SCREEN_TEXT_COLUMNS = 128;  // 1024 pixels of 8-pixel cells
struct ScreenTextLine {
    int16_t y;     // video memory line of the text's top
    uint8_t used;  // 0: a free slot
    uint8_t cells[PC_SCREEN_TEXT_COLUMNS];
};
constexpr int PC_CALL_LOG = 256;
constexpr int PC_NOTICES = 4;
constexpr int PC_NOTICE_TEXT = 400;

// How the PC is built; tests change these before anything runs.
struct PcConfig {
    bool vesa_present = true;
    bool mouse_present = true;
    // VESA mode list as the BIOS reports it (ended by FFFFh in ROM).
    uint16_t mode_count = 4;
    uint16_t modes[PC_MAX_MODES] = {0x100, 0x101, 0x103, 0x105};
    uint16_t window_granularity_kb = 64;
    // A video BIOS that refuses one mode (a BIOS or VESA mode number): setting
    // it fails and the mode stays as it was. 0: every known mode is set.
    uint16_t refused_mode = 0;
    // A VESA mode whose mode information reports the planar memory model (3)
    // instead of packed pixel (4). 0: every mode is packed pixel.
    uint16_t planar_vesa_mode = 0;
    // A VESA BIOS whose VideoModePtr leads past the video ROM, into memory
    // that reads 0 for a whole segment: a mode list without FFFFh.
    bool mode_list_unended = false;
    // Printer at LPT1: 0 ready, 1 absent (status reads FFh, bytes go nowhere),
    // 2 stuck (busy for ever).
    uint8_t printer_mode = 0;
    // A virtual clock for tests: when non-zero, the clock advances only by this
    // many microseconds per read of port 3DAh or of the clock, and nobody sleeps.
    uint32_t virtual_clock_step_us = 0;
};

// One logged interrupt call, for tests that count BIOS calls.
// A VBE mode number as a program passes it to 4F01h and 4F02h (bit 15: keep
// video memory, bit 14: linear frame buffer) and as the PC holds the mode:
// the number proper is the rest.
constexpr uint16_t VBE_MODE_NUMBER_BITS = 0x3FFF;
constexpr uint16_t vbe_mode_number(uint32_t mode)
{
    return static_cast<uint16_t>(mode & VBE_MODE_NUMBER_BITS);
}

struct PcCall {
    uint8_t vector;  // 10h, 16h, 33h
    uint16_t ax, bx, cx, dx;
};

// One notice for the reader, UTF-8, ended by a zero byte.
struct PcNotice {
    std::atomic<uint32_t> sequence;
    uint32_t number;
    char text[PC_NOTICE_TEXT];
};

struct PcState {
    uint32_t magic;
    uint32_t size;
    PcConfig config;

    // Run control.
    std::atomic<int32_t> quit;         // set by the host: every program ends
    std::atomic<int32_t> quit_status;  // exit status the programs end with then
    std::atomic<int32_t> host_pid;     // the host process, 0 when none
    std::atomic<int32_t> run_ended;    // the program that created the PC has ended

    // Video.
    std::atomic<uint16_t> video_mode;  // 3, 10h, 13h, or the VESA mode number
    std::atomic<uint16_t> display_start_x;
    std::atomic<uint16_t> display_start_y;
    uint16_t window_a;  // window positions in granularity units
    uint16_t window_b;
    uint16_t bytes_per_line;
    // On a cache line of its own: a host spinning on it must not share the
    // line of what the program reads for every block it draws (window_a).
    alignas(64) std::atomic<uint32_t> video_generation;  // bumped on every change the host must show
    // The picture's bracket (video_publish.cpp): odd from a program's first
    // change of the picture after a publication until the next publication.
    // The host copies the picture only while it is even and holds
    // `host_copying` meanwhile, which a program about to draw waits out.
    std::atomic<uint32_t> drawing_sequence;
    std::atomic<uint32_t> host_copying;
    alignas(64) uint8_t dac[256][3];  // 6-bit components
    uint8_t dac_write_index, dac_write_step;
    uint8_t dac_read_index, dac_read_step;
    uint8_t video_memory[PC_VIDEO_MEMORY];

    // Text screen of mode 3: character and attribute, and the cursor.
    uint8_t text_screen[PC_TEXT_ROWS][PC_TEXT_COLUMNS][2];
    uint8_t cursor_row, cursor_column;

    // The text that the library drew in a graphics mode, for the hosts
    // (screen readers): code page 437 cells of 8 pixels per line of text,
    // by the video memory line the text's top lies on; blank cells are 0.
    // Cleared where the library clears the picture and at every mode set.
    // The programs never read it.
    ScreenTextLine screen_text[PC_SCREEN_TEXT_LINES];
    std::atomic<uint32_t> screen_text_generation;  // bumped on every change

    // Clock: when the PC was created (host's monotonic clock, microseconds),
    // and the virtual clock of tests.
    uint64_t start_us;
    std::atomic<uint64_t> virtual_us;

    // Interrupts, keyboard and mouse.
    pthread_mutex_t irq_lock;                 // process-shared, robust
    std::atomic<uint8_t> port60;              // last byte the keyboard sent
    std::atomic<uint8_t> port60_unread_make;  // a make code no read of port 60 has seen yet, 0 none
    std::atomic<uint32_t> input_generation;   // bumped on every key or mouse event
    uint8_t bios_data_area[256];              // segment 0040h
    int16_t mouse_x, mouse_y;
    int16_t mouse_min_x, mouse_max_x, mouse_min_y, mouse_max_y;
    uint16_t mouse_buttons;                      // bit 0 left, bit 1 right, bit 2 middle
    uint16_t mouse_presses_unread;               // buttons pressed since the last state read
    uint8_t mouse_visible_count;                 // driver's own pointer hidden unless 0 (unused by the hosts)
    std::atomic<uint32_t> mouse_set_generation;  // bumped when a program sets the position

    // Printer at LPT1.
    uint8_t printer_data, printer_control;
    std::atomic<uint32_t> printed_bytes;

    // Interrupt calls, most recent last (ring of PC_CALL_LOG).
    std::atomic<uint32_t> call_count;
    PcCall calls[PC_CALL_LOG];

    // Printer notices (pc/print_seam.h): where the last print went or why
    // it failed, for the window to show a few seconds. The generation is odd
    // while the text is being written and bumped to even once it is whole.
    std::atomic<uint32_t> printer_notice_generation;
    char printer_notice[200];
    // The console in the window (set by the program that creates the PC,
    // when the run has no terminal to talk to): pc_getch takes its keys from
    // the keyboard, the host shows text mode 3 from the start, and the run's
    // last text that no key has answered yet is held on the screen at the
    // run's end, with the host's hint that a key closes the window.
    std::atomic<int32_t> console_in_window;
    std::atomic<int32_t> console_unread;  // pid of the first program whose text is unread, 0 none
    std::atomic<int32_t> console_held;    // 1 while the run's end waits for that key

    // Notices for the reader (pc/notice.h): the last PC_NOTICES of the run,
    // notice n in slot n % PC_NOTICES. A slot's sequence is odd while its
    // text is being written and even once it is whole.
    std::atomic<uint32_t> notice_count;
    PcNotice notices[PC_NOTICES];
};

// The PC of this process (after pc_boot or pc_create_for_test); nullptr before.
PcState* pc_state();
