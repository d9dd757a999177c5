// Console fonts: PSF1 and PSF2 with their Unicode tables, mapped to code page 437.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "tools/psf.h"
#include "tools_fixture.h"

namespace {

// A font whose glyph g has every row equal to g, so a mapped character shows which glyph it got.
std::vector<uint8_t> psf1_with(const std::vector<std::vector<uint16_t>>& table)
{
    std::vector<uint8_t> f = {0x36, 0x04, 0x02, 16};
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < 16; ++r) f.push_back(static_cast<uint8_t>(g));
    for (int g = 0; g < 256; ++g) {
        if (g < static_cast<int>(table.size()))
            for (uint16_t u : table[g]) {
                f.push_back(static_cast<uint8_t>(u & 0xFF));
                f.push_back(static_cast<uint8_t>(u >> 8));
            }
        f.push_back(0xFF);
        f.push_back(0xFF);
    }
    return f;
}

void put32(std::vector<uint8_t>& f, uint32_t v)
{
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> psf2_with(const std::vector<std::string>& table_utf8)
{
    std::vector<uint8_t> f = {0x72, 0xB5, 0x4A, 0x86};
    put32(f, 0);
    put32(f, 32);
    put32(f, 1);
    put32(f, 256);
    put32(f, 16);
    put32(f, 16);
    put32(f, 8);
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < 16; ++r) f.push_back(static_cast<uint8_t>(255 - g));
    for (int g = 0; g < 256; ++g) {
        if (g < static_cast<int>(table_utf8.size())) f.insert(f.end(), table_utf8[g].begin(), table_utf8[g].end());
        f.push_back(0xFF);
    }
    return f;
}

TEST(Psf, Psf1MapsByUnicodeTable)
{
    tools_test::ScratchDir dir;
    // Glyph 1: 'A'; glyph 2: a-umlaut with a sequence after it; glyph 3: beta only.
    std::vector<std::vector<uint16_t>> table(4);
    table[1] = {'A'};
    table[2] = {0xE4, 0xFFFE, 'a', 0x308};
    table[3] = {0x3B2};
    tools_test::write_bytes(dir.path() / "f.psf", psf1_with(table));
    tools::PsfFont font;
    std::string problem;
    ASSERT_TRUE(tools::read_psf((dir.path() / "f.psf").string(), font, problem)) << problem;
    EXPECT_EQ(font.glyph_for('A'), 1);
    EXPECT_EQ(font.glyph_for(0xE4), 2);
    EXPECT_EQ(font.glyph_for('a'), -1);  // only part of a sequence
    std::vector<uint8_t> out;
    std::vector<int> missing;
    ASSERT_TRUE(tools::make_cp437_font(font, out, missing, problem));
    ASSERT_EQ(out.size(), 4096u);
    EXPECT_EQ(out['A' * 16 + 5], 1);
    EXPECT_EQ(out[0x84 * 16], 2);     // a-umlaut at 84h
    EXPECT_EQ(out[0xE1 * 16], 3);     // sharp s from beta
    EXPECT_EQ(out[0xDB * 16], 0xFF);  // the full block is drawn when the font lacks it
    EXPECT_EQ(out['B' * 16], 0);
    EXPECT_NE(std::find(missing.begin(), missing.end(), 'B'), missing.end());
}

TEST(Psf, Psf2GzipMapsByUtf8Table)
{
    tools_test::ScratchDir dir;
    std::vector<std::string> table(3);
    table[1] = "\xC3\xBC";  // u-umlaut
    table[2] = "Z";
    const auto raw = psf2_with(table);
    const std::string path = (dir.path() / "f.psf.gz").string();
    gzFile gz = gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, raw.data(), static_cast<unsigned>(raw.size()));
    gzclose(gz);
    tools::PsfFont font;
    std::string problem;
    ASSERT_TRUE(tools::read_psf(path, font, problem)) << problem;
    std::vector<uint8_t> out;
    std::vector<int> missing;
    ASSERT_TRUE(tools::make_cp437_font(font, out, missing, problem));
    EXPECT_EQ(out[0x81 * 16], 254);
    EXPECT_EQ(out['Z' * 16], 253);
}

