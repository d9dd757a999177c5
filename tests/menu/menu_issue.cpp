#include "menu_issue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "magtext/issue_format.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::write_file;

// A PCX picture of w x h pixels, rows coded on their own as the usual writers do.
std::vector<uint8_t> encode_pcx(int w, int h, uint8_t (*colour_of_row)(int y), const uint8_t* palette)
{
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[8] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[9] = static_cast<uint8_t>((w - 1) >> 8);
    out[10] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[11] = static_cast<uint8_t>((h - 1) >> 8);
    out[65] = 1;
    out[66] = static_cast<uint8_t>(w & 0xFF);
    out[67] = static_cast<uint8_t>(w >> 8);
    for (int y = 0; y < h; ++y) {
        const uint8_t v = colour_of_row(y);
        for (int left = w; left > 0;) {
            const int run = left < 63 ? left : 63;
            if (run == 1 && v < 0xC0) {
                out.push_back(v);
            } else {
                out.push_back(static_cast<uint8_t>(0xC0 | run));
                out.push_back(v);
            }
            left -= run;
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), palette, palette + 768);
    return out;
}

// Puts the picture at `start` with its palette ending at `end`, zeros between.
void place_picture(std::vector<uint8_t>& container, std::vector<uint8_t> picture, std::size_t start, std::size_t end)
{
    const std::size_t data_size = picture.size() - 768;
    if (start + data_size > end - 768) {
        throw std::runtime_error("fixture picture does not fit its room");
    }
    std::copy(picture.begin(), picture.begin() + static_cast<long>(data_size), container.begin() + static_cast<long>(start));
    std::copy(picture.end() - 768, picture.end(), container.begin() + static_cast<long>(end - 768));
}

uint8_t background_row(int y)
{
    if (y < 191) {
        return HIDDEN_HEADER_COLOUR;
    }
    return y < 271 ? VISIBLE_HEADER_COLOUR : LIST_BACKGROUND_COLOUR;
}

uint8_t bar_row(int) { return BUTTON_BAR_COLOUR; }
uint8_t pointer_row(int) { return POINTER_COLOUR; }

}  // namespace

Entry numbered_entry(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "ARTI%04d", i);
    std::string prefix;
    if (i % 3 == 1) {
        prefix = "^3";
    } else if (i % 3 == 2) {
        prefix = "\xF8" "5";
    }
    return {prefix + std::string(static_cast<std::size_t>(numbered_entry_cells(i)), 'X'), name};
}

uint8_t numbered_entry_colour(int i)
{
    static const uint8_t colours[3] = {33, 253, 53};
    return colours[i % 3];
}

int numbered_entry_cells(int i) { return i % 40 + 1; }

std::vector<Entry> numbered_entries(int count)
{
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(numbered_entry(i));
    }
    return entries;
}

MenuIssue::MenuIssue() = default;

MenuIssue::~MenuIssue()
{
    // MENU_KEEP_FIXTURES keeps the directory, snapshots and all, for a look after a failure.
    if (std::getenv("MENU_KEEP_FIXTURES") != nullptr) {
        std::fprintf(stderr, "fixture kept in %s\n", dir_.c_str());
        scratch_.keep();
    }
}

void MenuIssue::write_text_file(const std::vector<Entry>& entries, bool with_end_marker)
{
    std::string bytes;
    for (const Entry& e : entries) {
        bytes += e.title + "\r\n" + e.name + "\r\n";
    }
    if (with_end_marker) {
        for (const Entry& e : entries) {
            if (e.name.size() == 8 && e.name[0] != '@') {
                bytes += "\xFE" + e.name + "\r\nText von " + e.name + "\r\n";
            }
        }
        bytes += "\xFE";
    }
    write_raw_text_file(bytes);
}

void MenuIssue::write_raw_text_file(const std::string& bytes) { write_file(path("vemi8txt.dat"), bytes); }

void MenuIssue::write_pictures()
{
    uint8_t palette[768];
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>((i & 63) << 2);
        palette[3 * i + 1] = static_cast<uint8_t>(((i >> 2) & 63) << 2);
        palette[3 * i + 2] = FIXTURE_BLUE << 2;
    }
    palette[0] = palette[1] = 0;
    uint8_t unused_palette[768];
    std::memset(unused_palette, 0x3F, sizeof unused_palette);

    std::vector<uint8_t> container(BUTTONS_PICTURE.end, 0);
    place_picture(container, encode_pcx(10, 20, pointer_row, unused_palette), POINTER_PICTURE.start, POINTER_PICTURE.end);
    place_picture(container, encode_pcx(640, 480, background_row, palette), BACKGROUND_PICTURE.start, BACKGROUND_PICTURE.end);
    place_picture(container, encode_pcx(640, 16, bar_row, unused_palette), BUTTONS_PICTURE.start, BUTTONS_PICTURE.end);
    write_file(path("vemi8.-6-"), std::string(container.begin(), container.end()));
}

