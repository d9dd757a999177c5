// What the devices of the PC share inside the library: the record of this
// process, the interrupt lock, the clock and the process's own bookkeeping.
// Programs never include this; they see pc/pc.h only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/state.h"

constexpr uint32_t PC_MAGIC = 0x4350'4D56;  // "VMPC"

// Where the video BIOS ROM keeps what it hands out.
constexpr uint16_t VIDEO_ROM_SEGMENT = 0xC000;
constexpr uint16_t ROM_OEM_STRING = 0x0080;
constexpr uint16_t ROM_MODE_LIST = 0x0100;
constexpr uint16_t ROM_FONT_8X8 = 0x1000;
constexpr uint16_t ROM_FONT_8X16 = 0x2000;
constexpr uint32_t VIDEO_ROM_SIZE = 0x8000;

// The PC of this process, after the run was ended by the host the program
// exits here (with quit_status). Every entry point of pc/pc.h starts with it.
PcState& pc_running();
void exit_if_quit(PcState& pc);
// A program attached to an inherited PC ends (status 1) once `parent`, the
// program that started it, is gone; 0 watches nobody.
void watch_parent(int parent);
// The PC of this process without the quit check, for the memory accesses.
PcState& pc_attached();
// The run was ended by the host: the running program ends with `status`
// (program_end.cpp: the process exits; single/: the program returns to its
// caller). Returns only while the process is already on its way out.
void end_program_for_quit(int status);

// The program file as a child process on this PC, which finds it through the
// inherited VEMI_PC_FD; its exit status, 255 when it cannot be started.
int exec_as_process(const char* program, const char* const argv[]);
// What pc_exec_error reports for the last start (0, or a DOS error code).
void set_exec_error(int dos_error_code);

// One line in the interrupt log.
void log_call(PcState& pc, uint8_t vector, const Regs& r);

// Initialises a fresh record in place (mode 3, empty screen, BDA, mouse).
void init_state(PcState& pc, const PcConfig& config);
// Makes `pc` the PC of this process and forgets the bookkeeping of any earlier one.
void adopt_state(PcState* pc, int fd);
// A new record that the run's programs share (a memfd that children inherit,
// its descriptor in *fd; or plain memory, *fd = -1, with one process a run).
PcState* create_shared_state(const PcConfig& config, int* fd);
// The PC a parent left in VEMI_PC_FD, or nullptr when the variable names none.
PcState* attach_inherited_state(int* fd);

// The interrupt lock. The program side (pc_cli, the keyboard and mouse
// services) takes it once per process: while this process has done pc_cli()
// its own services do not lock again.
void irq_lock(PcState& pc);
void irq_unlock(PcState& pc);
// Host side: waits for the lock, but gives up (false) when the run ends.
bool irq_lock_for_host(PcState& pc);
bool irq_held_by_program();
void irq_forget();  // a new PC: this process holds no lock of it
struct IrqSection {
    explicit IrqSection(PcState& p) : pc(p), locked(!irq_held_by_program())
    {
        if (locked) irq_lock(pc);
    }
    ~IrqSection()
    {
        if (locked) irq_unlock(pc);
    }
    IrqSection(const IrqSection&) = delete;
    IrqSection& operator=(const IrqSection&) = delete;
    PcState& pc;
    bool locked;
};

// Clock: microseconds since the PC was created; the virtual clock of tests
// advances by its step on every read.
uint64_t clock_now_us(PcState& pc);
bool clock_is_virtual(const PcState& pc);

// An input poll (port 60h, mouse function 3) that found nothing new since the
// previous one of this process: after a few such polls in a row it naps.
void idle_after_input_poll(PcState& pc);
// The same for interrupt 16h AH=01h, which an animation asks between its
// steps: one with drawing since the previous poll neither publishes nor naps.
void idle_after_keystroke_check(PcState& pc);
// The program looked at a clock (the time of day, the PC's milliseconds, the
// retrace): its next input nap is short, since it may be waiting for a time.
void note_clock_watched();
// The host has delivered a key or a mouse event: wakes every program napping for input.
void announce_input(PcState& pc);
// The input counter now, and a sleep until it moves away from `seen` (a key,
// a mouse event, the run's quit) or `us` have passed.
uint32_t input_seen(PcState& pc);
void wait_for_input(PcState& pc, uint32_t seen, uint64_t us);
// The mouse driver's ranges and position as a reset leaves them.
void mouse_driver_defaults(PcState& pc);
void idle_forget();

