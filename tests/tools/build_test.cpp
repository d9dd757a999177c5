// The builder turns sound sources into the three files and refuses bad ones
// with a message that names the file and the place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "magtext/issue_format.h"
#include "tools/build_issue.h"
#include "tools/container.h"
#include "tools/draw_pictures.h"
#include "tools/pcx.h"
#include "tools/png_io.h"
#include "tools/psf.h"
#include "tools_fixture.h"

namespace {

namespace fs = std::filesystem;
using tools::Findings;
using tools_test::describe;

// Looks for one error among possibly several findings. File and place must match exactly, the
// place being "line:column", a line alone or empty; the message need only contain `part`. Warnings
// do not count, even with the same text.
bool has_error(const Findings& f, const std::string& file, const std::string& where, const std::string& part)
{
    return std::any_of(f.list.begin(), f.list.end(), [&](const tools::Finding& x) {
        return x.severity == tools::Severity::error && x.file == file && x.where == where
               && x.message.find(part) != std::string::npos;
    });
}

// Every test has a fixture object of its own, and SetUp puts a copy of the demo sources under its
// src. Tests can therefore overwrite or delete sources before they call build(), which reads
// "issue" and writes to "out" beside it. The fonts are not part of the copy; they come from
// issue_fonts().
class BuildFromSources : public ::testing::Test {
protected:
    void SetUp() override { tools_test::copy_demo_sources(src.path() / "issue"); }
    bool build(Findings& f)
    {
        return tools::build_issue({src.path() / "issue", src.path() / "out", tools_test::issue_fonts()}, f);
    }
    fs::path issue() const { return src.path() / "issue"; }
    tools_test::ScratchDir src;
};

// The demo issue's font: every character of code page 437 in a shape of its
// own (only 00h, the blank 20h and FFh are empty), the double box lines as
// double lines; the build of it warns of nothing. One font on its own warns
// where a character shows a look-alike or stays blank.
TEST_F(BuildFromSources, DemoFontHasEveryCharacterInItsOwnShape)
{
    const auto& font = tools_test::demo_issue().font;
    // 256 characters of 16 bytes, one byte for each row. An ASSERT, because glyph() below takes
    // its ranges without a check: CDh, for instance, is read from offset 205 * 16 = 3280.
    ASSERT_EQ(font.size(), 4096u);
    auto glyph = [&](int c) { return std::vector<uint8_t>(font.begin() + c * 16, font.begin() + c * 16 + 16); };
    for (int c = 0x01; c <= 0xFE; ++c)
        if (c != 0x20) {
            EXPECT_NE(glyph(c), std::vector<uint8_t>(16, 0)) << std::hex << c << "h is blank";
        }
    EXPECT_NE(glyph(0xCD), glyph(0xC4));  // double and single horizontal
    EXPECT_NE(glyph(0xBA), glyph(0xB3));  // vertical
    EXPECT_NE(glyph(0xC9), glyph(0xDA));  // top left corner
    // Only these 48 characters are compared each with each, 1128 pairs; outside this range the
    // test asks just for a shape that is not empty.
    for (int a = 0xB0; a <= 0xDF; ++a)
        for (int b = a + 1; b <= 0xDF; ++b) EXPECT_NE(glyph(a), glyph(b)) << std::hex << a << "h, " << b << "h";

    // Two builds with separate findings: the issue's whole list of fonts must give no warning,
    // while the default console font alone must still build but warn. That shows the further fonts
    // fill the gaps, and that a gap would be reported.
    Findings whole;
    std::vector<uint8_t> out;
    ASSERT_TRUE(tools::build_font_file(tools_test::issue_fonts(), out, whole));
    EXPECT_EQ(whole.warnings(), 0) << describe(whole);
    Findings alone;
    ASSERT_TRUE(tools::build_font_file({tools::DEFAULT_CONSOLE_FONT}, out, alone));
    const std::string warned = describe(alone);
    EXPECT_NE(warned.find("show another character's: "), std::string::npos) << warned;
    EXPECT_NE(warned.find("stay blank: 01h"), std::string::npos) << warned;
}

TEST_F(BuildFromSources, DemoIssueLaysOutTheFiles)
{
    Findings f;
    ASSERT_TRUE(build(f)) << describe(f);
    const auto text = tools_test::read_bytes(src.path() / "out" / TEXT_FILE_NAME);
    const auto pictures = tools_test::read_bytes(src.path() / "out" / PICTURE_FILE_NAME);
    const auto font = tools_test::read_bytes(src.path() / "out" / FONT_FILE_NAME);
    ASSERT_EQ(pictures.size(), PICTURE_FILE_BYTES);
    EXPECT_EQ(font.size(), 4096u);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), 0xFE);
    // Each palette ends exactly at its slot's end and is the picture's own.
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        tools::IndexedImage png;
        std::string problem;
        ASSERT_TRUE(tools::read_png((issue() / "pictures" / tools::PICTURE_SOURCES[i]).string(), png, problem));
        const auto& slot = PICTURE_SLOTS[i];
        EXPECT_EQ(tools::palette_before(pictures, slot.end), png.palette) << slot.role;
        EXPECT_EQ(pictures[slot.end - 769], 0x0C) << slot.role;
        const auto decoded = tools::decode_pcx(pictures, slot.start, slot.end - 768);
        ASSERT_TRUE(decoded.ok) << slot.role << ": " << decoded.problem;
        EXPECT_EQ(decoded.pixels, png.pixels) << slot.role;
    }
    // Umlauts in code page 437, lines ended by CR LF.
    const std::string expected =
        "Gr\x81\xE1"
        "e an Gruppen und Leser\r\nGRUESSE0\r\n";
    EXPECT_NE(std::string(text.begin(), text.end()).find(expected), std::string::npos);
}

