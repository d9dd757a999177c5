// vemi-issue export-html without a browser: the site's files, its links,
// its HTML, its font, and what a broken issue or a foreign folder gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tools/html_pages.h"
#include "tools/png_io.h"
#include "tools/web_font.h"
#include "tools/web_picture.h"
#include "web_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the export on the demo issue, on damaged copies of it and on folders that already hold
// something, then compares the written files, the exit status and the messages with what the
// issue's sources lead to expect. The later tests call the page, font and picture functions
// directly with small inputs and compare the results exactly. Tests that write anything do so in a
// ScratchDir of their own, so they share no state but the magazine folder, which they only read.
// The export must succeed before its pages are examined, which is why its status is mostly an
// ASSERT and the checks after it are EXPECTs.
const fs::path MAGAZINE = VEMI_MAGAZINE_DIR;

// Looks only at the folder's top level, and in the unspecified order of directory_iterator, so
// callers must not rely on the order of the pages.
std::vector<fs::path> html_pages(const fs::path& site)
{
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(site))
        if (entry.path().extension() == ".html") pages.push_back(entry.path());
    return pages;
}

// Article names of the demo's contents that are not headings, each once.
std::set<std::string> demo_article_names()
{
    std::set<std::string> names;
    const std::string contents = web_test::read_text(fs::path(VEMI_ISSUE_SOURCE) / "contents.txt");
    // A name starts at the beginning of a line and runs to white space or the bar: "ABC | Title"
    // gives "ABC". Lines starting with #, @ or white space do not match, and multiline is what
    // lets ^ match after each line feed.
    const std::regex entry(R"(^([^#@\s][^\s|]*)\s*\|)", std::regex::multiline);
    for (auto it = std::sregex_iterator(contents.begin(), contents.end(), entry); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

TEST(ExportHtml, DemoIssueHasEveryArticleEveryLinkResolvesAndTheHtmlIsValid)
{
    web_test::ScratchDir dir;
    const fs::path site = dir.path() / "site";
    const auto result = web_test::export_issue(MAGAZINE, site);
    ASSERT_EQ(result.status, 0) << result.output;

    std::set<std::string> pages;
    for (const auto& page : html_pages(site)) pages.insert(page.filename().string());
    EXPECT_TRUE(pages.count("index.html"));
    for (const auto& name : demo_article_names()) EXPECT_TRUE(pages.count(name + ".html")) << name;
    // The extra one is index.html. Together with the look-ups above, the equal count proves that
    // no page was written that the contents do not name.
    EXPECT_EQ(pages.size(), demo_article_names().size() + 1);

    // The backslash before the last quote is needed by C++, not by the pattern: a bracket followed
    // directly by a quote would end the raw string there. The regex reads it as a plain quote.
    const std::regex reference(R"((?:href|src)="([^"]*)\")");
    for (const auto& page : html_pages(site)) {
        const std::string html = web_test::read_text(page);
        // The iterator and its matches point into html, so that string must be a named variable
        // that outlives the loop.
        for (auto it = std::sregex_iterator(html.begin(), html.end(), reference); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            // The target is taken as a path below the site folder. A link to another host or one
            // with a #fragment would therefore fail here too.
            EXPECT_TRUE(fs::is_regular_file(site / target)) << page.filename() << " links to " << target;
        }
        EXPECT_NE(html.find("<html lang=\"de\">"), std::string::npos) << page;
        // tidy with -e only reports and changes nothing. It exits with 1 for warnings and 2 for
        // errors, so status 0 demands a page without either.
        const auto tidy = web_test::run_command({"tidy", "-q", "-e", page.string()});
        EXPECT_EQ(tidy.status, 0) << page.filename() << ":\n" << tidy.output;
    }
    // Every article links back to the contents; the chain of next links visits all of them.
    std::set<std::string> visited;
    std::string page = "VORWORT0.html";
    const std::regex next(R"(rel="next" href="([^"]*)\")");
    // insert().second is false for a page seen before, so a chain that runs in a circle ends the
    // loop instead of hanging the test. A page without a next link gives an empty name and ends it
    // as well.
    while (!page.empty() && visited.insert(page).second) {
        const std::string html = web_test::read_text(site / page);
        EXPECT_NE(html.find("href=\"index.html\""), std::string::npos) << page;
        std::smatch m;
        // The match refers to html, which dies with this pass of the loop. The name must be copied
        // into a string of its own before that.
        page = std::regex_search(html, m, next) ? std::string(m[1]) : "";
    }
    EXPECT_EQ(visited.size(), demo_article_names().size());
}

// Gives a test an issue it may damage while MAGAZINE stays whole for the others. The target must
// not hold these files yet, since copy_file throws when its destination exists.
void copy_issue(const fs::path& to)
{
    fs::create_directories(to);
    for (const char* name : {"vemi8txt.dat", "vemi8.-6-", "vemi8.-5-"}) fs::copy_file(MAGAZINE / name, to / name);
}

// One damaged issue: the other two files stay whole, so the finding must come from the one named
// here. The size must be below the file's real one, because resize_file would lengthen a shorter
// file with zeros.
struct BrokenIssue {
    const char* file;
    std::uintmax_t size;  // the file is cut to this many bytes
};

// googletest wants test names of letters, digits and underscores, and no two alike. Dropping the
// rest turns "vemi8.-6-" into "vemi86" and "vemi8.-5-" into "vemi85", which still differ.
std::string broken_issue_name(const ::testing::TestParamInfo<BrokenIssue>& cut)
{
    std::string name;
    for (const char* c = cut.param.file; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

class ExportHtmlBroken : public ::testing::TestWithParam<BrokenIssue> {};

TEST_P(ExportHtmlBroken, GivesTheCheckersFindingsAndWritesNothing)
{
    web_test::ScratchDir dir;
    copy_issue(dir.path() / "issue");
    fs::resize_file(dir.path() / "issue" / GetParam().file, GetParam().size);
    const auto result = web_test::export_issue(dir.path() / "issue", dir.path() / "site");
    EXPECT_EQ(result.status, 1);
    // The colon after the file name ties the finding to the cut file, in the form "vemi8.-6-:".
    EXPECT_NE(result.output.find(std::string(GetParam().file) + ":"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("error"), std::string::npos) << result.output;
    // The listing is of the parent folder, so it shows a half-written site as well as a working
    // folder left beside it. Only the copied issue may remain.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"issue"});
}

INSTANTIATE_TEST_SUITE_P(Cut, ExportHtmlBroken,
                         ::testing::Values(BrokenIssue{"vemi8txt.dat", 200}, BrokenIssue{"vemi8.-6-", 100000},
                                           BrokenIssue{"vemi8.-5-", 1000}),
                         broken_issue_name);

TEST(ExportHtml, ReplacesAnEarlierExportButNoOtherFolder)
{
    web_test::ScratchDir dir;
    const fs::path site = dir.path() / "site";
    ASSERT_EQ(web_test::export_issue(MAGAZINE, site).status, 0);
    // A page the earlier export made (on its list) that this one does not
    // make goes; the editor's own file stays and is named.
    web_test::write_text(site / "stale.html", "old");
    // The old list is read in full before the file is written again, so the new one is the old
    // list plus one line. Without that line stale.html would count as the editor's own file and be
    // kept.
    web_test::write_text(site / ".vemi-export", web_test::read_text(site / ".vemi-export") + "stale.html\n");
    web_test::write_text(site / "notizen.txt", "meine Notizen");
    const auto again = web_test::export_issue(MAGAZINE, site);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(fs::exists(site / "index.html"));
    EXPECT_FALSE(fs::exists(site / "stale.html"));
    EXPECT_EQ(web_test::read_text(site / "notizen.txt"), "meine Notizen");
    EXPECT_NE(again.output.find("notizen.txt kept: not made by an export"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("stale.html"), std::string::npos) << again.output;
    // What an export made, each once on its list.
    const std::string list = web_test::read_text(site / ".vemi-export");
    // The line feeds on both sides make this a match of a whole line, so a longer name that merely
    // contains index.html does not satisfy it.
    EXPECT_NE(list.find("\nindex.html\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("notizen.txt"), std::string::npos) << list;

    // A folder with a file in it but no .vemi-export list: the export must refuse it as a whole,
    // neither touching the letter nor adding pages beside it.
    const fs::path mine = dir.path() / "mine";
    fs::create_directories(mine);
    web_test::write_text(mine / "letter.txt", "keep me");
    const auto refused = web_test::export_issue(MAGAZINE, mine);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("not an earlier export"), std::string::npos) << refused.output;
    EXPECT_EQ(web_test::read_text(mine / "letter.txt"), "keep me");
    EXPECT_FALSE(fs::exists(mine / "index.html"));
}

// --pages: each article in pages of 25 lines, numbered as the reader
// counts them, together holding every line once.
TEST(ExportHtml, PagesShowTheReadersBreaks)
{
    web_test::ScratchDir dir;
    const fs::path site = dir.path() / "site";
    const auto result =
        web_test::run_command({VEMI_ISSUE_TOOL, "export-html", "--pages", MAGAZINE.string(), site.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string page = web_test::read_text(site / "CHRONIK1.html");
    const std::string whole = web_test::read_text(fs::path(VEMI_ISSUE_SOURCE) / "articles" / "CHRONIK1.txt");
    const auto lines = static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
    // Division rounded up: 50 lines give 74 / 25 = 2 pages, 51 lines give 75 / 25 = 3.
    const std::size_t pages = (lines + 24) / 25;
    // [\s\S] stands for any character, since a dot does not match a line feed here. The question
    // mark makes the body end at the nearest closing tag; a greedy match would swallow the
    // following pages into the first.
    const std::regex heading(
        "<h2 class=\"page-number\">Seite (\\d+) von (\\d+)</h2>\n<pre class=\"page preview\">\n([\\s\\S]*?)</pre>");
    std::size_t seen = 0, shown_lines = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), heading); it != std::sregex_iterator(); ++it) {
        ++seen;
        EXPECT_EQ((*it)[1].str(), std::to_string(seen));
        EXPECT_EQ((*it)[2].str(), std::to_string(pages));
        const std::string body = (*it)[3].str();
        // Line feeds stand between the lines of a page and none follows the last, so a page of 25
        // lines holds 24 of them.
        const auto in_page = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
        // The last page takes the remainder: of 51 lines on 3 pages it gets 51 - 50 = 1, of 50
        // lines on 2 pages a full 25.
        EXPECT_EQ(in_page, seen < pages ? 25u : lines - 25 * (pages - 1)) << "page " << seen;
        shown_lines += in_page;
    }
    EXPECT_EQ(seen, pages);
    EXPECT_EQ(shown_lines, lines);
    // Without --pages an article stays one scroll.
    const fs::path plain = dir.path() / "plain";
    ASSERT_EQ(web_test::export_issue(MAGAZINE, plain).status, 0);
    EXPECT_EQ(web_test::read_text(plain / "CHRONIK1.html").find("page-number"), std::string::npos);
}

// The working folders of an export that was killed go with the next
// export; those of one that still runs stay.
TEST(ExportHtml, TheWorkingFoldersOfAKilledExportGo)
{
    web_test::ScratchDir dir;
    const fs::path site = dir.path() / "web";
    // The number in the name is the process that owns the folder. 999999999 lies above the highest
    // process number Linux gives out, so no running process can have it.
    const fs::path dead = dir.path() / ".web.new-999999999-Ab12Cd";
    // The parent of the test program is certain to be another process than the export and to be
    // running while the export looks.
    const fs::path living = dir.path() / (".web.old-" + std::to_string(getppid()) + "-Ab12Cd");
    fs::create_directories(dead);
    fs::create_directories(living);
    const auto done = web_test::export_issue(MAGAZINE, site);
    EXPECT_EQ(done.status, 0) << done.output;
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(living));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
    // directory_iterator has no fixed order. Once sorted, the name with the leading dot comes
    // before "web". The exact list also shows that the export removed its own working folder.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{living.filename().string(), "web"}));
}

TEST(ExportHtml, PageNamesNeverReachOutsideTheFolder)
{
    // A byte that could not stand in a file name or link becomes an underscore and its two hex
    // digits: the dot is 2E, the slash 2F, the space 20. With dots and slashes gone, "../x/.." can
    // no longer climb out of the folder.
    const std::pair<const char*, const char*> cases[] = {
        {"VORWORT0", "VORWORT0.html"},
        {"../x/..", "_2E_2E_2Fx_2F_2E_2E.html"},
        {"a b\"c", "a_20b_22c.html"},
        {"\x84rger", "_84rger.html"},
    };
    for (const auto& [name, page] : cases) EXPECT_EQ(tools::article_page_name(name), page) << name;
}

TEST(ExportHtml, LinesShowTheirCellsInTheirColours)
{
    // The class is the prefix "r" and the colour, 255 until the markup changes it; ^3 gives r253.
    // Between ^01 and ^00 a caret is plain text. Blanks at the start stand outside any span, and
    // later ones join the span already open, so in "ab ^5 c" both blanks stay with "ab" and r255
    // starts at "c". Output ends after 80 cells. Some literals are split because a hex escape
    // takes in every hex digit that follows: "\xF85" would be one character.
    const std::pair<std::string, std::string> cases[] = {
        {"Hallo", "<span class=\"r255\">Hallo</span>"},
        {"^3Farbe\xF8"
         "5x",
         "<span class=\"r253\">Farbe</span><span class=\"r53\">x</span>"},
        {"^01^5^00^2", "<span class=\"r255\">^5</span>"},
        {"<&>\x84\xE1\xCD",
         "<span class=\"r255\">&lt;&amp;&gt;\xC3\xA4\xC3\x9F<span aria-hidden=\"true\">\xE2\x95\x90</span></span>"},
        // Frames are decoration, hidden from screen readers, in whatever colour.
        {"\xCD\xCD^3\xCD"
         "ab",
         "<span class=\"r255\"><span aria-hidden=\"true\">\xE2\x95\x90\xE2\x95\x90</span></span>"
         "<span class=\"r253\"><span aria-hidden=\"true\">\xE2\x95\x90</span>ab</span>"},
        {std::string(85, 'x'), "<span class=\"r255\">" + std::string(80, 'x') + "</span>"},
        {"ab^", "<span class=\"r255\">ab</span>"},
        {"  ^3ab ^5 c", "  <span class=\"r253\">ab  </span><span class=\"r255\">c</span>"},
    };
    for (const auto& [line, html] : cases) EXPECT_EQ(tools::marked_line_html(line, 255, "r"), html) << line;
    EXPECT_EQ(tools::stripped_line_utf8("^2Titel^01 ^5 ^00Ende"), "Titel ^5 Ende");
}

// A link whose title shows nothing is named after its article; one with a
// title is named by it.
TEST(ExportHtml, EveryContentsLinkHasAName)
{
    tools::IssueContent content;
    content.articles = {{"LEER0000", {"Zeile"}}, {"VOLL0000", {"Zeile"}}};
    // The first title is a colour code and two blanks, so it is not empty as a string but shows
    // nothing to a reader.
    content.entries = {{"^3  ", "LEER0000", false, 0}, {"Voll", "VOLL0000", false, 1}};
    const std::string page = tools::index_page(content);
    EXPECT_NE(page.find("<a href=\"LEER0000.html\" aria-label=\"LEER0000\">"), std::string::npos) << page;
    // The tag closes right after the address, so this match also proves that a link with a visible
    // title carries no aria-label.
    EXPECT_NE(page.find("<a href=\"VOLL0000.html\"><span"), std::string::npos) << page;
}

// fontTools (an independent reader of font files) turns every glyph back
// into the pixels its outlines cover; they must be the font's own.
TEST(WebFont, EveryGlyphCoversExactlyTheSetPixelsOfItsCharacter)
{
    web_test::ScratchDir dir;
    const std::string font_bytes = web_test::read_text(MAGAZINE / "vemi8.-5-");
    // 256 characters of 16 rows, one byte a row. This must stop the test before the pointer is
    // passed on, as that carries no length.
    ASSERT_GE(font_bytes.size(), 4096u);
    const auto font = tools::make_web_font(reinterpret_cast<const uint8_t*>(font_bytes.data()), "Test");
    web_test::write_text(dir.path() / "font.ttf", std::string(font.begin(), font.end()));
    // A pixel is 64 units wide. The top row begins at y = 704, giving (768 - 64 - 704) / 64 = row
    // 0, and y = -256 gives row 15. The leftmost pixel is the bit 0x80. Each contour is filled as
    // its bounding box, so the comparison holds for outlines made of rectangles. Glyph 0 is passed
    // over: glyph c + 1 belongs to character c.
    web_test::write_text(dir.path() / "pixels.py", R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
glyf, cmap = font['glyf'], font.getBestCmap()
order = font.getGlyphOrder()
for gid in range(1, 257):
    rows = [0] * 16
    g = glyf[order[gid]]
    if g.numberOfContours > 0:
        coords, ends, _ = g.getCoordinates(glyf)
        start = 0
        for end in ends:
            xs = [p[0] for p in coords[start:end + 1]]
            ys = [p[1] for p in coords[start:end + 1]]
            start = end + 1
            for y in range(min(ys), max(ys), 64):
                for x in range(min(xs), max(xs), 64):
                    rows[(768 - 64 - y) // 64] |= 0x80 >> (x // 64)
    print(''.join('%02x' % r for r in rows))
print(len(cmap), font['head'].unitsPerEm)
)");
    const auto result = web_test::run_command(
        {"/usr/bin/python3", (dir.path() / "pixels.py").string(), (dir.path() / "font.ttf").string()});
    ASSERT_EQ(result.status, 0) << result.output;
    std::string expected;
    for (int c = 0; c < 256; ++c) {
        char hex[3];
        for (int r = 0; r < 16; ++r) {
            // Without the cast a byte from 0x80 up could be a negative char, and %02x would get it
            // widened to eight digits. The buffer holds two digits and the closing zero.
            std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(font_bytes[16 * c + r]));
            expected += hex;
        }
        expected += '\n';
    }
    // The script's last line: 255 mapped characters, one fewer than the glyphs compared, and 1024
    // units to the em, which is 16 rows of 64.
    EXPECT_EQ(result.output, expected + "255 1024\n");
}

}  // namespace

// The issue's name given to the export names it in the contents page's title
// and the title picture's text, escaped as HTML; without one the page says
// what the picture is.
TEST(ExportHtml, TheIssuesNameIsInTheTitleAndThePicturesText)
{
    // An issue without entries or articles is enough, since the title and the picture's text
    // depend on the name alone.
    const tools::IssueContent empty;
    struct Case {
        const char* name;
        const char* title;
        const char* alt;
    };
    const Case cases[] = {
        {"Ausgabe 8 <Sommer & Sonne>", "<title>Inhalt - Ausgabe 8 &lt;Sommer &amp; Sonne&gt;</title>",
         "alt=\"Titelbild: Ausgabe 8 &lt;Sommer &amp; Sonne&gt;\""},
        {"", "<title>Inhalt - VEMi-MaGSYSTEM</title>", "alt=\"Titelbild der Ausgabe\""},
    };
    for (const Case& c : cases) {
        const std::string page = tools::index_page(empty, c.name);
        EXPECT_NE(page.find(c.title), std::string::npos) << c.name << ":\n" << page;
        EXPECT_NE(page.find(c.alt), std::string::npos) << c.name << ":\n" << page;
    }
}

// The contents page's title picture: the lines that tell the menu's user to
// click a title or press a key are painted in their ground, row by row, and
// every other pixel is the program's picture.
TEST(ExportHtml, TitlePictureLeavesOutTheMenusInstructions)
{
    web_test::ScratchDir dir;
    const auto result = web_test::export_issue(MAGAZINE, dir.path() / "site");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("titel.png"), std::string::npos) << result.output;
    tools::IndexedImage web, program;
    std::string problem;
    ASSERT_TRUE(tools::read_png((dir.path() / "site" / "titel.png").string(), web, problem)) << problem;
    ASSERT_TRUE(
        tools::read_png((fs::path(VEMI_ISSUE_SOURCE) / "pictures" / "background.png").string(), program, problem))
        << problem;
    ASSERT_EQ(web.width, program.width);
    ASSERT_EQ(web.height, program.height);

    const auto boxes = tools::title_instruction_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Counts, for each box, the pixels of the program's picture that differ from the ground.
    // Without this the test would also pass if the boxes lay on an empty place and nothing had
    // been removed.
    std::vector<int> ink(boxes.size(), 0);
    int kept = 0, changed = 0;
    for (int y = 0; y < program.height; ++y)
        for (int x = 0; x < program.width; ++x) {
            // Ends as the index of the first box that holds the pixel, or as boxes.size() when
            // none does. The edges x1 and y1 belong to the box.
            std::size_t in = 0;
            while (in < boxes.size()
                   && !(x >= boxes[in].x0 && x <= boxes[in].x1 && y >= boxes[in].y0 && y <= boxes[in].y1))
                ++in;
            // Inside a box the expected colour is that of the pixel just right of it in the same
            // row, so the ground may change from row to row. The box must end at least one column
            // before the picture's edge.
            const uint8_t want = in < boxes.size() ? program.at(boxes[in].x1 + 1, y) : program.at(x, y);
            if (in < boxes.size() && program.at(x, y) != want) ++ink[in];
            if (web.at(x, y) == want)
                ++kept;
            else
                ++changed;
        }
    EXPECT_EQ(changed, 0) << kept << " pixels as expected";
    // The program's picture does say it there.
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_GT(ink[i], 100) << "box " << i;
}

// Only a line of one ink on a ground of one colour a row is taken out; an
// editor's own picture there, an empty place or one outside the picture is
// left as it is.
TEST(ExportHtml, OnlyALineOfOneInkIsLeftOut)
{
    struct Case {
        const char* what;
        tools::PictureBox box;
        std::vector<std::pair<int, int>> ink;  // pixels of colour 9
        bool second_ink;                       // and one pixel of colour 10
        bool taken;
    };
    // The picture is 8 by 4 and the box reads x0, y0, x1, y1 with its edges included. With x1 = 7
    // the ground would have to come from column 8, which does not exist; with y1 = 4 the box
    // reaches past the last row, 3.
    const Case cases[] = {
        {"a line of text", {2, 1, 5, 2}, {{2, 1}, {4, 2}}, false, true},
        {"two inks: a picture", {2, 1, 5, 2}, {{2, 1}}, true, false},
        {"nothing written", {2, 1, 5, 2}, {}, false, false},
        {"no ground right of the box", {2, 1, 7, 2}, {{3, 1}}, false, false},
        {"below the picture", {2, 3, 5, 4}, {{3, 3}}, false, false},
    };
    for (const Case& c : cases) {
        tools::IndexedImage image = tools::make_image(8, 4, 0);
        for (int y = 0; y < 4; ++y) image.at(7, y) = image.at(6, y) = static_cast<uint8_t>(y);  // the ground's colour
        // With the line above, every pixel of row y now has the value y. The ink must come after
        // this or it would be painted over.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) image.at(x, y) = static_cast<uint8_t>(y);
        for (const auto& [x, y] : c.ink) image.at(x, y) = 9;
        // Column 5, row 2 lies inside the box of the case that sets this, so the box then holds
        // the colours 9 and 10 besides its ground.
        if (c.second_ink) image.at(5, 2) = 10;
        // leave_out_line works on the image in place, so the comparison for a refused box needs a
        // copy taken before the call.
        const tools::IndexedImage before = image;
        EXPECT_EQ(tools::leave_out_line(image, c.box), c.taken) << c.what;
        if (!c.taken) {
            EXPECT_EQ(image.pixels, before.pixels) << c.what;
            continue;
        }
        // A line taken out leaves each row in its ground, the row's own number: the 9 at column 4,
        // row 2 must have become 2, and pixels outside the box must be as they were.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(image.at(x, y), y) << c.what << " at " << x << ", " << y;
    }
}
