// The virtual PC as the magazine's programs see it: the one header of the
// platform that code in launcher/, gfx/, magtext/, menu/, reader/ and intro/
// may include. Everything the old programs took from DOS, the BIOS and the
// hardware comes through here; files and standard input stay the C++
// standard library's.
//
// Memory map seen through pc_peek*/pc_poke*:
//   0040h:0000h-00FFh  BIOS data area (keyboard head 001Ah, tail 001Ch, ring 001Eh-003Dh)
//   A000h:0000h-FFFFh  the 64 KB video window (window A of the VESA BIOS; in modes
//                      13h and 10h the first 64 KB of video memory, one byte a pixel)
//   C000h:xxxxh        video BIOS ROM, where the VESA mode list lives
// Reads of any other address give 0, writes there are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A file's own scratch buffer (static), filled before every use, so that no
// start of a program needs it as the image held it: the one-process build's
// table of globals leaves what lies in this section out, and a static
// global elsewhere stops that build (pc/single/README.md).
#define PC_SCRATCH __attribute__((section(".bss.vemi_scratch")))

// Registers of a software interrupt. `buffer` stands for ES:DI where a BIOS
// function fills a buffer of the caller (VBE functions 00h and 01h, 256 bytes).
struct Regs {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t es = 0;  // ES:BP returned by AX=1130h (ROM font pointer)
    uint16_t bp = 0;
    uint8_t* buffer = nullptr;
    bool zf = false;  // zero flag on return (interrupt 16h function 01h: set = no key)
};

// Interrupt 10h: video BIOS. AH=00h set mode (AL = 03h, 10h, 13h), AH=0Fh get
// mode (AL), AH=0Ch write pixel (AL colour, CX x, DX y), AH=0Dh read pixel (into
// AL), AX=1130h ROM font pointer in ES:BP (BH=03h 8 x 8, BH=06h 8 x 16; CX bytes
// a character), and the VESA BIOS Extension: AX=4F00h, 4F01h, 4F02h, 4F03h,
// 4F05h, 4F07h. A mode the PC cannot show is refused: the mode stays, AL=0FFh.
void pc_int10(Regs& r);
// Interrupt 16h: keyboard services. AH=00h wait for and take a key (AL = character,
// AH = scan code), AH=01h look at the next key without taking it (zf set when none).
void pc_int16(Regs& r);
// Interrupt 33h: mouse driver functions 0, 2, 3, 4, 7, 8.
void pc_int33(Regs& r);

// I/O ports: 3C7h/3C8h/3C9h DAC, 3DAh input status, 60h keyboard data,
// 378h/379h/37Ah printer. Other ports read FFh and ignore writes.
uint8_t pc_inb(uint16_t port);
void pc_outb(uint16_t port, uint8_t value);

// The interrupt flag: while it is clear, the keyboard interrupt delivers nothing.
void pc_cli();
void pc_sti();

uint8_t pc_peekb(uint16_t seg, uint16_t off);
uint16_t pc_peekw(uint16_t seg, uint16_t off);
void pc_pokeb(uint16_t seg, uint16_t off, uint8_t value);
void pc_pokew(uint16_t seg, uint16_t off, uint16_t value);
void pc_poked(uint16_t seg, uint16_t off, uint32_t value);  // one 32-bit store

// Blocks of bytes, as `rep movsb` and `rep stosb` through a far pointer
// moved them: byte i of the block is the byte at seg:(off + i), with the
// same rules as pc_peekb/pc_pokeb. The offset wraps at the end of the
// segment as a real one does: a block running past A000h:FFFFh goes on at
// A000h:0000h, in the same bank of the video window, and a block longer
// than 64 KB goes round again (the later bytes stay). The caller splits a
// run at a bank boundary and moves the window itself. A block that reaches
// video memory or the text screen notes the picture changed once.
void pc_poke_block(uint16_t seg, uint16_t off, const uint8_t* src, std::size_t n);
void pc_fill_block(uint16_t seg, uint16_t off, uint8_t value, std::size_t n);
void pc_peek_block(uint16_t seg, uint16_t off, uint8_t* dst, std::size_t n);
// The n bytes of video memory behind seg:off in the video window, to be
// written in place as through a far pointer, when they are all there in one
// piece (inside the segment and the window, before the end of video
// memory); else nullptr, and nothing is noted. The picture is noted changed:
// the caller writes the bytes before it next calls the PC.
uint8_t* pc_video_block(uint16_t seg, uint16_t off, std::size_t n);

// DOS: start the program file `program` of the current directory with the
// argument list argv (argv[0] first, ended by nullptr), without a shell, wait
// for it and return its exit status; 255 when it cannot be started. The child
// runs on this same PC.
int pc_exec(const char* program, const char* const argv[]);
// After pc_exec, as DOS reports a failed start (carry set, AX = error): 0 when
// the program ran (whatever its status), 2 file not found, 5 access denied,
// 8 not enough memory, 11 not a program.
int pc_exec_error();

// Opens a data file of the program for reading ("rb") only when it is a
// plain file of at most `max_bytes` bytes: a FIFO, a device or a directory is
// refused at once, as a missing file would be (nullptr, errno says why). No
// open ever waits for another process.
std::FILE* pc_open_data_file(const char* name, uint64_t max_bytes);

// Writes `size` bytes as the whole new content of the file `name`: into a
// file of its own, created beside it under a fresh name (nothing there is
// ever followed or reused), flushed to the disk and then renamed over the
// old one. 1 when done; 0 when not, `name` is then as it was and nothing is
// left behind. Readers and other writers only ever see a whole file.
int pc_write_file_whole(const char* name, const void* bytes, std::size_t size);
// DOS program end (interrupt 21h function 4Ch): the program ends with `status`,
// which its caller's pc_exec returns. Programs end through here, never through
// std::exit, so that a PC that runs its programs in one process gets control back.
[[noreturn]] void pc_exit(int status);

// DOS console input of one character without echo and without a break check.
// Returns 0-255, or -1 when the console input has ended.
int pc_getch();

// Console output: `text` is code page 437. It reaches standard output as UTF-8
// and the PC's 80 x 25 text screen as the characters themselves.
void pc_print(const char* text);
void pc_write(const char* text, std::size_t length);

// The library drew `count` characters (code page 437) from (x, y) of video
// memory over `cells` cells of 8 pixels, the rest blank: the PC keeps the
// text for the hosts (screen readers). The programs see nothing of it.
void pc_text_drawn(int16_t x, int16_t y, const uint8_t* codes, int count, int cells);

// Time of day: BIOS timer ticks since midnight (about 18.2 a second, interrupt 1Ah).
uint32_t pc_ticks_since_midnight();
// Milliseconds on the PC's clock, for waits measured in seconds.
uint64_t pc_clock_ms();
// A pause of the given length that still ends the program when the run is closed.
void pc_delay_ms(uint32_t ms);
// The same pause, ended early by the host's next key or mouse event: a wait
// for "a key or so many seconds" sleeps until one of the two.
void pc_delay_or_input_ms(uint32_t ms);

// Every program calls this first: it attaches to the PC of the run it was started
// in, or, started on its own, creates a PC and its host (VEMI_HOST, VEMI_SCRIPT).
void pc_boot();
