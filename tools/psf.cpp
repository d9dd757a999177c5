#include "tools/psf.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>

#include "files/plain_file.h"

#include "magtext/issue_format.h"
#include "settings/port_language.h"
#include "text/utf8.h"
#include "tools/cp437.h"

namespace tools {
namespace {

// Far more than any console font (65536 glyphs of 32 x 32 are 8 MB).
constexpr std::size_t MAX_FONT_BYTES = 16u << 20;

bool read_all(const std::string& path, std::vector<uint8_t>& data)
{
    // Only a plain file: a FIFO would block, a device never end.
    const int fd = open_plain_file(path.c_str(), MAX_FONT_BYTES);
    if (fd < 0) return false;
    // gzread passes files that are not compressed through unchanged.
    gzFile f = gzdopen(fd, "rb");
    if (!f) {
        close(fd);
        return false;
    }
    uint8_t buf[65536];
    int n = 0;
    while ((n = gzread(f, buf, sizeof buf)) > 0 && data.size() <= MAX_FONT_BYTES) data.insert(data.end(), buf, buf + n);
    const bool ok = n >= 0 && data.size() <= MAX_FONT_BYTES;
    gzclose(f);
    return ok;
}

uint32_t le32(const std::vector<uint8_t>& d, std::size_t at)
{
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

void read_psf1_table(const std::vector<uint8_t>& d, std::size_t at, PsfFont& font)
{
    for (int g = 0; g < font.glyph_count && at + 1 < d.size(); ++g) {
        bool in_sequence = false;
        while (at + 1 < d.size()) {
            const unsigned u = d[at] | (d[at + 1] << 8);
            at += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) in_sequence = true;
            if (!in_sequence) font.by_unicode.try_emplace(u, g);
        }
    }
}

void read_psf2_table(const std::vector<uint8_t>& d, std::size_t at, PsfFont& font)
{
    for (int g = 0; g < font.glyph_count && at < d.size(); ++g) {
        bool in_sequence = false;
        while (at < d.size()) {
            const uint8_t b = d[at];
            if (b == 0xFF) {
                ++at;
                break;
            }
            if (b == 0xFE) {
                in_sequence = true;
                ++at;
                continue;
            }
            char32_t ch = 0;
            const std::size_t length =
                decode_utf8(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()), at, ch);
            // A byte that starts no character names none: it is passed over.
            at += length > 0 ? length : 1;
            if (length > 0 && !in_sequence) font.by_unicode.try_emplace(ch, g);
        }
    }
}

// The block elements are plain geometry; a font that lacks them gets them drawn.
bool block_element(char32_t ch, uint8_t rows[16])
{
    for (int r = 0; r < 16; ++r) {
        uint8_t v = 0;
        switch (ch) {
            case 0x2580:
                v = r < 8 ? 0xFF : 0x00;
                break;
            case 0x2584:
                v = r < 8 ? 0x00 : 0xFF;
                break;
            case 0x2588:
                v = 0xFF;
                break;
            case 0x258C:
                v = 0xF0;
                break;
            case 0x2590:
                v = 0x0F;
                break;
            case 0x2591:
                v = r % 2 ? 0x22 : 0x88;
                break;
            case 0x2592:
                v = r % 2 ? 0x55 : 0xAA;
                break;
            case 0x2593:
                v = r % 2 ? 0xDD : 0x77;
                break;
            default:
                return false;
        }
        rows[r] = v;
    }
    return true;
}

}  // namespace

int PsfFont::glyph_for(char32_t ch) const
{
    const auto it = by_unicode.find(ch);
    return it == by_unicode.end() ? -1 : it->second;
}

const uint8_t* PsfFont::row(int glyph, int r) const
{
    return &glyphs[(static_cast<std::size_t>(glyph) * height + r) * bytes_per_row];
}

bool PsfFont::pixel(int glyph, int x, int y) const
{
    return (row(glyph, y)[x / 8] >> (7 - x % 8)) & 1;
}

bool read_psf(const std::string& path, PsfFont& font, std::string& problem)
{
    std::vector<uint8_t> d;
    if (!read_all(path, d)) {
        problem = port_text("cannot be read (no plain file of at most 16 MB)");
        return false;
    }
    std::size_t glyphs_at = 0;
    bool has_table = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        font.width = 8;
        font.height = d[3];
        font.bytes_per_row = 1;
        font.glyph_count = (d[2] & 1) ? 512 : 256;
        has_table = (d[2] & 2) != 0;
        glyphs_at = 4;
    } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
        // Every field is checked as the 32-bit number it is before it is used:
        // a count of FFFFFFFFh must not turn into a size.
        const uint32_t offset = le32(d, 8), count = le32(d, 16), glyph_size = le32(d, 20);
        const uint32_t height = le32(d, 24), width = le32(d, 28);
        if (count == 0 || count > 65536 || height == 0 || height > 64 || width == 0 || width > 64
            || glyph_size != height * ((width + 7) / 8) || offset < 32 || offset > d.size()) {
            problem = port_text("PSF2 header with inconsistent sizes");
            return false;
        }
        glyphs_at = offset;
        has_table = (le32(d, 12) & 1) != 0;
        font.glyph_count = static_cast<int>(count);
        font.height = static_cast<int>(height);
        font.width = static_cast<int>(width);
        font.bytes_per_row = static_cast<int>((width + 7) / 8);
    } else {
        problem = port_text("not a PSF1 or PSF2 console font");
        return false;
    }
    const std::size_t glyph_bytes = static_cast<std::size_t>(font.glyph_count) * font.height * font.bytes_per_row;
    if (font.height <= 0 || glyphs_at + glyph_bytes > d.size()) {
        problem = port_text("font file ends inside its glyphs");
        return false;
    }
    font.glyphs.assign(d.begin() + glyphs_at, d.begin() + glyphs_at + glyph_bytes);
    if (!has_table) {
        problem = port_text("font has no Unicode table, so its glyphs cannot be matched to code page 437");
        return false;
    }
    if (d[0] == 0x36)
        read_psf1_table(d, glyphs_at + glyph_bytes, font);
    else
        read_psf2_table(d, glyphs_at + glyph_bytes, font);
    return true;
}

