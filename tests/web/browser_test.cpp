// The exported demo issue in headless Chromium, from file://: the text that
// a reader selects and searches, and the pixels beside the programs' own.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "magtext/markup_walk.h"
#include "tools/cp437.h"
#include "web_fixture.h"

namespace fs = std::filesystem;
using web_test::Picture;

namespace {

const fs::path MAGAZINE = VEMI_MAGAZINE_DIR;

class ExportInBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch_ = new web_test::ScratchDir;
        const auto result = web_test::export_issue(MAGAZINE, site());
        ASSERT_EQ(result.status, 0) << result.output;
    }
    static void TearDownTestSuite()
    {
        delete scratch_;
        scratch_ = nullptr;
    }
    static fs::path site() { return scratch_->path() / "site"; }
    static fs::path profile() { return scratch_->path() / "chromium"; }

    // The page with everything but the text block hidden and that block at
    // the window's top left, where the programs draw it on their screen.
    static fs::path text_only(const std::string& page, const std::string& block)
    {
        std::string html = web_test::read_text(site() / page);
        const std::string style = "<style>header, main h1 { display: none; } body { margin: 0; } " + block
                                  + " { position: absolute; left: 0; top: 0; margin: 0; }</style>\n</head>";
        html.replace(html.find("</head>"), 7, style);
        const fs::path copy = site() / ("only-" + page);
        web_test::write_text(copy, html);
        return copy;
    }

    // Runs a program of the magazine under the headless host with `script`,
    // whose word SNAP names the snapshot that comes back.
    static Picture program_snapshot(const std::vector<std::string>& argv, const std::string& script)
    {
        web_test::ScratchDir run;
        const fs::path snap = run.path() / "snap.png";
        std::string text = script;
        text.replace(text.find("SNAP"), 4, snap.string());
        web_test::write_text(run.path() / "script", text);
        const auto result = web_test::run_command(
            argv, MAGAZINE.string(), {"VEMI_HOST=headless", "VEMI_SCRIPT=" + (run.path() / "script").string()});
        EXPECT_EQ(result.status, 0) << result.output;
        return web_test::read_png_rgb(snap);
    }

    static web_test::ScratchDir* scratch_;
};

web_test::ScratchDir* ExportInBrowser::scratch_ = nullptr;

// The lines of every article section as the text file holds them (carriage
// returns dropped, one line per line feed), by section name.
std::vector<std::pair<std::string, std::vector<std::string>>> article_sections()
{
    const std::string text = web_test::read_text(MAGAZINE / "vemi8txt.dat");
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    for (std::size_t start = text.find('\xFE'); start != std::string::npos;) {
        const std::size_t end = text.find('\xFE', start + 1);
        if (end == std::string::npos) break;
        std::vector<std::string> lines(1);
        for (std::size_t i = start + 9; i < end; ++i) {
            if (text[i] == '\r') continue;
            if (text[i] == '\n')
                lines.emplace_back();
            else
                lines.back() += text[i];
        }
        lines.pop_back();  // the section ends with a line feed
        sections.emplace_back(text.substr(start + 1, 8), lines);
        start = end;
    }
    return sections;
}

std::string stripped_utf8(const std::string& line)
{
    std::string out;
    MarkupWalk walk = start_markup_walk(line.c_str(), 0);
    for (int b = next_shown_byte(walk); b >= 0; b = next_shown_byte(walk)) {
        tools::append_utf8(out, tools::cp437_to_unicode(static_cast<uint8_t>(b)));
    }
    return out;
}

// The text content of the page's text block in a serialised DOM.
std::string page_text(const std::string& dom)
{
    const auto open = dom.find("<pre class=\"page\">");
    const auto close = dom.find("</pre>", open);
    if (open == std::string::npos || close == std::string::npos) return "<no text block>";
    std::string text = std::regex_replace(dom.substr(open + 18, close - open - 18), std::regex("<[^>]*>"), "");
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
    for (const auto& [entity, ch] : entities)
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), ch);
    return text;
}