void MenuIssue::write_font()
{
    // Every glyph but 0 and the space is a filled cell, so that a snapshot
    // shows each drawn character as an 8 x 16 block of its colour.
    std::string font(4096, '\xFF');
    for (const int c : {0, int{' '}}) {
        std::fill(font.begin() + c * 16, font.begin() + c * 16 + 16, '\0');
    }
    write_file(path("vemi8.-5-"), font);
}

void MenuIssue::write_reader(ReaderKind kind)
{
    const std::string file = path("vemi8.-1-");
    std::filesystem::remove(file);
    if (kind == ReaderKind::missing) {
        return;
    }
    if (kind == ReaderKind::records) {
        write_file(file,
                   "#!/bin/sh\n"
                   "{ printf 'argc=%s' \"$#\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> reader_calls.txt\n");
    } else {
        write_file(file, "#!/bin/sh\necho crashed >> reader_calls.txt\nkill -SEGV $$\n");
    }
    chmod(file.c_str(), 0755);
}

void MenuIssue::write_issue(const std::vector<Entry>& entries)
{
    write_text_file(entries);
    write_pictures();
    write_font();
    write_reader(ReaderKind::records);
}

void MenuIssue::copy_from(const std::string& source_dir, const std::vector<std::string>& names)
{
    for (const std::string& n : names) {
        std::filesystem::copy_file(source_dir + "/" + n, path(n), std::filesystem::copy_options::overwrite_existing);
    }
}

MenuRun MenuIssue::run(const std::string& script, int timeout_ms) const
{
    test_support::RunOptions options;
    options.script = script;
    options.timeout_ms = timeout_ms;
    const test_support::ProgramRun run = test_support::run_program(dir_, VEMI8_PATH, {"vemi8.exe"}, options);
    MenuRun result;
    result.status = run.timed_out ? -2 : run.signal != 0 ? 128 + run.signal : run.status;
    result.out = run.out;
    result.err = run.err;
    return result;
}

std::vector<std::string> MenuIssue::reader_calls() const
{
    std::vector<std::string> calls;
    std::ifstream f(path("reader_calls.txt"));
    for (std::string line; std::getline(f, line);) {
        calls.push_back(line);
    }
    return calls;
}

Snapshot MenuIssue::snap(const std::string& name) const
{
    const std::string file_path = path(name);
    const StoredPng png = read_stored_png(file_path);
    if (!png.ok) {
        throw std::runtime_error("no snapshot " + file_path);
    }
    if (png.colour_type != 3 || png.bit_depth != 8) {  // 3: PNG_COLOR_TYPE_PALETTE
        throw std::runtime_error("snapshot is not 8-bit indexed: " + file_path);
    }
    Snapshot s;
    s.width = static_cast<int>(png.width);
    s.height = static_cast<int>(png.height);
    s.pixels = png.pixels;
    s.palette.assign(768, 0);
    std::copy_n(png.palette.begin(), std::min<std::size_t>(png.palette.size(), 768), s.palette.begin());
    return s;
}

int drawn_cells(const Snapshot& s, int row)
{
    const int y = visible_row(271 + 16 * row + 8);
    int k = 0;
    while (k < 80 && s.at(8 * k + 4, y) != 0) {
        ++k;
    }
    return k;
}

uint8_t first_cell_colour(const Snapshot& s, int row) { return s.at(4, visible_row(271 + 16 * row + 8)); }

int pointer_drawn_at(const Snapshot& s, int x, int y)
{
    // A pointer low on the screen is only partly visible; its visible rows count.
    int seen = 0;
    for (int dy = 0; dy < 20; ++dy) {
        const int sy = visible_row(y + dy);
        if (sy < 0 || sy >= s.height) {
            continue;
        }
        for (int dx = 0; dx < 10; ++dx) {
            if (x + dx >= s.width || s.at(x + dx, sy) != POINTER_COLOUR) {
                return 0;
            }
        }
        ++seen;
    }
    return seen > 0;
}
