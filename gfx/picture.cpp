// PCX pictures of the picture container, and blocks of pixels.
#include "gfx/picture.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/fatal_end.h"
#include "gfx/palette.h"
#include "gfx/video.h"
#include "gfx/wide_bytes.h"
#include "pc/pc.h"

namespace {

// The loader's buffers. A picture file's bytes are read into one, most
// pictures in one read: a 640 x 480 picture of many colours codes to a few
// hundred KB. Decoded lines wait in the other on their way to the screen, as
// many whole lines as fit in 64 KB, with room behind them for a run that
// goes on past the last (a run is stored 64 bytes at once). Both are filled
// before every use.
constexpr std::size_t PICTURE_FILE_PIECE = 512 * 1024;
constexpr uint32_t PICTURE_LINES_BYTES = 64 * 1024;
PC_SCRATCH uint8_t picture_file_bytes[PICTURE_FILE_PIECE];
PC_SCRATCH uint8_t picture_lines[PICTURE_LINES_BYTES + 64 + 8];

// The bounds of a picture, from its 128-byte header.
struct PcxHeader {
    uint16_t x_min, y_min, x_max, y_max;
};

constexpr std::size_t HEADER_BYTES = 128;
constexpr std::size_t PALETTE_BYTES = 768;

// The largest side a picture may have: a whole screen of the largest mode the
// VESA BIOS lists is 1024 x 768. Bounds claiming more (up to 65536 x 65536)
// would keep the loader drawing for minutes.
constexpr uint32_t MAX_PICTURE_SIDE = 1024;

// A sprite is read a smaller piece at a time: it is a small picture at the
// start of a container that holds much more.
constexpr std::size_t SPRITE_PIECE = 16 * 1024;

// The picture's bytes, header and pixel codes, from a file a piece at a time
// or all in memory. Past the end every byte reads as FFh.
struct CodeReader {
    std::FILE* file = nullptr;
    const uint8_t* bytes = nullptr;
    std::size_t position = 0;
    std::size_t length = 0;
    // Where in the file bytes[0] lies; -1 when not known.
    long file_offset = -1;
    bool ended = false;
};

// The next piece of the file, at most `piece` bytes.
void read_piece(CodeReader& reader, std::size_t piece)
{
    if (reader.file == nullptr || reader.ended) {
        reader.ended = true;
        reader.position = reader.length = 0;
        return;
    }
    if (reader.file_offset >= 0) reader.file_offset += static_cast<long>(reader.length);
    reader.length =
        std::fread(picture_file_bytes, 1, piece < PICTURE_FILE_PIECE ? piece : PICTURE_FILE_PIECE, reader.file);
    reader.position = 0;
    reader.ended = reader.length == 0;
}

uint8_t next_code(CodeReader& reader)
{
    if (reader.position == reader.length) {
        read_piece(reader, PICTURE_FILE_PIECE);
        if (reader.ended) return 0xFF;
    }
    return reader.bytes[reader.position++];
}

uint32_t picture_pixels(const PcxHeader& header)
{
    return (static_cast<uint32_t>(header.x_max - header.x_min) + 1)
           * (static_cast<uint32_t>(header.y_max - header.y_min) + 1);
}

// The header's bounds. Bounds that wrap, or that claim more than a screen,
// would make a picture of up to billions of pixels: refused.
bool read_header(CodeReader& reader, PcxHeader& header)
{
    uint8_t bytes[HEADER_BYTES];
    for (uint8_t& b : bytes) b = next_code(reader);
    const auto word = [&](int at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); };
    header = {word(4), word(6), word(8), word(10)};
    return header.x_max >= header.x_min && header.y_max >= header.y_min
           && static_cast<uint32_t>(header.x_max - header.x_min) + 1 <= MAX_PICTURE_SIDE
           && static_cast<uint32_t>(header.y_max - header.y_min) + 1 <= MAX_PICTURE_SIDE;
}

