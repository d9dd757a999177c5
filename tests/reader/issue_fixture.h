// A small issue in a temporary directory, as the reader finds it: the text
// file, a picture container with the pointer and the control panel at the
// reader's offsets, and a font whose glyphs tell their own character code.
//
// Glyph c has c itself as the bit pattern of its top row (bit 7 leftmost) and
// 81h in its other rows, so the text on a snapshot or in video memory can be
// read back cell by cell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "magtext/issue_format.h"
#include "tests/support/scratch_dir.h"
#include "tools/container.h"
#include "tools/image.h"

namespace issue_fixture {

constexpr uint32_t PANEL_START = PANEL_PICTURE.start;
constexpr uint32_t PANEL_END = PANEL_PICTURE.end;
constexpr uint32_t MENU_PICTURE_START = BACKGROUND_PICTURE.start;
constexpr uint8_t POINTER_COLOUR = 15;

// Panel colours by zone: exit, print, previous page, gap, next page.
inline uint8_t panel_colour(int x)
{
    if (x <= 159) return 1;
    if (x <= 329) return 2;
    if (x <= 480) return 3;
    if (x <= 489) return 4;
    return 5;
}

// The container as the editors' own encoder makes it: the pointer, a wedge of
// colour 15 in a 10 x 20 block with colour 0 around it; the control panel in
// its zones' colours; the menu's pictures all colour 0.
inline std::vector<uint8_t> picture_container()
{
    tools::IndexedImage pointer = tools::make_image(POINTER_PICTURE.width, POINTER_PICTURE.height, 0);
    for (int row = 0; row < 10; row++) {
        for (int x = 0; x <= row; x++) pointer.at(x, row) = POINTER_COLOUR;
    }
    tools::IndexedImage panel = tools::make_image(PANEL_PICTURE.width, PANEL_PICTURE.height, 0);
    for (int row = 0; row < PANEL_PICTURE.height; row++) {
        for (int x = 0; x < PANEL_PICTURE.width; x++) panel.at(x, row) = panel_colour(x);
    }
    // The panel's palette: entry 0 a grey (so the fourth colour scheme differs
    // from the start), entry n = 4n & FFh otherwise, in 8-bit components.
    for (int entry = 0; entry < 256; entry++) {
        for (int c = 0; c < 3; c++) {
            panel.palette[entry * 3 + c] = static_cast<uint8_t>(entry == 0 ? 40 << 2 : (entry * 4 + c) & 0xFF);
        }
    }
    const std::vector<tools::IndexedImage> pictures = {
        pointer, tools::make_image(BACKGROUND_PICTURE.width, BACKGROUND_PICTURE.height, 0),
        tools::make_image(BUTTONS_PICTURE.width, 16, 0), panel};
    std::vector<uint8_t> file;
    tools::Findings findings;
    if (!tools::compose_container(pictures, {"pointer", "background", "buttons", "panel"}, file, findings)) {
        throw std::runtime_error("the fixture's pictures do not fit their slots");
    }
    return file;
}

inline std::vector<uint8_t> font()
{
    std::vector<uint8_t> glyphs(4096, 0);
    for (int c = 1; c < 256; c++) {
        if (c == ' ') continue;
        glyphs[c * 16] = static_cast<uint8_t>(c);
        for (int row = 1; row < 16; row++) glyphs[c * 16 + row] = 0x81;
    }
    return glyphs;
}

// Lines "Zeile first" to "Zeile first+count-1", each ended by CR LF.
inline std::string numbered_lines(int count, int first = 1)
{
    std::string text;
    for (int i = first; i < first + count; i++) text += "Zeile " + std::to_string(i) + "\r\n";
    return text;
}

// Line counts at the edges of a page and of a block, each the length of one
// article named after it ("Z0000026": line 0 and lines 1 to 25).
inline constexpr int PAGING_LINE_COUNTS[] = {1, 24, 25, 26, 49, 50, 51, 599, 600, 601, 1200, 1201};

inline std::string paging_article_name(int lines)
{
    std::string digits = std::to_string(lines);
    return "Z" + std::string(7 - digits.size(), '0') + digits;
}

// The demo articles of the tests. Line 0 of each is the empty rest of the
// name line, so article line n reads "Zeile n".
inline std::string magazine_text()
{
    std::string text = "Ein kurzer Artikel\r\nDRUCK___\r\nLang\r\nLANG____\r\n";
    text +=
        "\xFE"
        "DRUCK___\r\n"
        "^2Titel^01 ^5 ^00Ende\r\n"
        + numbered_lines(28, 2);
    text +=
        "\xFE"
        "LANG____\r\n"
        + numbered_lines(1249);
    text +=
        "\xFE"
        "GENAU600\r\n"
        + numbered_lines(599);
    text +=
        "\xFE"
        "LEER____";
    text +=
        "\xFE"
        "SECHZIG_\r\n"
        + numbered_lines(59);
    text +=
        "\xFE"
        "KURZ25__\r\n"
        + numbered_lines(24);
    text +=
        "\xFE"
        "RIESIG__\r\n"
        + numbered_lines(10024);
    for (int lines : PAGING_LINE_COUNTS)
        text += "\xFE" + paging_article_name(lines) + "\r\n" + numbered_lines(lines - 1);
    text += "\xFE\r\n";
    return text;
}

inline void write_file(const std::filesystem::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The issue's directory, removed again at the end.
class IssueDirectory {
public:
    IssueDirectory()
    {
        const std::string text = magazine_text();
        write_file(dir_ / "vemi8txt.dat", text.data(), text.size());
        const std::vector<uint8_t> pictures = picture_container();
        write_file(dir_ / "vemi8.-6-", pictures.data(), pictures.size());
        const std::vector<uint8_t> glyphs = font();
        write_file(dir_ / "vemi8.-5-", glyphs.data(), glyphs.size());
    }
    IssueDirectory(const IssueDirectory&) = delete;
    IssueDirectory& operator=(const IssueDirectory&) = delete;

    const std::filesystem::path& path() const { return dir_; }

private:
    test_support::ScratchDir scratch_{"reader-issue"};
    const std::filesystem::path& dir_ = scratch_.path();
};

// The character drawn in text cell (column, row) of a 640-pixel-wide picture,
// read from the glyph's top pixel row; 0 where nothing is drawn.
template <typename PixelAt>
uint8_t cell_character(PixelAt pixel_at, int column, int row)
{
    uint8_t code = 0;
    for (int k = 0; k < 8; k++) {
        if (pixel_at(8 * column + k, 16 * row) != 0) code = static_cast<uint8_t>(code | (0x80 >> k));
    }
    return code;
}

// The text of one row, cells 0 to 69 (the scroll bar lies beyond), without
// trailing empty cells.
template <typename PixelAt>
std::string row_text(PixelAt pixel_at, int row)
{
    std::string text;
    for (int column = 0; column < 70; column++) {
        const uint8_t code = cell_character(pixel_at, column, row);
        text += code == 0 ? ' ' : static_cast<char>(code);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace issue_fixture
