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
  std::vector<uint8_t> glyphs;          // glyph_count * height * bytes_per_row
  std::map<char32_t, int> by_unicode;   // from the font's Unicode table

  // The glyph for a character, or -1.
  int glyph_for(char32_t ch) const;
  // Row r of glyph g, the leftmost pixel in bit 7 of the first byte.
  const uint8_t* row(int glyph, int r) const;
  bool pixel(int glyph, int x, int y) const;
};

bool read_psf(const std::string& path, PsfFont& font, std::string& problem);

// The 4096-byte font file of the magazine: 256 characters of 16 rows in
// code page 437 order. `missing` receives the codes the font has no glyph
// for; they stay blank.
bool make_cp437_font(const PsfFont& font, std::vector<uint8_t>& out, std::vector<int>& missing,
                     std::string& problem);

inline constexpr const char* DEFAULT_CONSOLE_FONT = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";

}  // namespace tools
