// A TrueType font (the tables a browser's font checker insists on, nothing
// more): glyph 0 is the empty .notdef, glyph c + 1 is character c.
#include "tools/web_font.h"

#include <algorithm>
#include <map>

#include "tools/cp437.h"

namespace tools {
namespace {

constexpr int ROWS = 16;
constexpr int COLUMNS = 8;
constexpr int PX = FONT_UNITS_PER_PIXEL;
constexpr int UNITS_PER_EM = ROWS * PX;
// The baseline lies under row 11: 12 rows above it, 4 below, one em in all,
// so a line of CSS height 1em holds the glyph rows exactly.
constexpr int ASCENT = 12 * PX;
constexpr int DESCENT = 4 * PX;
constexpr int ADVANCE = COLUMNS * PX;
constexpr int GLYPHS = 257;

class Bytes {
public:
    void u8(unsigned v) { data.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v)
    {
        u8(v >> 8);
        u8(v);
    }
    void s16(int v) { u16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void zeros(std::size_t n) { data.insert(data.end(), n, 0); }
    void pad4()
    {
        while (data.size() % 4) u8(0);
    }
    void append(const std::vector<uint8_t>& more) { data.insert(data.end(), more.begin(), more.end()); }
    void put_u32_at(std::size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
    std::vector<uint8_t> data;
};

struct Box {
    int x0, y0, x1, y1;  // font units, y upwards
};

struct Glyph {
    std::vector<Box> boxes;
    std::vector<uint8_t> outline;  // the glyf entry, empty for a blank glyph
};

// Runs of set pixels, each run merged with the same run in the rows below it.
std::vector<Box> glyph_boxes(const uint8_t* rows)
{
    std::vector<Box> boxes;
    bool used[ROWS][COLUMNS] = {};
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) {
            if (used[r][c] || !(rows[r] & (0x80 >> c))) continue;
            int end = c;
            while (end + 1 < COLUMNS && (rows[r] & (0x80 >> (end + 1))) && !used[r][end + 1]) ++end;
            const uint8_t run = static_cast<uint8_t>((0xFF >> c) & (0xFF << (COLUMNS - 1 - end)));
            auto exact_run = [&](int row) {
                const uint8_t left = c > 0 ? (rows[row] & (0x80 >> (c - 1))) : 0;
                const uint8_t right = end + 1 < COLUMNS ? (rows[row] & (0x80 >> (end + 1))) : 0;
                return (rows[row] & run) == run && !left && !right;
            };
            int bottom = r;
            if (exact_run(r)) {
                while (bottom + 1 < ROWS && exact_run(bottom + 1)) ++bottom;
            }
            for (int rr = r; rr <= bottom; ++rr)
                for (int cc = c; cc <= end; ++cc) used[rr][cc] = true;
            boxes.push_back({c * PX, ASCENT - (bottom + 1) * PX, (end + 1) * PX, ASCENT - r * PX});
        }
    }
    return boxes;
}

// One closed contour per box, clockwise, all points on the curve.
std::vector<uint8_t> glyph_outline(const std::vector<Box>& boxes)
{
    if (boxes.empty()) return {};
    Bytes b;
    int xmin = boxes[0].x0, ymin = boxes[0].y0, xmax = boxes[0].x1, ymax = boxes[0].y1;
    for (const Box& box : boxes) {
        xmin = std::min(xmin, box.x0);
        ymin = std::min(ymin, box.y0);
        xmax = std::max(xmax, box.x1);
        ymax = std::max(ymax, box.y1);
    }
    b.s16(static_cast<int>(boxes.size()));
    b.s16(xmin);
    b.s16(ymin);
    b.s16(xmax);
    b.s16(ymax);
    for (std::size_t i = 0; i < boxes.size(); ++i) b.u16(static_cast<unsigned>(4 * i + 3));
    b.u16(0);  // no instructions
    for (std::size_t i = 0; i < 4 * boxes.size(); ++i) b.u8(0x01);
    int x = 0;
    for (const Box& box : boxes) {
        for (int px : {box.x0, box.x1, box.x1, box.x0}) {
            b.s16(px - x);
            x = px;
        }
    }
    int y = 0;
    for (const Box& box : boxes) {
        for (int py : {box.y1, box.y1, box.y0, box.y0}) {
            b.s16(py - y);
            y = py;
        }
    }
    return b.data;
}

std::vector<uint8_t> utf16be(const std::string& ascii)
{
    std::vector<uint8_t> out;
    for (char c : ascii) {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

uint32_t checksum(const std::vector<uint8_t>& table)
{
    uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < table.size() ? table[i + k] : 0);
        sum += word;
    }
    return sum;
}

struct Bounds {
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

std::vector<uint8_t> head_table(const Bounds& all)
{
    Bytes t;
    t.u32(0x00010000);
    t.u32(0x00010000);  // font revision 1.0
    t.u32(0);           // checksum adjustment, set when the file is complete
    t.u32(0x5F0F3CF5);
    t.u16(0x000B);  // baseline at y 0, integer scaling, left side bearing at x 0
    t.u16(UNITS_PER_EM);
    for (int stamp = 0; stamp < 2; ++stamp) {  // created, modified: 2026-01-01, seconds since 1904
        t.u32(0);
        t.u32(3850070400u);
    }
    t.s16(all.xmin);
    t.s16(all.ymin);
    t.s16(all.xmax);
    t.s16(all.ymax);
    t.u16(0);  // mac style
    t.u16(8);  // smallest readable size in pixels
    t.s16(2);
    t.s16(1);  // long offsets in loca
    t.s16(0);
    return t.data;
}

std::vector<uint8_t> hhea_table(const Bounds& all)
{
    Bytes t;
    t.u32(0x00010000);
    t.s16(ASCENT);
    t.s16(-DESCENT);
    t.s16(0);
    t.u16(ADVANCE);
    t.s16(0);                   // min left side bearing
    t.s16(ADVANCE - all.xmax);  // min right side bearing
    t.s16(all.xmax);
    t.s16(1);
    t.s16(0);
    t.s16(0);
    t.zeros(8);
    t.s16(0);
    t.u16(GLYPHS);
    return t.data;
}

std::vector<uint8_t> maxp_table(int max_points, int max_contours)
{
    Bytes t;
    t.u32(0x00010000);
    t.u16(GLYPHS);
    t.u16(max_points);
    t.u16(max_contours);
    t.u16(0);
    t.u16(0);
    t.u16(2);  // zones
    t.zeros(16);
    return t.data;
}

std::vector<uint8_t> os2_table(const Bounds& all, unsigned first_char, unsigned last_char)
{
    Bytes t;
    t.u16(4);
    t.s16(ADVANCE);
    t.u16(400);  // regular weight
    t.u16(5);    // normal width
    t.u16(0);    // may be embedded anywhere
    for (int v : {4 * PX, 4 * PX, 0, 2 * PX, 4 * PX, 4 * PX, 0, 6 * PX, PX, 4 * PX}) t.s16(v);
    t.s16(0);                                                   // family class
    const uint8_t panose[10] = {2, 0, 5, 9, 0, 0, 0, 0, 0, 0};  // monospaced
    for (uint8_t p : panose) t.u8(p);
    t.u32(0x00000003);  // Basic Latin, Latin-1 Supplement
    t.u32(0x00000000);
    t.u32(0x00000000);
    t.u32(0x00000000);
    t.u8('V');
    t.u8('E');
    t.u8('M');
    t.u8('I');
    t.u16(0x00C0);  // regular, typographic metrics used for lines
    t.u16(first_char);
    t.u16(last_char);
    t.s16(ASCENT);
    t.s16(-DESCENT);
    t.s16(0);
    t.u16(std::max(ASCENT, all.ymax));
    t.u16(std::max(DESCENT, -all.ymin));
    t.u32(0x00000001);  // Latin 1
    t.u32(0x80000000);  // IBM PC US, code page 437
    t.s16(7 * PX);      // x height
    t.s16(10 * PX);     // cap height
    t.u16(0);
    t.u16(' ');
    t.u16(1);
    return t.data;
}

std::vector<uint8_t> cmap_table(const std::map<unsigned, unsigned>& glyph_of)
{
    // Format 4, one segment per character (the map is small), and the end segment.
    Bytes sub;
    const unsigned segments = static_cast<unsigned>(glyph_of.size()) + 1;
    unsigned search = 1, selector = 0;
    while (search * 2 <= segments) {
        search *= 2;
        ++selector;
    }
    sub.u16(4);
    sub.u16(16 + 8 * segments);
    sub.u16(0);
    sub.u16(2 * segments);
    sub.u16(2 * search);
    sub.u16(selector);
    sub.u16(2 * segments - 2 * search);
    for (const auto& [code, glyph] : glyph_of) sub.u16(code);
    sub.u16(0xFFFF);
    sub.u16(0);
    for (const auto& [code, glyph] : glyph_of) sub.u16(code);
    sub.u16(0xFFFF);
    for (const auto& [code, glyph] : glyph_of) sub.u16((glyph - code) & 0xFFFF);
    sub.u16(1);
    for (unsigned i = 0; i < segments; ++i) sub.u16(0);
    Bytes t;
    t.u16(0);
    t.u16(1);
    t.u16(3);  // Windows
    t.u16(1);  // Unicode BMP
    t.u32(12);
    t.append(sub.data);
    return t.data;
}

std::vector<uint8_t> name_table(const std::string& family)
{
    const std::vector<std::pair<unsigned, std::string>> names = {
        {1, family}, {2, "Regular"}, {3, family + " Regular"}, {4, family}, {5, "Version 1.0"}, {6, family}};
    Bytes t;
    t.u16(0);
    t.u16(static_cast<unsigned>(names.size()));
    t.u16(static_cast<unsigned>(6 + 12 * names.size()));
    Bytes strings;
    for (const auto& [id, text] : names) {
        const auto encoded = utf16be(text);
        t.u16(3);
        t.u16(1);
        t.u16(0x0409);
        t.u16(id);
        t.u16(static_cast<unsigned>(encoded.size()));
        t.u16(static_cast<unsigned>(strings.data.size()));
        strings.append(encoded);
    }
    t.append(strings.data);
    return t.data;
}

std::vector<uint8_t> post_table()
{
    Bytes t;
    t.u32(0x00030000);  // no glyph names
    t.u32(0);
    t.s16(-2 * PX);
    t.s16(PX);
    t.u32(1);  // fixed pitch
    t.zeros(16);
    return t.data;
}

// Keeps only the characters that a PostScript name may hold.
std::string postscript_name(const std::string& family)
{
    std::string name;
    for (char c : family)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') name += c;
    return name.empty() ? "Font" : name;
}

}  // namespace

std::vector<uint8_t> make_web_font(const uint8_t* font_bytes, const std::string& family_name)
{
    const std::string family = postscript_name(family_name);
    std::vector<Glyph> glyphs(GLYPHS);
    Bounds all;
    int max_points = 0, max_contours = 0;
    for (int c = 0; c < 256; ++c) {
        Glyph& g = glyphs[c + 1];
        g.boxes = glyph_boxes(font_bytes + ROWS * c);
        g.outline = glyph_outline(g.boxes);
        for (const Box& box : g.boxes) {
            all.xmin = std::min(all.xmin, box.x0);
            all.ymin = std::min(all.ymin, box.y0);
            all.xmax = std::max(all.xmax, box.x1);
            all.ymax = std::max(all.ymax, box.y1);
        }
        max_points = std::max(max_points, static_cast<int>(4 * g.boxes.size()));
        max_contours = std::max(max_contours, static_cast<int>(g.boxes.size()));
    }

    std::map<unsigned, unsigned> glyph_of;
    for (int c = 1; c < 256; ++c) {
        const char32_t u = cp437_to_unicode(static_cast<uint8_t>(c));
        if (u != 0 && u <= 0xFFFF) glyph_of.emplace(static_cast<unsigned>(u), static_cast<unsigned>(c + 1));
    }

    Bytes glyf, loca, hmtx;
    for (const Glyph& g : glyphs) {
        loca.u32(static_cast<uint32_t>(glyf.data.size()));
        glyf.append(g.outline);
        glyf.pad4();
        hmtx.u16(ADVANCE);
        int lsb = ADVANCE;
        for (const Box& box : g.boxes) lsb = std::min(lsb, box.x0);
        hmtx.s16(g.boxes.empty() ? 0 : lsb);
    }
    loca.u32(static_cast<uint32_t>(glyf.data.size()));

    // Sorted by tag, as the table directory must be.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> tables = {
        {"OS/2", os2_table(all, glyph_of.begin()->first, glyph_of.rbegin()->first)},
        {"cmap", cmap_table(glyph_of)},
        {"glyf", glyf.data},
        {"head", head_table(all)},
        {"hhea", hhea_table(all)},
        {"hmtx", hmtx.data},
        {"loca", loca.data},
        {"maxp", maxp_table(max_points, max_contours)},
        {"name", name_table(family)},
        {"post", post_table()},
    };

    Bytes file;
    const unsigned count = static_cast<unsigned>(tables.size());
    unsigned search = 1, selector = 0;
    while (search * 2 <= count) {
        search *= 2;
        ++selector;
    }
    file.u32(0x00010000);
    file.u16(count);
    file.u16(16 * search);
    file.u16(selector);
    file.u16(16 * count - 16 * search);
    uint32_t offset = 12 + 16 * count;
    std::size_t head_at = 0;
    for (const auto& [tag, data] : tables) {
        for (int i = 0; i < 4; ++i) file.u8(static_cast<uint8_t>(tag[i]));
        file.u32(checksum(data));
        file.u32(offset);
        file.u32(static_cast<uint32_t>(data.size()));
        if (std::string(tag) == "head") head_at = offset;
        offset += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
        file.append(data);
        file.pad4();
    }
    file.put_u32_at(head_at + 8, 0xB1B0AFBA - checksum(file.data));
    return file.data;
}

}  // namespace tools
