// A small issue for running the menu end to end: the text file, the picture
// container, the font and a stand-in reader, made in a temporary directory;
// the run itself under the headless host; and its snapshots read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

// Colours of the fixture's pictures (palette indices).
constexpr uint8_t HIDDEN_HEADER_COLOUR = 100;    // background lines 0-190
constexpr uint8_t VISIBLE_HEADER_COLOUR = 101;   // background lines 191-270
constexpr uint8_t LIST_BACKGROUND_COLOUR = 102;  // background lines 271-479
constexpr uint8_t BUTTON_BAR_COLOUR = 110;
constexpr uint8_t POINTER_COLOUR = 120;
// The blue of every entry of the background's palette (6-bit).
constexpr uint8_t FIXTURE_BLUE = 40;

struct Entry {
    std::string title;
    std::string name;
};

// Entry i gets i % 40 + 1 cells of 'X', so that a row tells which entry it
// shows; i % 3 picks its colour: the start colour, '^3' (253) or F8h '5' (53).
Entry numbered_entry(int i);
uint8_t numbered_entry_colour(int i);
int numbered_entry_cells(int i);
std::vector<Entry> numbered_entries(int count);

enum class ReaderKind { records, missing, crashes };

struct MenuRun {
    int status = -1;
    std::string out;  // standard output, UTF-8
    std::string err;
};

struct Snapshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // palette indices, row by row
    std::vector<uint8_t> palette;  // 256 x RGB, 8 bits each
    uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    uint8_t blue(int index) const { return palette[3 * index + 2]; }
};

class MenuIssue {
public:
    MenuIssue();
    ~MenuIssue();
    MenuIssue(const MenuIssue&) = delete;
    MenuIssue& operator=(const MenuIssue&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // vemi8txt.dat; with_end_marker false leaves out the FEh and the articles.
    void write_text_file(const std::vector<Entry>& entries, bool with_end_marker = true);
    void write_raw_text_file(const std::string& bytes);
    void write_pictures();
    void write_font();
    void write_reader(ReaderKind kind);
    // All of the above with `entries` and the recording reader.
    void write_issue(const std::vector<Entry>& entries);
    // Copies the named files from another directory (the built demo issue).
    void copy_from(const std::string& source_dir, const std::vector<std::string>& names);

    // Runs vemi8.exe in the directory with the script; ends it after timeout_ms.
    MenuRun run(const std::string& script, int timeout_ms = 30000) const;
    // The stand-in reader's calls, one line each: "argc=N [arg1]".
    std::vector<std::string> reader_calls() const;
    Snapshot snap(const std::string& name) const;

private:
    test_support::ScratchDir scratch_{"menu-test"};
    std::string dir_ = scratch_.path().string();
};

// The line of the snapshot that shows video-memory line y after the opening effect.
constexpr int visible_row(int y)
{
    return y - 191;
}

// How many cells of list row r are drawn (cells of the fixture's font are
// filled blocks), and the colour of its first cell; 0 when the row is empty.
int drawn_cells(const Snapshot& s, int row);
uint8_t first_cell_colour(const Snapshot& s, int row);
// 1 when the 10 x 20 pointer is drawn with its top left corner at video-memory (x, y).
int pointer_drawn_at(const Snapshot& s, int x, int y);