// Video. A change of what the picture shows (video memory, the DAC, the mode,
// the display start, the text screen in text mode) is noted before each
// write (video_changed: a plain load and store, but for the first change
// after a publication, which opens the picture's bracket) and published to
// the host when the program waits (publish_video, video_publish.cpp); a mode
// set publishes at once.
void video_changed(PcState& pc);
// Whether the picture changed since the last call (each input poll asks).
bool video_drawn_since_last_poll();
// Whether the text screen is what the picture shows (text mode 3).
bool text_screen_shown(const PcState& pc);
void publish_video(PcState& pc);
// The same, but only when the last publication is at least `us` old.
void publish_video_older_than(PcState& pc, uint64_t us);
void publish_video_now(PcState& pc);
// Moves video_generation and wakes a host sleeping on it: a picture, the
// run's end or its quit is there to be seen.
void wake_host(PcState& pc);
void video_publish_forget();
void load_default_dac_256(PcState& pc);
void load_ega_dac(PcState& pc);
void clear_video_memory(PcState& pc);
void clear_text_screen(PcState& pc);
// BIOS function 00h; false (mode unchanged) for a mode the PC cannot show.
bool set_bios_mode(PcState& pc, uint8_t mode, bool keep_memory);
void vesa_int10(PcState& pc, Regs& r);
uint8_t video_rom_byte(const PcState& pc, uint32_t offset);

// Ports of the devices.
uint8_t vga_inb(PcState& pc, uint16_t port);
void vga_forget();  // a new PC: this process has read no retrace status of it
void vga_outb(PcState& pc, uint16_t port, uint8_t value);
uint8_t keyboard_inb(PcState& pc);
uint8_t printer_inb(PcState& pc, uint16_t port);
void printer_outb(PcState& pc, uint16_t port, uint8_t value);
void printer_forget();  // finishes the open print job; the next byte reads the printer setting anew

// A program's start (run_start.cpp, the same for both ways of holding a
// run): the host VEMI_HOST names, or the window where a display exists (a
// message and exit status 1 otherwise); joining the run of the program that
// started this one, when it handed on its PC (false: none, this program
// begins a run).
enum class HostKind { headless, sdl };
HostKind chosen_host();
bool join_inherited_run();

// The executables that come with the programs (program_beside.cpp): the
// path of `name` beside this program's executable or in the folder that
// HOST_DIR_VARIABLE names (tests: the build's magazine directory), "" where
// neither has it (*looked_for, if given, is the path beside this program).
constexpr char HOST_DIR_VARIABLE[] = "VEMI_HOST_DIR";

// Files (files.cpp). `from` takes the name `to` unless `to` exists: in one
// step where the file system can, else by a second link and the removal of
// `from`; false with errno (EEXIST when `to` is there).
bool move_without_replacing(const std::string& from, const std::string& to);
// Removes the temporary files beside `name` (NAME.PID.N.HEX, as
// pc_write_file_whole makes them) of processes that are gone.
void remove_dead_temporaries(const std::string& name);
// Writes `bytes` whole under the first of `names` that is free, never
// replacing a file: written under a temporary name beside the first, then
// moved without replacing, so two writers at once never share a name and
// nobody sees a half file. The index of the name taken, or -1 with errno
// (EEXIST: all are taken).
int write_file_under_free_name(const std::vector<std::string>& names, const void* bytes, std::size_t size);
std::string program_beside(const char* name, std::string* looked_for);

// Console.
void console_restore_terminal();
// With the console in the window, at the run's end: the last text printed
// that no key has answered yet (the closing message, an error that ends the
// run) stays on the screen, with the host's hint over it (console_held),
// until a key or the window's close. Text printed while the run goes on is
// never held: the next program's picture simply replaces it.
void console_hold(PcState& pc);
// Whether the run about to be created keeps its console in the window
// (setting `console`: window; auto, the default, and terminal keep it
// on the terminal here, the vemi8 command decides auto).
bool console_wanted_in_window();

// The VESA modes the video BIOS knows (whether it lists them is PcConfig's
// mode list).
struct VesaMode {
    uint16_t number;
    uint16_t width, height;
    uint8_t bits_per_pixel, planes, memory_model;
};
const VesaMode* find_vesa_mode(uint16_t number);