// Opens the picture at `start_offset` and reads its header, with the first
// `piece` bytes from there. A picture the header refuses ends the program
// like a missing file.
std::FILE* open_picture(const char* file_name, uint32_t start_offset, std::size_t piece, CodeReader& reader,
                        PcxHeader& header, const char* message)
{
    // Only a plain file: a directory would read as garbage, a FIFO would hang.
    std::FILE* file = pc_open_data_file(file_name, UINT64_MAX);
    if (file == nullptr) {
        end_in_text_mode(message);
    }
    // Every read is a large one into picture_file_bytes: a buffer of the file's own
    // would only copy each byte once more.
    std::setvbuf(file, nullptr, _IONBF, 0);
    const bool at_start = std::fseek(file, static_cast<long>(start_offset), SEEK_SET) == 0;
    reader.file = file;
    reader.bytes = picture_file_bytes;
    reader.file_offset = at_start ? static_cast<long>(start_offset) : std::ftell(file);
    read_piece(reader, piece);
    if (!read_header(reader, header)) {
        std::fclose(file);
        end_in_text_mode(message);
    }
    return file;
}

// One pixel, or a run of one colour (C0h + count, then the colour); a count
// of 0 is a run of none.
struct PixelRun {
    uint8_t value;
    uint32_t times;
};

PixelRun next_run(CodeReader& reader)
{
    const uint8_t code = next_code(reader);
    if ((code & 0xC0) != 0xC0) return {code, 1};
    const uint32_t times = code & 0x3Fu;
    if (times == 0) return {0, 0};
    return {next_code(reader), times};
}

static_assert(std::endian::native == std::endian::little, "the code scan reads the first byte as the lowest");

// The count codes among 8 codes (C0h and up: bits 7 and 6 set), as the top
// bit of each such byte.
uint64_t count_codes(uint64_t codes)
{
    return codes & (codes << 1) & 0x8080'8080'8080'8080ull;
}

// One run into `out` from `done` on, as far as `room` goes.
void store_run(uint8_t* out, uint32_t done, uint32_t room, PixelRun run)
{
    if (done >= room) return;
    const uint32_t stored = room - done < run.times ? room - done : run.times;
    const uint64_t eight = run.value * 0x0101'0101'0101'0101ull;
    uint32_t i = 0;
    if (stored + 7 <= room - done) {
        // 8 bytes a store, the last one partly past the run.
        for (; i < stored; i += 8) std::memcpy(out + done + i, &eight, sizeof eight);
        return;
    }
    for (; i + 8 <= stored; i += 8) std::memcpy(out + done + i, &eight, sizeof eight);
    for (; i < stored; ++i) out[done + i] = run.value;
}

// Codes taken 16 at a time in two words: stores the 16 and returns how many
// of them are single pixels before the first count code.
struct WordScan {
    static constexpr uint32_t SPAN = 16;
    static uint32_t plain_codes(const uint8_t* code, uint8_t* out)
    {
        uint64_t first, second;
        std::memcpy(&first, code, sizeof first);
        std::memcpy(&second, code + 8, sizeof second);
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + 8, &second, sizeof second);
        const uint64_t counts_first = count_codes(first);
        const uint64_t counts_second = count_codes(second);
        if (counts_first != 0) return static_cast<uint32_t>(std::countr_zero(counts_first)) / 8;
        if (counts_second != 0) return 8 + static_cast<uint32_t>(std::countr_zero(counts_second)) / 8;
        return SPAN;
    }
    // The longest run, 63 pixels, in 8 stores whatever its length.
    static void fill_64(uint8_t* out, uint8_t value)
    {
        const uint64_t eight = value * 0x0101'0101'0101'0101ull;
        for (int i = 0; i < 64; i += 8) std::memcpy(out + i, &eight, sizeof eight);
    }
};