namespace {

// Code page 437's characters that show blank, whatever a font has for them:
// 00h ends a line and is never drawn, 20h and FFh are blanks.
bool blank_code(int c)
{
    return c == 0x00 || c == 0x20 || c == 0xFF;
}

// Where no font has a character, the one that looks the same on the PC.
char32_t alias_of(char32_t ch)
{
    switch (ch) {
        case 0x00DF:
            return 0x03B2;  // sharp s, beta
        case 0x25BA:
            return 0x25B6;  // black right-pointing pointer, triangle
        case 0x25C4:
            return 0x25C0;  // black left-pointing pointer, triangle
        default:
            return 0;
    }
}

using GlyphRows = std::string;  // the 16 rows of one glyph

GlyphRows rows_of(const PsfFont& font, int glyph)
{
    GlyphRows rows(16, '\0');
    for (int r = 0; r < 16; ++r) rows[r] = static_cast<char>(*font.row(glyph, r));
    return rows;
}

// One font's glyphs for the characters of code page 437: the glyph each
// character maps to, and whether it is the character's own (it serves no
// other character of the code page in this font).
struct FontCover {
    std::map<char32_t, GlyphRows> own;
    std::map<char32_t, GlyphRows> look_alike;
};

FontCover cover_of(const PsfFont& font)
{
    FontCover cover;
    std::map<GlyphRows, int> users;
    std::map<char32_t, GlyphRows> mapped;
    for (int c = 0; c < 256; ++c) {
        if (blank_code(c)) continue;
        for (char32_t ch :
             {cp437_to_unicode(static_cast<uint8_t>(c)), alias_of(cp437_to_unicode(static_cast<uint8_t>(c)))}) {
            if (ch == 0 || mapped.count(ch)) continue;
            const int g = font.glyph_for(ch);
            if (g < 0) continue;
            mapped[ch] = rows_of(font, g);
            if (ch == cp437_to_unicode(static_cast<uint8_t>(c))) ++users[mapped[ch]];
        }
    }
    for (const auto& [ch, rows] : mapped) (users[rows] > 1 ? cover.look_alike : cover.own)[ch] = rows;
    return cover;
}

bool find_in(const std::vector<FontCover>& covers, bool own, char32_t ch, GlyphRows& rows, int& font_index)
{
    for (std::size_t i = 0; i < covers.size(); ++i) {
        const auto& glyphs = own ? covers[i].own : covers[i].look_alike;
        const auto it = glyphs.find(ch);
        if (it != glyphs.end()) {
            rows = it->second;
            font_index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

bool make_cp437_font(const std::vector<PsfFont>& fonts, std::vector<uint8_t>& out, Cp437FontSources& sources,
                     std::string& problem)
{
    std::vector<FontCover> covers;
    for (const PsfFont& font : fonts) {
        if (font.width != 8 || font.height != 16) {
            problem = port_text_with("font of %sx%s pixels; the magazine needs 8x16",
                                     {std::to_string(font.width), std::to_string(font.height)});
            return false;
        }
        covers.push_back(cover_of(font));
    }
    out.assign(FONT_FILE_BYTES, 0);
    sources = Cp437FontSources{};
    sources.glyphs_from.assign(fonts.size(), 0);
    for (int c = 0; c < 256; ++c) {
        if (c == 0) continue;  // never drawn: it ends a line
        const char32_t ch = cp437_to_unicode(static_cast<uint8_t>(c));
        uint8_t* glyph = &out[c * 16];
        GlyphRows rows;
        int from = -1;
        // Its own glyph, then a look-alike's own glyph, the drawn geometry, a stand-in.
        if (find_in(covers, true, ch, rows, from)
            || (alias_of(ch) && find_in(covers, true, alias_of(ch), rows, from))) {
            ++sources.glyphs_from[from];
        } else if (block_element(ch, glyph)) {
            ++sources.drawn;
            continue;
        } else if (find_in(covers, false, ch, rows, from)
                   || (alias_of(ch) && find_in(covers, false, alias_of(ch), rows, from))) {
            sources.stand_ins.push_back(c);
        } else {
            if (!blank_code(c)) sources.missing.push_back(c);
            continue;
        }
        for (int r = 0; r < 16; ++r) glyph[r] = static_cast<uint8_t>(rows[r]);
    }
    return true;
}

bool make_cp437_font(const PsfFont& font, std::vector<uint8_t>& out, std::vector<int>& missing, std::string& problem)
{
    Cp437FontSources sources;
    if (!make_cp437_font(std::vector<PsfFont>{font}, out, sources, problem)) return false;
    missing = sources.missing;
    return true;
}

}  // namespace tools