// Several fonts in order of preference: a glyph that a font gives two
// characters of code page 437 is a look-alike and counts for neither while a
// later font has the character's own; where none has, the look-alike stands in.
TEST(Psf, FontsCombineByTheirOwnGlyphsInOrder)
{
    tools_test::ScratchDir dir;
    std::vector<std::vector<uint16_t>> first(8), second(8);
    first[1] = {'A'};
    first[2] = {0x2500, 0x2550};  // single and double horizontal line: one glyph
    first[3] = {0x2502, 0x2551};  // single and double vertical line: one glyph
    second[4] = {'A'};
    second[5] = {0x2550};  // the double line in its own shape
    second[6] = {0x263A};  // the smiling face of 01h
    tools_test::write_bytes(dir.path() / "first.psf", psf1_with(first));
    tools_test::write_bytes(dir.path() / "second.psf", psf1_with(second));
    std::vector<tools::PsfFont> fonts(2);
    std::string problem;
    ASSERT_TRUE(tools::read_psf((dir.path() / "first.psf").string(), fonts[0], problem)) << problem;
    ASSERT_TRUE(tools::read_psf((dir.path() / "second.psf").string(), fonts[1], problem)) << problem;
    std::vector<uint8_t> out;
    tools::Cp437FontSources sources;
    ASSERT_TRUE(tools::make_cp437_font(fonts, out, sources, problem)) << problem;
    struct Case {
        int code;
        uint8_t glyph;
    };
    for (const Case& c : {Case{'A', 1}, Case{0xCD, 5}, Case{0xC4, 2}, Case{0xB3, 3}, Case{0xBA, 3}, Case{0x01, 6},
                          Case{'B', 0}, Case{0x20, 0}, Case{0xFF, 0}})
        EXPECT_EQ(out[c.code * 16 + 7], c.glyph) << std::hex << c.code;
    EXPECT_EQ(sources.glyphs_from, (std::vector<int>{1, 2}));  // A; the double line and the face
    EXPECT_EQ(sources.stand_ins, (std::vector<int>{0xB3, 0xBA, 0xC4}));
    EXPECT_NE(std::find(sources.missing.begin(), sources.missing.end(), 'B'), sources.missing.end());
    EXPECT_EQ(std::find(sources.missing.begin(), sources.missing.end(), 0x20), sources.missing.end());
    EXPECT_GT(sources.drawn, 0);  // the block elements neither font has
}

TEST(Psf, RefusesWhatCannotBecomeTheFont)
{
    tools_test::ScratchDir dir;
    auto no_table = psf1_with({});
    no_table[2] = 0;  // no Unicode table
    tools_test::write_bytes(dir.path() / "a.psf", no_table);
    auto tall = psf1_with({});
    tall[3] = 8;  // 8 rows
    tools_test::write_bytes(dir.path() / "b.psf", tall);
    tools_test::write_text(dir.path() / "c.psf", "kein Font");
    tools::PsfFont font;
    std::string problem;
    EXPECT_FALSE(tools::read_psf((dir.path() / "a.psf").string(), font, problem));
    EXPECT_NE(problem.find("no Unicode table"), std::string::npos);
    ASSERT_TRUE(tools::read_psf((dir.path() / "b.psf").string(), font, problem)) << problem;
    std::vector<uint8_t> out;
    std::vector<int> missing;
    EXPECT_FALSE(tools::make_cp437_font(font, out, missing, problem));
    EXPECT_NE(problem.find("needs 8x16"), std::string::npos);
    EXPECT_FALSE(tools::read_psf((dir.path() / "c.psf").string(), font, problem));
    EXPECT_FALSE(tools::read_psf((dir.path() / "missing.psf").string(), font, problem));
}

// Header fields are numbers of 32 bits that must not become sizes unchecked:
// each of these once ended the tool in std::length_error or std::bad_alloc.
// No plain file (a FIFO would block, a directory read as nothing) is refused
// before it is opened; the alarm turns a blocked open into a failure.
TEST(Psf, RefusesHeadersOutOfRangeAndWhatIsNoPlainFile)
{
    tools_test::ScratchDir dir;
    struct Case {
        const char* name;
        std::size_t field;
        uint32_t value;
    };
    const Case cases[] = {
        {"count_ffffffff", 16, 0xFFFFFFFFu}, {"count_0", 16, 0},
        {"count_65537", 16, 65537},          {"height_0", 24, 0},
        {"width_ffffffff", 28, 0xFFFFFFFFu}, {"glyph_size_huge", 20, 0x80000000u},
        {"offset_beyond", 8, 0x7FFFFFFFu},   {"offset_inside_header", 8, 4},
    };
    tools::PsfFont font;
    std::string problem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = psf2_with({"A"});
        for (int i = 0; i < 4; ++i) bytes[c.field + i] = static_cast<uint8_t>(c.value >> (8 * i));
        const auto path = dir.path() / (std::string(c.name) + ".psf");
        tools_test::write_bytes(path, bytes);
        problem.clear();
        EXPECT_FALSE(tools::read_psf(path.string(), font, problem));
        EXPECT_NE(problem.find("inconsistent"), std::string::npos) << problem;
    }
    const std::string fifo = (dir.path() / "fifo.psf").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);
    for (const std::string& path : {fifo, (dir.path()).string()}) {
        SCOPED_TRACE(path);
        problem.clear();
        EXPECT_FALSE(tools::read_psf(path, font, problem));
        EXPECT_FALSE(problem.empty());
    }
    alarm(0);
}

}  // namespace