// Decodes pixels into `out` from `done` on until `goal` is reached and
// returns how many there are then. Single pixels stop at `goal`; a run is
// decoded whole and so may end past it, but only as far as `room` is it
// stored. Below `room` bytes past the last pixel may be written too: the
// pixels after them write over them, and beyond the pixels none are kept.
template <typename Scan>
inline __attribute__((always_inline)) uint32_t decode_pixels_by(CodeReader& codes, uint8_t* out, uint32_t done,
                                                                uint32_t goal, uint32_t room)
{
    while (done < goal) {
        // While the codes are in the buffer they are taken from a pointer of
        // its own: every store into `out` could change `codes` for all the
        // compiler knows, it would read them back after each.
        const uint8_t* code = codes.bytes + codes.position;
        const uint8_t* const end = codes.bytes + codes.length;
        while (done < goal) {
            if (static_cast<std::size_t>(end - code) >= Scan::SPAN && goal - done >= Scan::SPAN) {
                // All SPAN codes are stored; those from a count code on are
                // written over.
                const uint32_t plain = Scan::plain_codes(code, out + done);
                code += plain;
                done += plain;
                if (plain == Scan::SPAN) continue;
                if (done >= goal) break;
            }
            if (end - code < 2) break;  // a code that may need the next piece of the file
            if ((code[0] & 0xC0) != 0xC0) {
                out[done++] = *code++;
                continue;
            }
            const PixelRun run = {code[1], code[0] & 0x3Fu};
            code += run.times == 0 ? 1 : 2;  // a run of none: the next byte is a code again
            if (done < room && room - done >= 64) {
                Scan::fill_64(out + done, run.value);
            } else {
                store_run(out, done, room, run);
            }
            done += run.times;
        }
        codes.position = static_cast<std::size_t>(code - codes.bytes);
        if (done >= goal) break;
        const PixelRun run = next_run(codes);
        store_run(out, done, room, run);
        done += run.times;
    }
    return done;
}

uint32_t decode_pixels_by_words(CodeReader& codes, uint8_t* out, uint32_t done, uint32_t goal, uint32_t room)
{
    return decode_pixels_by<WordScan>(codes, out, done, goal, room);
}

#ifdef VEMI_WIDE_BYTES_BUILT
// As decode_pixels_by, 64 codes at a time: one compare finds their count
// codes, and the stretches and runs between them are walked in that mask,
// so that where a stretch ends never waits for the codes to be loaded.
// Stretches and runs are stored 64 bytes at once. Near the end of the
// codes, of the goal or of the room the rest is left to the plain loop.

// The most pixels 64 codes give (32 runs of 63), and a last store of 64.
constexpr uint32_t WINDOW_MOST = 32 * 63 + 64;

// One window of codes from position p; `checked` where its pixels could
// reach the goal or the room. Returns true where the walk must stop there.
template <bool checked>
WIDE_BYTES inline __attribute__((always_inline)) bool walk_window(const uint8_t* code, uint64_t counts, uint8_t* out,
                                                                  uint32_t& done, uint32_t goal, uint32_t room,
                                                                  uint32_t& p)
{
    while (p < 64) {
        if (checked && done + 64 > room) return true;
        const uint64_t ahead = counts >> p;
        const uint32_t stretch_end = ahead == 0 ? 64 : p + static_cast<uint32_t>(std::countr_zero(ahead));
        if (stretch_end > p) {
            _mm512_storeu_si512(out + done, _mm512_loadu_si512(code + p));
            if (checked && stretch_end - p >= goal - done) {
                // Single pixels stop at the goal.
                p += goal - done;
                done = goal;
                return true;
            }
            done += stretch_end - p;
            p = stretch_end;
            if (p == 64) return false;
            if (checked && done + 64 > room) return true;
        }
        const uint32_t times = code[p] & 0x3Fu;
        if (times == 0) {
            ++p;  // a run of none: the next byte is a code again
            continue;
        }
        _mm512_storeu_si512(out + done, _mm512_set1_epi8(static_cast<char>(code[p + 1])));
        done += times;
        p += 2;
        if (checked && done >= goal) return true;
    }
    return false;
}

