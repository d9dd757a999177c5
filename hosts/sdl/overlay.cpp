/*
 * Breaks text into lines and draws them as a framed box, first at one pixel a font pixel and then
 * enlarged. Wrapping and drawing both split text with the same helper, so a column counted while
 * wrapping is one 8-pixel cell in the box.
 */
#include "hosts/sdl/overlay.h"

#include <algorithm>

#include "hosts/shared/text_input.h"
#include "pc/rom_font.h"
#include "text/utf8.h"

namespace {

constexpr int GLYPH_W = 8;
constexpr int GLYPH_H = 16;
constexpr int PADDING = 6;  // font pixels between the frame and the text
constexpr int FRAME = 1;

// The characters of a line, each as its bytes.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // A byte that starts no character stands alone (and shows as '?').
        char32_t code_point = 0;
        // At least one byte is taken, or the loop would stay at a byte that does not decode.
        const std::size_t n = std::max<std::size_t>(decode_utf8(text, i, code_point), 1);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

uint8_t cell_of(const std::string& character)
{
    if (character.size() == 1) {
        const auto c = static_cast<unsigned char>(character[0]);
        // Control codes and 0x7F have glyphs in the font but are shown as '?'.
        return c >= 0x20 && c < 0x7F ? c : '?';
    }
    const uint8_t code = utf8_to_cp437(character.c_str());
    return code != 0 ? code : '?';
}

}  // namespace

int overlay_scale(int window_height)
{
    // 600 lines give 1 + 400 / 400 = 2, and 1000 lines give 3.
    return window_height < 600 ? 1 : 1 + (window_height - 200) / 400;
}

std::vector<std::string> wrap_overlay_text(const std::string& text, int columns)
{
    std::vector<std::string> lines;
    std::vector<std::string> rest = characters(text);
    // With no columns a cut could take nothing and the loop below would not end.
    if (columns < 1) columns = 1;
    while (static_cast<int>(rest.size()) > columns) {
        int cut = columns;
        // The search starts one past the last character that fits, since a blank there allows a
        // full line: "ab cd" at 2 columns is cut at index 2 into "ab" and "cd". It stops before
        // index 0, so each line takes at least one character.
        for (int i = columns; i > 0; --i)
            if (rest[static_cast<std::size_t>(i)] == " ") {
                cut = i;
                break;
            }
        std::string line;
        for (int i = 0; i < cut; ++i) line += rest[static_cast<std::size_t>(i)];
        lines.push_back(line);
        // Only the blank at the cut is dropped; further ones begin the next line.
        const bool at_blank = rest[static_cast<std::size_t>(cut)] == " ";
        rest.erase(rest.begin(), rest.begin() + cut + (at_blank ? 1 : 0));
    }
    std::string line;
    for (const std::string& c : rest) line += c;
    // Empty text still gives one empty line, but a rest used up by the last cut adds none: "ab "
    // at 2 columns is just "ab".
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

OverlayImage draw_overlay(const std::vector<std::string>& lines, int scale)
{
    OverlayImage image;
    if (lines.empty()) return image;
    if (scale < 1) scale = 1;
    std::vector<std::vector<uint8_t>> cells;
    std::size_t widest = 0;
    for (const std::string& line : lines) {
        std::vector<uint8_t> row;
        for (const std::string& c : characters(line)) row.push_back(cell_of(c));
        widest = std::max(widest, row.size());
        cells.push_back(row);
    }
    const int inner_w = static_cast<int>(widest) * GLYPH_W + 2 * PADDING;
    const int inner_h = static_cast<int>(cells.size()) * GLYPH_H + 2 * PADDING;
    // One line of 10 characters is 10 * 8 + 12 = 92 by 16 + 12 = 28 inside, 94 x 30 with the
    // frame, and 188 x 60 at scale 2.
    image.width = (inner_w + 2 * FRAME) * scale;
    image.height = (inner_h + 2 * FRAME) * scale;
    // Drawn at one font pixel a cell, then each cell repeated scale x scale.
    const int small_w = inner_w + 2 * FRAME;
    const int small_h = inner_h + 2 * FRAME;
    // Filled with the frame colour; the loops below paint all but the outermost pixels over, which
    // leaves the frame.
    std::vector<uint32_t> small(static_cast<std::size_t>(small_w) * static_cast<std::size_t>(small_h), OVERLAY_FRAME);
    for (int y = FRAME; y < small_h - FRAME; ++y)
        for (int x = FRAME; x < small_w - FRAME; ++x)
            small[static_cast<std::size_t>(y * small_w + x)] = OVERLAY_BACKGROUND;
    for (std::size_t row = 0; row < cells.size(); ++row)
        for (std::size_t col = 0; col < cells[row].size(); ++col) {
            // A glyph is 16 bytes, one a row, with the leftmost pixel in the top bit.
            const uint8_t* glyph = &rom_font_8x16[cells[row][col] * GLYPH_H];
            for (int gy = 0; gy < GLYPH_H; ++gy)
                for (int gx = 0; gx < GLYPH_W; ++gx) {
                    if ((glyph[gy] & (0x80 >> gx)) == 0) continue;
                    const int x = FRAME + PADDING + static_cast<int>(col) * GLYPH_W + gx;
                    const int y = FRAME + PADDING + static_cast<int>(row) * GLYPH_H + gy;
                    small[static_cast<std::size_t>(y * small_w + x)] = OVERLAY_TEXT;
                }
        }
    // Dividing by the scale picks the source: at scale 2, columns 0 and 1 both come from column 0.
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<std::size_t>(y * image.width + x)] =
                small[static_cast<std::size_t>((y / scale) * small_w + x / scale)];
    return image;
}
