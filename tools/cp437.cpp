#include "tools/cp437.h"

#include <array>
#include <cstdio>

namespace tools {
namespace {

// Bytes 00h-1Fh and 7Fh-FFh as the VGA's glyphs show them; 20h-7Eh are ASCII.
constexpr std::array<char32_t, 32> low_glyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 129> high_glyphs = {
    0x2302,  // 7Fh
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::size_t decode_utf8(std::string_view s, std::size_t i, char32_t& ch) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  int extra = 0;
  if (b0 < 0x80) {
    ch = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    ch = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    ch = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    ch = b0 & 0x07;
    extra = 3;
  } else {
    return 0;
  }
  if (i + extra >= s.size()) return 0;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (b & 0x3F);
  }
  constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  if (ch < smallest[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return static_cast<std::size_t>(extra) + 1;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t byte) {
  if (byte < 0x20) return low_glyphs[byte];
  if (byte < 0x7F) return byte;
  return high_glyphs[byte - 0x7F];
}

std::optional<uint8_t> unicode_to_cp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  if (ch == 0x03B2) return 0xE1;  // beta, the same glyph as sharp s
  if (ch == 0x2126) return 0xEA;  // ohm sign, the same glyph as omega
  if (ch == 0x2205) return 0xED;  // empty set, drawn as phi in DOS texts
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    if (cp437_to_unicode(static_cast<uint8_t>(b)) == ch) return static_cast<uint8_t>(b);
  }
  return std::nullopt;
}

const char* forbidden_text_byte(uint8_t byte) {
  switch (byte) {
    case 0x00: return "byte 00h ends a line in memory";
    case 0x0A: return "byte 0Ah is a line end";
    case 0x0D: return "byte 0Dh is a line end";
    case 0x1A: return "byte 1Ah ends the file for the reader";
    case 0xFE: return "byte FEh is the section separator";
    default: return nullptr;
  }
}

std::string describe_char(char32_t ch) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  std::string shown;
  if (ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0)) {
    // Encode back to UTF-8 so the message shows the character as typed.
    if (ch < 0x80) {
      shown += static_cast<char>(ch);
    } else if (ch < 0x800) {
      shown += static_cast<char>(0xC0 | (ch >> 6));
      shown += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
      shown += static_cast<char>(0xE0 | (ch >> 12));
      shown += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      shown += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      shown += static_cast<char>(0xF0 | (ch >> 18));
      shown += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
      shown += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      shown += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return "'" + shown + "' (" + code + ")";
  }
  return code;
}

bool utf8_line_to_cp437(std::string_view line, std::string& out, TextError& error) {
  out.clear();
  int column = 0;
  for (std::size_t i = 0; i < line.size();) {
    ++column;
    char32_t ch = 0;
    const std::size_t len = decode_utf8(line, i, ch);
    if (len == 0) {
      error = {column, "invalid UTF-8"};
      return false;
    }
    i += len;
    if (ch == 0xFEFF && column == 1) {  // a byte order mark is no character
      --column;
      continue;
    }
    if (ch == '\t') {
      error = {column, "tab character; write spaces"};
      return false;
    }
    // Control characters never stand for the VGA's symbols in a source text.
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
      error = {column, "control character " + describe_char(ch)};
      return false;
    }
    const auto byte = unicode_to_cp437(ch);
    if (!byte) {
      error = {column, "character " + describe_char(ch) + " is not in code page 437"};
      return false;
    }
    if (const char* why = forbidden_text_byte(*byte)) {
      error = {column, "character " + describe_char(ch) + " cannot be used: " + why};
      return false;
    }
    out += static_cast<char>(*byte);
  }
  return true;
}

}  // namespace tools