WIDE_BYTES uint32_t decode_pixels_wide(CodeReader& codes, uint8_t* out, uint32_t done, uint32_t goal, uint32_t room)
{
    const uint8_t* code = codes.bytes + codes.position;
    const uint8_t* const end = codes.bytes + codes.length;
    const __m512i lowest_count_code = _mm512_set1_epi8(static_cast<char>(0xC0));
    const uint32_t limit = goal < room ? goal : room;
    // A window reads its 64 codes and the byte after them (a run's colour).
    while (end - code >= 65 && done < goal) {
        const uint64_t counts = _mm512_cmpge_epu8_mask(_mm512_loadu_si512(code), lowest_count_code);
        uint32_t p = 0;
        const bool stop = done + WINDOW_MOST <= limit ? walk_window<false>(code, counts, out, done, goal, room, p)
                                                      : walk_window<true>(code, counts, out, done, goal, room, p);
        code += p;
        if (stop) break;
    }
    codes.position = static_cast<std::size_t>(code - codes.bytes);
    return decode_pixels_by<WordScan>(codes, out, done, goal, room);
}
#endif

uint32_t decode_pixels(CodeReader& codes, uint8_t* out, uint32_t done, uint32_t goal, uint32_t room)
{
#ifdef VEMI_WIDE_BYTES_BUILT
    if (have_wide_bytes()) return decode_pixels_wide(codes, out, done, goal, room);
#endif
    return decode_pixels_by_words(codes, out, done, goal, room);
}

// Into memory only the picture's own pixels, and only as far as the buffer
// goes: decoding stops once the buffer is full, nothing more can be kept.
void decode_into_buffer(CodeReader& codes, const PcxHeader& header, uint8_t* buffer, std::size_t buffer_size)
{
    const uint32_t n = picture_pixels(header);
    const uint32_t goal = buffer_size < n ? static_cast<uint32_t>(buffer_size) : n;
    decode_pixels(codes, buffer, 0, goal, goal);
}

// A picture of whole lines of video memory (at x = 0, as wide as a line)
// is one run of video memory: it is decoded a bank at a time straight into
// the bytes behind the window, moving the window as rows of its pixels
// would. A run that goes on past a bank's end goes on in the next bank; the
// last run may go on past the picture's end, as it does on the screen.
// Where video memory ends the pixels go through pc_poke_block, which drops them.
void decode_onto_whole_lines(CodeReader& codes, uint32_t n, int16_t y)
{
    const uint32_t base = static_cast<uint32_t>(y) * bytes_per_line;
    uint32_t done = 0;    // pixels decoded, from the picture's first
    uint32_t stored = 0;  // of them on the screen
    uint8_t carried = 0;  // the colour of a run that went on past a bank's end
    while (stored < done || done < n) {
        const uint32_t at = base + stored;
        const uint32_t piece = 0x10000u - (at & 0xFFFFu);
        set_bank(static_cast<int16_t>(at >> 16));
        const uint16_t off = static_cast<uint16_t>(frame_window.offset + (at & 0xFFFFu));
        uint8_t* screen = pc_video_block(frame_window.segment, off, piece);
        uint8_t* out = screen != nullptr ? screen : picture_lines;
        uint32_t local = done - stored;
        std::memset(out, carried, local < piece ? local : piece);
        // The decoder's stores reach up to 64 bytes past the last pixel; where
        // the picture ends in this bank the screen there is kept.
        uint8_t behind_end[64];
        uint32_t end_at = 0;
        uint32_t behind = 0;
        if (done < n) {
            const uint32_t goal = n - stored < piece ? n - stored : piece;
            if (goal < piece) {
                end_at = goal;
                behind = piece - goal < sizeof behind_end ? piece - goal : sizeof behind_end;
                std::memcpy(behind_end, out + end_at, behind);
            }
            local = decode_pixels(codes, out, local, goal, piece);
            if (local < end_at + behind)
                std::memcpy(out + local, behind_end + (local - end_at), end_at + behind - local);
        }
        const uint32_t kept = local < piece ? local : piece;
        // A run cut at the bank's end filled it up to its last byte.
        if (local > piece) carried = out[piece - 1];
        if (screen == nullptr) pc_poke_block(frame_window.segment, off, picture_lines, kept);
        done = stored + local;
        stored += kept;
    }
}