TEST_F(ExportInBrowser, EveryArticlesTextIsItsLinesWithoutTheMarkup)
{
    const auto sections = article_sections();
    ASSERT_GT(sections.size(), 20u);
    // Four browsers at a time, each with a profile of its own: one start per page takes seconds.
    std::vector<std::string> doms(sections.size());
    for (std::size_t first = 0; first < sections.size(); first += 4) {
        std::vector<std::future<void>> batch;
        for (std::size_t i = first; i < std::min(first + 4, sections.size()); ++i) {
            batch.push_back(std::async(std::launch::async, [i, &sections, &doms] {
                doms[i] = web_test::dump_dom(site() / (sections[i].first + ".html"), profile() / std::to_string(i % 4));
            }));
        }
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const auto& [name, lines] = sections[i];
        std::string expected;
        for (std::size_t n = 0; n < lines.size(); ++n) expected += (n ? "\n" : "") + stripped_utf8(lines[n]);
        EXPECT_EQ(page_text(doms[i]), expected) << name;
    }
}

// Pixels that differ between two pictures of the same place, within `box`.
int differing_pixels(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int width, int height,
                     int tolerance)
{
    int differ = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = a.at(ax + x, ay + y), q = b.at(bx + x, by + y);
            for (int shift : {16, 8, 0}) {
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF))
                    > tolerance) {
                    ++differ;
                    break;
                }
            }
        }
    }
    return differ;
}

int set_pixels(const Picture& p, int width, int height, uint32_t background)
{
    int set = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) set += p.at(x, y) != background;
    return set;
}

TEST_F(ExportInBrowser, ArticlePageShowsTheReadersFirstPageInTheIssuesFontAndColours)
{
    // The reader's text area: 25 rows of cells, the scroll bar beyond x 630
    // left out; the pointer waits in the control panel.
    const Picture reader = program_snapshot(
        {"./vemi8.-1-", "MARKUP00"},
        "wait-mode 0x101 10000\nwait-stable 300 10000\nmouse 560 440\nwait-stable 200 5000\nsnap SNAP\nkey escape\n");
    ASSERT_EQ(reader.width, 640);
    const Picture page = web_test::screenshot(text_only("MARKUP00.html", ".page"), 640, 400, profile());
    ASSERT_EQ(page.width, 640);
    const int width = 630, height = 400;
    EXPECT_GT(set_pixels(reader, width, height, reader.at(639, 399)), 5000);
    EXPECT_LE(differing_pixels(page, 0, 0, reader, 0, 0, width, height, 2), width * height / 200);
}

TEST_F(ExportInBrowser, ChosenColourSchemeIsTheBackgroundOfTheText)
{
    // The choice made, as a click on "Rot" would make it: no script involved.
    std::string html = web_test::read_text(text_only("MARKUP00.html", ".page"));
    html.replace(html.find(" checked>"), 9, ">");
    html.replace(html.find("id=\"schema-rot\">"), 16, "id=\"schema-rot\" checked>");
    web_test::write_text(site() / "red.html", html);
    const Picture page = web_test::screenshot(site() / "red.html", 640, 400, profile());
    ASSERT_EQ(page.width, 640);
    EXPECT_EQ(page.at(639, 399), 0x6D0000u);  // entry 0 = (27, 0, 0) on the DAC's scale
    EXPECT_EQ(page.at(0, 0), 0x6D0000u);
}

TEST_F(ExportInBrowser, ContentsPageShowsTheMenusTitlesInTheirColours)
{
    // The menu's first page of titles: rows 0-23 at screen line 80 on.
    const Picture menu = program_snapshot(
        {"./vemi8.exe"},
        "wait-mode 0x101 10000\nwait-stable 300 10000\nkey space\nwait-stable 500 10000\nsnap SNAP\nkey escape\n");
    ASSERT_EQ(menu.width, 640);
    const Picture page = web_test::screenshot(text_only("index.html", ".contents"), 640, 384, profile());
    ASSERT_EQ(page.width, 640);
    EXPECT_GT(set_pixels(page, 640, 384, page.at(639, 383)), 5000);
    EXPECT_LE(differing_pixels(page, 0, 0, menu, 0, 80, 640, 384, 2), 640 * 384 / 200);
}

}  // namespace
