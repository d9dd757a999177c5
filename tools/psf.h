// Linux console fonts (PSF1 and PSF2, plain or gzip-compressed).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tools {

struct PsfFont {
    int width = 0;
    int height = 0;
    int bytes_per_row = 0;
    int glyph_count = 0;
    std::vector<uint8_t> glyphs;         // glyph_count * height * bytes_per_row
    std::map<char32_t, int> by_unicode;  // from the font's Unicode table

    // The glyph for a character, or -1.
    int glyph_for(char32_t ch) const;
    // Row r of glyph g, the leftmost pixel in bit 7 of the first byte.
    const uint8_t* row(int glyph, int r) const;
    bool pixel(int glyph, int x, int y) const;
};

bool read_psf(const std::string& path, PsfFont& font, std::string& problem);

// The 4096-byte font file of the magazine: 256 characters of 16 rows in
// code page 437 order. `missing` receives the codes the font has no glyph
// for; they stay blank. A glyph the font gives several characters stands in
// for each of them.
bool make_cp437_font(const PsfFont& font, std::vector<uint8_t>& out, std::vector<int>& missing, std::string& problem);

// Where the characters of a font file built from several fonts came from.
struct Cp437FontSources {
    std::vector<int> glyphs_from;  // for each font of the list, how many characters it gave
    int drawn = 0;                 // block elements drawn from their geometry
    std::vector<int> stand_ins;    // codes that show a look-alike, another character's glyph
    std::vector<int> missing;      // codes with no glyph at all: blank
};

// The font file from console fonts in order of preference. A font's glyph
// counts for a character only when it serves no other character of code
// page 437 in that font: many fonts give a character they lack the glyph of
// a look-alike (a single box line for a double one, an arrow for a
// triangle), and a later font may have the real one. Where no font has a
// glyph of its own, the first look-alike is taken (a stand-in).
bool make_cp437_font(const std::vector<PsfFont>& fonts, std::vector<uint8_t>& out, Cp437FontSources& sources,
                     std::string& problem);

// The font of the pictures that draw-pictures makes.
inline constexpr const char* DEFAULT_CONSOLE_FONT = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";

// The fonts of an issue's font file, in the order of the PC's own ROM font:
// cuts of one VGA design (Debian's console-setup-linux) that between them
// hold every character of code page 437 in its own shape.
inline constexpr const char* DEFAULT_ISSUE_FONTS[] = {
    "/usr/share/consolefonts/FullGreek-VGA16.psf.gz",
    "/usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz",
    "/usr/share/consolefonts/Lat15-VGA16.psf.gz",
    "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
};

}  // namespace tools