// Onto the screen the lines go many at a time, each exactly as one row of
// pixels would put it, once they are decoded whole. A run is written whole,
// only between codes is the end tested: a last run that goes on past the
// picture's end lands on the line below it (and the lines after), pixel for
// pixel as single pixels did.
void decode_onto_screen(CodeReader& codes, const PcxHeader& header, int16_t x, int16_t y)
{
    const uint32_t width = static_cast<uint32_t>(header.x_max - header.x_min) + 1;
    const uint32_t n = picture_pixels(header);
    const uint32_t height = n / width;
    if (x == 0 && width == bytes_per_line && y >= 0 && static_cast<uint32_t>(y) + height + 1 < 32768) {
        decode_onto_whole_lines(codes, n, y);
        return;
    }
    const uint32_t lines_at_once = PICTURE_LINES_BYTES / width;
    const uint32_t lines_pixels = lines_at_once * width;
    uint32_t counter = 0;
    uint32_t filled = 0;
    uint32_t row = 0;
    while (counter < n) {
        const uint32_t room = lines_pixels - filled;
        const uint32_t goal = filled + (n - counter < room ? n - counter : room);
        const uint32_t before = filled;
        filled = decode_pixels(codes, picture_lines, filled, goal, sizeof picture_lines);
        counter += filled - before;
        if (filled >= lines_pixels) {
            put_rows(x, static_cast<int16_t>(y + row), picture_lines, width, lines_at_once);
            row += lines_at_once;
            filled -= lines_pixels;
            std::memmove(picture_lines, picture_lines + lines_pixels, filled);
        }
    }
    const uint32_t whole = filled / width;
    if (whole > 0) put_rows(x, static_cast<int16_t>(y + row), picture_lines, width, whole);
    if (filled % width > 0)
        put_row(x, static_cast<int16_t>(y + row + whole), picture_lines + whole * width, filled % width);
}

// The palette of `palette_option` 2: the 768 bytes before `end_offset`, each
// colour 0 to 255 taken down to the DAC's 0 to 63. Where the file's bytes
// were read already they are taken from there.
void read_palette(CodeReader& codes, uint32_t end_offset)
{
    uint8_t bytes[PALETTE_BYTES];
    const long at = static_cast<long>(static_cast<uint32_t>(end_offset - PALETTE_BYTES));
    std::size_t got = 0;
    if (codes.file_offset >= 0 && at >= codes.file_offset
        && static_cast<std::size_t>(at - codes.file_offset) + PALETTE_BYTES <= codes.length) {
        std::memcpy(bytes, codes.bytes + (at - codes.file_offset), PALETTE_BYTES);
        got = PALETTE_BYTES;
    } else if (std::fseek(codes.file, at, SEEK_SET) == 0) {
        // A place the seek cannot reach (where a long has 32 bits, past
        // 2 GB) lies past the end of any picture file: FFh, as there.
        got = std::fread(bytes, 1, PALETTE_BYTES, codes.file);
    }
    for (std::size_t i = 0; i < PALETTE_BYTES; ++i) {
        palette_buffer[i] = static_cast<uint8_t>((i < got ? bytes[i] : 0xFF) >> 2);
    }
}

}  // namespace

void show_gfx(const char* file_name, uint8_t palette_option, int16_t x, int16_t y, uint32_t start_offset,
              uint32_t end_offset)
{
    // The picture ends at end_offset where that is known: its bytes up to
    // there are all it needs, palette included.
    const std::size_t piece = end_offset > start_offset ? end_offset - start_offset : PICTURE_FILE_PIECE;
    CodeReader codes;
    PcxHeader header;
    std::FILE* file =
        open_picture(file_name, start_offset, piece, codes, header, "GFX-Datei kann nicht geladen werden!\n");
    decode_onto_screen(codes, header, x, y);
    if (palette_option == 2) read_palette(codes, end_offset);
    std::fclose(file);
}