// Names someone left in the output directory are never followed: a symlink
// where the old builder made its temporary file, and one in a data file's
// place, both pointing at a file outside, which stays as it was.
TEST_F(BuildFromSources, WritesThroughNoNameThatWasThere)
{
    const fs::path out = src.path() / "out";
    // The directory has to exist before the build, so that the links can be waiting in it.
    fs::create_directories(out);
    const fs::path victim = src.path() / "victim";
    tools_test::write_text(victim, "precious");
    fs::create_symlink(victim, out / (std::string(TEXT_FILE_NAME) + ".part"));
    fs::create_symlink(victim, out / FONT_FILE_NAME);
    Findings f;
    ASSERT_TRUE(build(f)) << describe(f);
    // An unchanged victim alone would not show that the font was written at all; the checks after
    // it ask for a regular file of full size in the link's place.
    EXPECT_EQ(tools_test::read_bytes(victim), std::vector<uint8_t>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_FALSE(fs::is_symlink(out / FONT_FILE_NAME)) << "the font replaced the link";
    EXPECT_EQ(tools_test::read_bytes(out / FONT_FILE_NAME).size(), 4096u);
}

// A FIFO would hold the build for ever, /dev/zero fill the memory, a folder
// build an empty article that is called built.
TEST_F(BuildFromSources, RefusesSourcesThatAreNoPlainFiles)
{
    struct Case {
        const char* source;  // under the issue's sources
        const char* shown;   // as the finding names it
        const char* odd;     // fifo, zero or folder
    };
    const Case cases[] = {
        {"contents.txt", "contents.txt", "fifo"},
        {"contents.txt", "contents.txt", "zero"},
        {"articles/VORWORT0.txt", "articles/VORWORT0.txt", "folder"},
        {"articles/VORWORT0.txt", "articles/VORWORT0.txt", "zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " as " + c.odd);
        const fs::path file = issue() / c.source;
        fs::remove_all(file);
        if (c.odd == std::string("fifo"))
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        else if (c.odd == std::string("zero"))
            fs::create_symlink("/dev/zero", file);
        else
            fs::create_directory(file);
        Findings f;
        EXPECT_FALSE(build(f));
        EXPECT_TRUE(has_error(f, c.shown, "", "cannot be read: " + file.string() + " is ")) << describe(f);
        fs::remove_all(file);
        fs::copy_file(fs::path(VEMI_ISSUE_SOURCE) / c.source, file);
    }
}

// The set is written in a folder of its own and renamed into place; such a
// folder of a killed build goes with the next one.
TEST_F(BuildFromSources, LeavesNoWorkingFolderAndRemovesThoseOfKilledBuilds)
{
    const fs::path out = src.path() / "out";
    const fs::path dead = out / ".vemi-issue-build-999999999-Ab12Cd";
    fs::create_directories(dead);
    Findings f;
    ASSERT_TRUE(build(f)) << describe(f);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{FONT_FILE_NAME, PICTURE_FILE_NAME, TEXT_FILE_NAME}));
}

TEST_F(BuildFromSources, RefusesAPictureTooLargeForItsSlot)
{
    // Noise cannot be run-length coded: one or two bytes for every pixel.
    tools::IndexedImage noise = tools::draw_buttons();
    // Neighbours in a row differ by 7 modulo 200, so no two equal pixels make a run. Values from
    // 192 up look like a run count in PCX and cost two bytes: pixel 27 is 189 and takes one byte,
    // pixel 28 is 196 and takes two.
    for (std::size_t i = 0; i < noise.pixels.size(); ++i)
        noise.pixels[i] = static_cast<uint8_t>((i * 7 + i / 640) % 200);
    std::string problem;
    ASSERT_TRUE(tools::write_png((issue() / "pictures" / "buttons.png").string(), noise, problem)) << problem;
    Findings f;
    EXPECT_FALSE(build(f));
    // The same encoder gives the expected size, so the message must state the real length and not
    // just that the picture is too large.
    const std::size_t size = tools::encode_pcx(noise).size();
    EXPECT_TRUE(has_error(f, "pictures/buttons.png", "", "encodes to " + std::to_string(size) + " bytes"))
        << describe(f);
    EXPECT_TRUE(has_error(f, "pictures/buttons.png", "", "has room for 1356")) << describe(f);
    // A refused picture must leave no picture file behind, not even a partial one.
    EXPECT_FALSE(fs::exists(src.path() / "out" / PICTURE_FILE_NAME));
}

