/*
 * Builds a magazine issue in a scratch directory, runs the menu there under a script, and turns
 * what the run leaves behind into values a test can compare. The write functions and copy_from
 * must come before run, because they supply the files the menu works with; reader_calls and snap
 * then read the log and the pictures from the same directory. Numbered entries tie title length
 * and colour to the index, so the pixel helpers at the end can tell from a snapshot which entry a
 * row shows.
 */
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
#include "tools/container.h"
#include "tools/image.h"

namespace {

using test_support::write_file;

uint8_t background_row(int y)
{
    if (y < 191) {
        return HIDDEN_HEADER_COLOUR;
    }
    return y < 271 ? VISIBLE_HEADER_COLOUR : LIST_BACKGROUND_COLOUR;
}

// The row is ignored; the parameter is there so that the function fits fixture_picture's callback.
uint8_t bar_row(int)
{
    return BUTTON_BAR_COLOUR;
}
uint8_t pointer_row(int)
{
    return POINTER_COLOUR;
}

}  // namespace

// Entry 4 becomes "^3" followed by five X, named ARTI0004. Up to 9999 the name has eight
// characters, the length write_text_file requires before it adds an article text.
Entry numbered_entry(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "ARTI%04d", i);
    std::string prefix;
    if (i % 3 == 1) {
        prefix = "^3";
    } else if (i % 3 == 2) {
        // The literal is split because a hex escape takes every hex digit that follows; joined,
        // the 5 would become part of it.
        prefix =
            "\xF8"
            "5";
    }
    return {prefix + std::string(static_cast<std::size_t>(numbered_entry_cells(i)), 'X'), name};
}

// The order follows the prefixes in numbered_entry: none, "^3", then the \xF8 one. Both must
// change together.
uint8_t numbered_entry_colour(int i)
{
    static const uint8_t colours[3] = {33, 253, 53};
    return colours[i % 3];
}

// Gives 1 to 40, never 0, so a drawn row differs from an empty one. Entries 0 and 40 have the same
// length but different colours; length and colour together repeat only after 120 entries.
int numbered_entry_cells(int i)
{
    return i % 40 + 1;
}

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

// Each entry is a title line and a name line. With the end marker, article texts follow, each
// opened by \xFE and its name, and a lone \xFE closes the file.
void MenuIssue::write_text_file(const std::vector<Entry>& entries, bool with_end_marker)
{
    std::string bytes;
    for (const Entry& e : entries) {
        bytes += e.title + "\r\n" + e.name + "\r\n";
    }
    if (with_end_marker) {
        for (const Entry& e : entries) {
            // Entries whose name starts with '@' or is not eight characters long stay in the list
            // but get no text.
            if (e.name.size() == 8 && e.name[0] != '@') {
                bytes += "\xFE" + e.name + "\r\nText von " + e.name + "\r\n";
            }
        }
        bytes += "\xFE";
    }
    write_raw_text_file(bytes);
}

void MenuIssue::write_raw_text_file(const std::string& bytes)
{
    write_file(path("vemi8txt.dat"), bytes);
}

namespace {

// Built with the editors' own encoder, so that the fixture's container is
// one that vemi-issue would make.
tools::IndexedImage fixture_picture(int width, int height, uint8_t (*colour_of_row)(int y), const uint8_t* palette)
{
    tools::IndexedImage image = tools::make_image(width, height, 0);
    for (int y = 0; y < height; ++y) {
        std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, colour_of_row(y));
    }
    std::copy_n(palette, 768, image.palette.begin());
    return image;
}

}  // namespace

// Only the background carries the computed palette. Its blue is the same for every colour, so a
// test can see which colours have lost it. Red and green are six-bit values shifted up by two:
// colour 33 gets red 132 and green 32.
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

    // The pictures must stand in the same order as the names passed to compose_container.
    const std::vector<tools::IndexedImage> pictures = {
        fixture_picture(POINTER_PICTURE.width, POINTER_PICTURE.height, pointer_row, unused_palette),
        fixture_picture(BACKGROUND_PICTURE.width, BACKGROUND_PICTURE.height, background_row, palette),
        fixture_picture(BUTTONS_PICTURE.width, 16, bar_row, unused_palette),
        fixture_picture(PANEL_PICTURE.width, PANEL_PICTURE.height, bar_row, unused_palette)};
    std::vector<uint8_t> container;
    tools::Findings findings;
    if (!tools::compose_container(pictures, {"pointer", "background", "buttons", "panel"}, container, findings)) {
        throw std::runtime_error("the fixture's pictures do not fit their slots");
    }
    write_file(path(PICTURE_FILE_NAME), std::string(container.begin(), container.end()));
}

void MenuIssue::write_font()
{
    // Every glyph but 0 and the space is a filled cell, so that a snapshot
    // shows each drawn character as an 8 x 16 block of its colour.
    std::string font(4096, '\xFF');
    // A glyph takes 16 bytes, so the space, code 32, clears bytes 512 to 527.
    for (const int c : {0, int{' '}}) {
        std::fill(font.begin() + c * 16, font.begin() + c * 16 + 16, '\0');
    }
    write_file(path("vemi8.-5-"), font);
}

// Any earlier reader is removed first, so a test may call this again after write_issue to swap the
// reader or leave none.
void MenuIssue::write_reader(ReaderKind kind)
{
    const std::string file = path("vemi8.-1-");
    std::filesystem::remove(file);
    if (kind == ReaderKind::missing) {
        return;
    }
    if (kind == ReaderKind::records) {
        // Appends one line per call, such as "argc=1 [ARTI0018]", to a file in the current
        // directory. The brackets show where each argument begins and ends.
        write_file(file,
                   "#!/bin/sh\n"
                   "{ printf 'argc=%s' \"$#\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> "
                   "reader_calls.txt\n");
    } else {
        write_file(file, "#!/bin/sh\necho crashed >> reader_calls.txt\nkill -SEGV $$\n");
    }
    // The script is started as a program, so it needs the execute bit.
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
    // A timeout takes precedence and gives -2; death by a signal gives 128 plus its number, so a
    // segmentation fault reads as 139.
    result.status = run.timed_out ? -2 : run.signal != 0 ? 128 + run.signal : run.status;
    result.out = run.out;
    result.err = run.err;
    return result;
}

// If no reader ever ran, the log does not exist, the stream fails to open and the result is empty.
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
    // The helpers compare palette indexes, which only an indexed picture supplies.
    if (png.colour_type != 3 || png.bit_depth != 8) {  // 3: PNG_COLOR_TYPE_PALETTE
        throw std::runtime_error("snapshot is not 8-bit indexed: " + file_path);
    }
    Snapshot s;
    s.width = static_cast<int>(png.width);
    s.height = static_cast<int>(png.height);
    s.pixels = png.pixels;
    s.palette.assign(768, 0);
    // A file may hold fewer than 256 colours; the rest stay zero.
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

uint8_t first_cell_colour(const Snapshot& s, int row)
{
    return s.at(4, visible_row(271 + 16 * row + 8));
}

// One wrong pixel in a visible row, or a column beyond the right edge, gives 0.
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
    // A pointer wholly off the screen has no row to check and must not count as drawn.
    return seen > 0;
}
