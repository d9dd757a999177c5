// The checker passes the demo issue and finds each fault of a broken copy,
// naming the file, the place and the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "magtext/issue_format.h"
#include "tools/check_issue.h"
#include "tools_fixture.h"

namespace {

using tools::Findings;
using tools_test::demo_issue;
using tools_test::describe;
using Bytes = std::vector<uint8_t>;

// Runs the three checks on bytes in memory and gathers their findings in one list. The names are
// only labels for the findings, and the table's `file` column has to repeat them exactly.
Findings check_all(const Bytes& text, const Bytes& pictures, const Bytes& font)
{
    Findings f;
    tools::check_text_file(text, "vemi8txt.dat", f);
    tools::check_container(pictures, "vemi8.-6-", f);
    tools::check_font(font, "vemi8.-5-", f);
    return f;
}

// Throws when the text is absent, so a changed demo issue shows up as a table row to update and
// not as a checker that missed its fault.
std::size_t find(const Bytes& data, const std::string& text, std::size_t from = 0)
{
    const Bytes what(text.begin(), text.end());
    const auto it = std::search(data.begin() + static_cast<long>(from), data.end(), what.begin(), what.end());
    if (it == data.end()) throw std::runtime_error("not in the demo issue: " + text);
    return static_cast<std::size_t>(it - data.begin());
}

// 1-based line of a byte offset, counted by line feeds.
long line_at(const Bytes& data, std::size_t offset)
{
    return 1 + std::count(data.begin(), data.begin() + static_cast<long>(offset), '\n');
}

// Later bytes move by the difference in length, so offsets found behind `at` are stale afterwards,
// while `at` itself stays valid.
void replace(Bytes& data, std::size_t at, std::size_t length, const std::string& with)
{
    data.erase(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
    data.insert(data.begin() + static_cast<long>(at), with.begin(), with.end());
}

struct Issue {
    Bytes text, pictures, font;
};

struct Breakage {
    const char* label;
    // Breaks the copy and gives the place the finding must name.
    std::function<std::string(Issue&)> do_break;
    const char* file;
    const char* rule;  // a part of the message
};

// Each row breaks one thing and works out the expected place from the broken copy. Texts are
// searched for instead of using fixed offsets; the pictures have fixed slots, so their rows use
// byte numbers.
const Breakage breakages[] = {
    {"title of 95 bytes",
     [](Issue& i) {
         const std::size_t at = find(i.text, "Vorwort: Die Diskette lebt!");
         replace(i.text, at, std::string("Vorwort: Die Diskette lebt!").size(), std::string(95, 'T'));
         return std::to_string(line_at(i.text, at));
     },
     "vemi8txt.dat", "title of 95 bytes, at most 90"},
    {"name of 7 bytes",
     [](Issue& i) {
         // The line ends around the name pick the entry in the contents, since the section's own
         // name follows an FEh. Adding 2 steps over the CR LF to the name.
         const std::size_t at = find(i.text, "\r\nVORWORT0\r\n") + 2;
         replace(i.text, at, 8, "VORWORT");
         return std::to_string(line_at(i.text, at));
     },
     "vemi8txt.dat", "name 'VORWORT' of 7 bytes"},
    {"missing final separator",
     [](Issue& i) {
         i.text.pop_back();
         // base() of a reverse iterator points one past the element found, hence the 1 taken off.
         // With the final separator gone, this is the one that opens the last section, the place
         // the finding must name.
         const std::size_t last =
             static_cast<std::size_t>(std::find(i.text.rbegin(), i.text.rend(), 0xFE).base() - i.text.begin()) - 1;
         return std::to_string(line_at(i.text, last));
     },
     "vemi8txt.dat", "not closed by the final separator"},
    {"picture moved by one byte",
     [](Issue& i) {
         // One byte goes in at the start of the slot and one comes off the end, so the file keeps
         // its length and only the positions are wrong.
         i.pictures.insert(i.pictures.begin() + 978, 0);
         i.pictures.pop_back();
         return std::string("byte 978");
     },
     "vemi8.-6-", "the background picture (978 to 209770): no 256-colour PCX header"},
    {"font of 4000 bytes",
     [](Issue& i) {
         i.font.resize(4000);
         // A wrong size has no line or byte to point at, so the place is empty.
         return std::string();
     },
     "vemi8.-5-", "font of 4000 bytes, at least 4096"},
    {"1Ah in the middle",
     [](Issue& i) {
         const std::size_t at = find(i.text, "Ausgabe des Vemi");
         // "Ausgabe" has seven letters, so this overwrites the blank after it and moves nothing.
         i.text[at + 7] = 0x1A;
         return std::to_string(line_at(i.text, at));
     },
     "vemi8txt.dat", "byte 1Ah before the last separator"},
    {"article line of 100 bytes",
     [](Issue& i) {
         const std::size_t at = find(i.text, "Acht Ausgaben!");
         const std::size_t end = find(i.text, "\r\n", at);
         // Everything up to the line end is replaced, so the line is exactly the 100 bytes that
         // the message must state.
         replace(i.text, at, end - at, std::string(100, 'x'));
         return std::to_string(line_at(i.text, at));
     },
     "vemi8txt.dat", "of article 'VORWORT0' has 100 bytes, at most 88"},
    {"duplicate section",
     [](Issue& i) {
         const std::size_t start = find(i.text, "\xFEVORWORT0");
         // The search starts one byte further on, or it would find the section's own separator
         // again.
         const std::size_t end = find(i.text, "\xFE", start + 1);
         const Bytes copy(i.text.begin() + static_cast<long>(start), i.text.begin() + static_cast<long>(end));
         // Placed before the final separator, the copy brings its own opening FEh and is closed by
         // the one at the end, so the repeated name is the only fault. Its start is then the new
         // size less that one byte and the copy's length.
         i.text.insert(i.text.end() - 1, copy.begin(), copy.end());
         return std::to_string(line_at(i.text, i.text.size() - 1 - copy.size()));
     },
     "vemi8txt.dat", "duplicate section 'VORWORT0'"},
    {"NUL in a line",
     [](Issue& i) {
         const std::size_t at = find(i.text, "Kopiert den Vemi");
         i.text[at] = 0;
         return std::to_string(line_at(i.text, at));
     },
     "vemi8txt.dat", "byte 00h inside a line"},
    {"separator inside a line",
     [](Issue& i) {
         // The line end before the second article's separator is lost.
         const std::size_t at = find(i.text,
                                     "\xFE"
                                     "ANLEITNG");
         // With the CR LF gone the separator has moved to at - 2, at the end of the line before.
         // The literal is split because the A of the name would otherwise be read as part of the
         // hex escape.
         i.text.erase(i.text.begin() + static_cast<long>(at) - 2, i.text.begin() + static_cast<long>(at));
         return std::to_string(line_at(i.text, at - 2));
     },
     "vemi8txt.dat", "separator FEh inside a line"},
    {"entry without its article",
     [](Issue& i) {
         const std::size_t at = find(i.text, "\r\nVORWORT0\r\n") + 2;
         // The new name also has eight bytes, so the length rule holds and only the section is
         // missing.
         replace(i.text, at, 8, "FEHLT000");
         return std::to_string(line_at(i.text, at));
     },
     "vemi8txt.dat", "no article section 'FEHLT000'"},
    {"contents line ended by CR alone",
     [](Issue& i) {
         const std::size_t at = find(i.text, "\r\nVORWORT0\r\n");
         // Overwrites the line feed that ended the title; 'Z' is 5Ah, the byte named in the
         // message.
         i.text[at + 1] = 'Z';
         return std::to_string(line_at(i.text, at));
     },
     "vemi8txt.dat", "CR followed by 5Ah instead of LF"},
    {"pixel data running into the palette",
     [](Issue& i) {
         // The panel's last rows coded pixel by pixel: far more bytes than its slot holds.
         std::fill(i.pictures.begin() + 211126 + 128, i.pictures.begin() + 249917 - 769, 0x01);
         // The fill spares the 128 bytes of header and the 769 of marker and palette. Each 01h is
         // one pixel, so the 37894 bytes from 211254 to 249148 yield 37894 of the panel's 640 * 80
         // = 51200 pixels, and decoding would have to go on into the palette.
         return std::string("byte 211126");
     },
     "vemi8.-6-", "runs into the palette, the 768 bytes before 249917"},
};

// GoogleTest finds this by the argument's type and prints the label in place of the object's raw
// bytes.
void PrintTo(const Breakage& b, std::ostream* os)
{
    *os << b.label;
}

class BrokenIssue : public ::testing::TestWithParam<Breakage> {};

// The base for the table below: errors in the unbroken issue could be mistaken for the effect of a
// breakage. Warnings are allowed.
TEST(CheckDemoIssue, IsSound)
{
    const auto& demo = demo_issue();
    const Findings f = check_all(demo.text, demo.pictures, demo.font);
    EXPECT_EQ(f.errors(), 0) << describe(f);
}

TEST_P(BrokenIssue, FindsTheFaultWithItsPlace)
{
    const Breakage& b = GetParam();
    const auto& demo = demo_issue();
    Issue copy{demo.text, demo.pictures, demo.font};
    // Must run before the check, as it both damages the copy and returns the place.
    const std::string where = b.do_break(copy);
    const Findings f = check_all(copy.text, copy.pictures, copy.font);
    // Other findings may stand beside the expected one, since a single fault can break several
    // rules.
    const bool found = std::any_of(f.list.begin(), f.list.end(), [&](const tools::Finding& x) {
        return x.severity == tools::Severity::error && x.file == b.file && x.where == where
               && x.message.find(b.rule) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected " << b.file << ":" << where << ": error: ..." << b.rule << "...\ngot:\n"
                       << describe(f);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenIssue, ::testing::ValuesIn(breakages),
                         [](const ::testing::TestParamInfo<Breakage>& param) {
                             std::string name = param.param.label;
                             // Test names may hold only letters, digits and underscores: "1Ah in
                             // the middle" becomes "1Ah_in_the_middle". Labels must still differ
                             // after this, because GoogleTest refuses duplicate names.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

TEST(CheckTextFile, ContentsRules)
{
    struct Case {
        std::string text;
        const char* rule;
        const char* where;
    };
    std::string many;
    for (int i = 0; i < 201; ++i) many += "Titel\r\n@" + std::to_string(i) + "\r\n";
    // Small texts written out whole, for rules about the contents and the section names. A text
    // without any separator is at fault as a whole and gets no line; names that start with @ are
    // held to 12 bytes, and the one here has 14.
    const Case cases[] = {
        {"Titel\r\nNAME0001\r\n", "no separator FEh", ""},
        {"Titel\r\nNAME0001\r\nRest\xFE", "cut by the separator", "3"},
        {"Titel\r\nNAME 001\r\n\xFENAME 001\r\nText\r\n\xFE", "holds a space", "2"},
        {"Titel\r\n@1234567890123\r\n\xFE", "of 14 bytes, at most 12", "2"},
        {many + "\xFE", "more than 200 entries", "402"},
        {"\xFE", "holds no entry", "1"},
        {"Titel\r\nNAME0001\r\n\xFENAME\r\nText\r\n\xFE", "section name 'NAME' of 4 bytes", "3"},
    };
    for (const Case& c : cases) {
        Findings f;
        tools::check_text_file(Bytes(c.text.begin(), c.text.end()), "t.dat", f);
        const bool found = std::any_of(f.list.begin(), f.list.end(), [&](const tools::Finding& x) {
            return x.severity == tools::Severity::error && x.where == c.where
                   && x.message.find(c.rule) != std::string::npos;
        });
        EXPECT_TRUE(found) << "for " << ::testing::PrintToString(c.text.substr(0, 60)) << " expected " << c.where
                           << ": " << c.rule << "\ngot:\n"
                           << describe(f);
    }
}

TEST(CheckTextFile, LongTitleAndLineAreWarningsOnly)
{
    // Within the 90 bytes that are an error to exceed, but over the 80 characters the menu shows:
    // ^3 counts as two bytes and no character.
    const std::string title = "^3" + std::string(85, 'a');  // 87 bytes, 85 cells
    const std::string line = std::string(84, 'b');
    const std::string text = title + "\r\nNAME0001\r\n\xFENAME0001\r\n" + line + "\r\n\xFE";
    Findings f;
    tools::check_text_file(Bytes(text.begin(), text.end()), "t.dat", f);
    EXPECT_EQ(f.errors(), 0) << describe(f);
    // Stops here on another count, because the list is indexed below.
    ASSERT_EQ(f.warnings(), 2) << describe(f);
    EXPECT_EQ(tools::format_finding(f.list[0]),
              "t.dat:1: warning: title of 85 characters; the menu shows only the first 80");
    EXPECT_NE(f.list[1].message.find("line 1 of article 'NAME0001' has 84 characters"), std::string::npos);
}

TEST(CheckIssue, MissingFilesAreErrors)
{
    // The directory stays empty, so text, pictures and font are all absent and the count must be
    // 3.
    tools_test::ScratchDir dir;
    Findings f;
    tools::check_issue(tools::issue_files_in(dir.path().string()), f);
    EXPECT_EQ(f.errors(), 3) << describe(f);
}

}  // namespace