TEST_F(BuildFromSources, RefusesAPictureOfTheWrongSize)
{
    // The height is right and only the width is wrong, so a check of the height alone would let it
    // pass.
    tools::IndexedImage small = tools::make_image(320, 80, 0);
    std::string problem;
    ASSERT_TRUE(tools::write_png((issue() / "pictures" / "panel.png").string(), small, problem));
    Findings f;
    EXPECT_FALSE(build(f));
    EXPECT_TRUE(has_error(f, "pictures/panel.png", "", "the panel is 320x80 pixels; it must be 640x80")) << describe(f);
}

TEST_F(BuildFromSources, RefusesCharactersOutsideCodePage437)
{
    struct Case {
        std::string line3;
        const char* column;
        const char* part;
    };
    const Case cases[] = {
        {"Preis: 5 \u20AC", "3:10", "U+20AC) is not in code page 437"},
        {"\u201EZitat\u201C", "3:1", "U+201E) is not in code page 437"},
        {"Pfeil \u2192 rechts", "3:7", "byte 1Ah ends the file for the reader"},
        {"Ende \u25A0", "3:6", "byte FEh is the section separator"},
        {"Tab\there", "3:4", "tab character"},
        {"kaputt \xC3", "3:8", "invalid UTF-8"},
    };
    for (const Case& c : cases) {
        // Each pass overwrites the same article, so the fault of the case before is gone.
        tools_test::write_text(issue() / "articles" / "VORWORT0.txt", "\nZeile zwei\n" + c.line3 + "\n");
        Findings f;
        EXPECT_FALSE(build(f));
        EXPECT_TRUE(has_error(f, "articles/VORWORT0.txt", c.column, c.part)) << c.line3 << "\n" << describe(f);
    }
}

TEST_F(BuildFromSources, RefusesBrokenContents)
{
    struct Case {
        std::string contents;
        const char* file;
        const char* where;
        const char* part;
    };
    const Case cases[] = {
        {"VORWORT | Titel\n", "contents.txt", "1", "name 'VORWORT' of 7 bytes"},
        {"FEHLT000 | Titel\n", "contents.txt", "1", "has no article file articles/FEHLT000.txt"},
        {"VORWORT0 Titel\n", "contents.txt", "1", "without '|'"},
        {"# nur ein Kommentar\nVORWORT0 | " + std::string(91, 'x') + "\n", "contents.txt", "2",
         "title of 91 bytes, at most 90"},
        {"VORWORT0 | Gr\u00FC\u00DFe \u2013 heute\n", "contents.txt", "1:18", "U+2013) is not in code page 437"},
    };
    for (const Case& c : cases) {
        tools_test::write_text(issue() / "contents.txt", c.contents);
        Findings f;
        EXPECT_FALSE(build(f));
        EXPECT_TRUE(has_error(f, c.file, c.where, c.part)) << c.contents << "\n" << describe(f);
    }
}

TEST_F(BuildFromSources, RefusesAnArticleLineOver88Bytes)
{
    // The long line is the second one and exceeds the limit by a single byte.
    tools_test::write_text(issue() / "articles" / "VORWORT0.txt", "\n" + std::string(89, 'z') + "\n");
    Findings f;
    EXPECT_FALSE(build(f));
    EXPECT_TRUE(has_error(f, "articles/VORWORT0.txt", "2", "line of 89 bytes, at most 88")) << describe(f);
}

TEST_F(BuildFromSources, FirstSourceLineIsLineZero)
{
    // The only entry left, so that the whole output can be written down and compared byte by byte.
    tools_test::write_text(issue() / "contents.txt", "ZEILE000 | Zeile null\n");
    tools_test::write_text(issue() / "articles" / "ZEILE000.txt", "steht beim Namen\nzweite\n");
    for (const auto& e : fs::directory_iterator(issue() / "articles"))
        if (e.path().filename() != "ZEILE000.txt") fs::remove(e.path());
    Findings f;
    ASSERT_TRUE(build(f)) << describe(f);
    const auto text = tools_test::read_bytes(src.path() / "out" / TEXT_FILE_NAME);
    // After the contents comes FEh, then the section's name with the first source line directly
    // behind it, without a line end between them. An article whose text should start below its
    // name therefore begins with an empty line, as the other tests write theirs.
    const std::string expected = "Zeile null\r\nZEILE000\r\n\xFEZEILE000steht beim Namen\r\nzweite\r\n\xFE";
    EXPECT_EQ(std::string(text.begin(), text.end()), expected);
}

}  // namespace