void show_pcx(const uint8_t* bytes, std::size_t size, int16_t x, int16_t y)
{
    CodeReader codes;
    codes.bytes = bytes;
    codes.length = bytes == nullptr ? 0 : size;
    PcxHeader header;
    if (!read_header(codes, header)) end_in_text_mode("GFX-Datei kann nicht geladen werden!\n");
    decode_onto_screen(codes, header, x, y);
}

void decode_gfx(const char* file_name, uint8_t* buffer, std::size_t buffer_size, uint32_t start_offset)
{
    CodeReader codes;
    PcxHeader header;
    std::FILE* file = open_picture(file_name, start_offset, SPRITE_PIECE, codes, header,
                                   "GFX-Sprite-Datei kann nicht geladen werden!");
    decode_into_buffer(codes, header, buffer, buffer == nullptr ? 0 : buffer_size);
    std::fclose(file);
}

void save_block(uint8_t* buffer, int16_t x, int16_t y, uint16_t w, uint16_t count)
{
    const uint32_t total = static_cast<uint32_t>(count) + 1;
    const uint32_t line = static_cast<uint32_t>(w) + 1;
    int16_t cy = y;
    for (uint32_t i = 0; i < total; i += line, ++cy) {
        get_row(x, cy, buffer + i, total - i < line ? total - i : line);
    }
}

namespace {

// A row of a block whose shown pixels all lie in one bank: the pixels under
// it are read, the shown ones put in and the row written back whole, which
// moves the window exactly as the stretches between transparent pixels
// would. Returns false, having drawn nothing, where that does not hold.
bool put_row_over(const uint8_t* pixels, uint32_t n, int16_t x, int16_t y, int16_t transparent)
{
    uint32_t first = 0;
    while (first < n && static_cast<int8_t>(pixels[first]) == transparent) ++first;
    if (first == n) return true;
    uint32_t last = n - 1;
    while (static_cast<int8_t>(pixels[last]) == transparent) --last;
    const int32_t left = x + static_cast<int32_t>(first);
    const int32_t right = x + static_cast<int32_t>(last);
    if (right > 32767 || last - first + 1 > MAX_PICTURE_SIDE) return false;
    const int32_t line = static_cast<int32_t>(y) * static_cast<int32_t>(bytes_per_line);
    if (((line + left) >> 16) != ((line + right) >> 16)) return false;
    uint8_t row[MAX_PICTURE_SIDE];
    const uint32_t width = last - first + 1;
    uint32_t shown = 0;
    for (uint32_t k = first; k <= last; ++k) shown += static_cast<int8_t>(pixels[k]) != transparent;
    if (shown == width) {
        put_row(static_cast<int16_t>(left), y, pixels + first, width);
        return true;
    }
    get_row(static_cast<int16_t>(left), y, row, width);
    for (uint32_t k = 0; k < width; ++k) {
        if (static_cast<int8_t>(pixels[first + k]) != transparent) row[k] = pixels[first + k];
    }
    put_row(static_cast<int16_t>(left), y, row, width);
    return true;
}

}  // namespace

void put_block(const uint8_t* buffer, int16_t x, int16_t y, uint16_t w, uint16_t count, int16_t transparent)
{
    const uint32_t total = static_cast<uint32_t>(count) + 1;
    const uint32_t line = static_cast<uint32_t>(w) + 1;
    int16_t cy = y;
    for (uint32_t i = 0; i < total; i += line, ++cy) {
        const uint8_t* pixels = buffer + i;
        const uint32_t n = total - i < line ? total - i : line;
        // Signed comparison: only colours 0 to 127 can be transparent, and 1000 is none.
        if (put_row_over(pixels, n, x, cy, transparent)) continue;
        // Each stretch between transparent pixels is one row.
        uint32_t k = 0;
        while (k < n) {
            while (k < n && static_cast<int8_t>(pixels[k]) == transparent) ++k;
            const uint32_t first = k;
            while (k < n && static_cast<int8_t>(pixels[k]) != transparent) ++k;
            if (k > first)
                put_row(static_cast<int16_t>(x + static_cast<int32_t>(first)), cy, pixels + first, k - first);
        }
    }
}
