/*
 * Warns where the reader's fixed pages of 25 lines break an article badly. The small helpers judge
 * a line by its shown characters, with the mark-up codes taken out by the markup walk, while
 * colour codes and the meant mark are looked for in the raw line. check_page_layout visits each
 * page break and then the last page, and sends its warnings through one lambda that honours the
 * mark. Line numbers count from 0 inside the article and are shifted by `first_line` only when
 * reported.
 */
#include "tools/page_layout.h"

#include <algorithm>
#include <cstdint>

#include "magtext/markup_walk.h"
#include "settings/port_language.h"

namespace tools {
namespace {

constexpr uint8_t CARET = '^';
constexpr uint8_t DEGREE = 0xF8;
// Code page 437's frame characters, single and double lines.
constexpr uint8_t FIRST_FRAME = 0xB3;
constexpr uint8_t LAST_FRAME = 0xDA;
constexpr uint8_t TOP_CORNERS[] = {0xDA, 0xBF, 0xC9, 0xBB, 0xD5, 0xB8, 0xD6, 0xB7};
constexpr uint8_t BOTTOM_CORNERS[] = {0xC0, 0xD9, 0xC8, 0xBC, 0xD4, 0xBE, 0xD3, 0xBD};
constexpr uint8_t RULES[] = {'=', '-', 0xC4, 0xCD};

// What the reader shows of a line: its characters without the codes.
std::string shown(const std::string& line)
{
    MarkupWalk walk = start_markup_walk(line.c_str(), 0);
    std::string out;
    for (int b = next_shown_byte(walk); b >= 0; b = next_shown_byte(walk)) out += static_cast<char>(b);
    return out;
}

bool blank(const std::string& line)
{
    // A line of nothing but codes and spaces is blank too, since the codes are gone before the
    // test.
    const std::string s = shown(line);
    return s.find_first_not_of(' ') == std::string::npos;
}

bool holds_any(const std::string& s, const uint8_t* first, const uint8_t* last)
{
    return std::any_of(s.begin(), s.end(),
                       [&](char c) { return std::find(first, last, static_cast<uint8_t>(c)) != last; });
}

bool holds_frame(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) {
        // char may be signed, and 0xB3 would then compare as a negative number; the cast keeps the
        // range test right.
        const auto b = static_cast<uint8_t>(c);
        return b >= FIRST_FRAME && b <= LAST_FRAME;
    });
}

bool is_rule(const std::string& s)
{
    // all_of is true for an empty range, so the empty text has to be ruled out first.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::find(std::begin(RULES), std::end(RULES), static_cast<uint8_t>(c)) != std::end(RULES);
    });
}

bool starts_with_colour_code(const std::string& line)
{
    if (line.size() < 2) return false;
    const auto marker = static_cast<uint8_t>(line[0]);
    if (marker != CARET && marker != DEGREE) return false;
    // ^00 and ^01 are no colour codes, though they begin like colour 0: "^01" gives false here,
    // "^0T" and "^5" give true.
    const bool verbatim_code = line[1] == '0' && line.size() > 2 && (line[2] == '0' || line[2] == '1');
    return !verbatim_code;
}

std::string page_number(long line)
{
    return std::to_string(reader_page_of(line));
}

}  // namespace

int reader_page_of(long line)
{
    return static_cast<int>(line / PAGE_LINES) + 1;
}

bool marked_as_meant(const std::string& line)
{
    // sizeof counts the closing zero byte as well, so the mark is 4 - 1 = 3 bytes long.
    constexpr std::size_t mark_bytes = sizeof MEANT_MARK - 1;
    if (line.size() < mark_bytes || line.compare(line.size() - mark_bytes, mark_bytes, MEANT_MARK) != 0) return false;
    // The walk before the mark must end outside verbatim mode.
    const std::string before = line.substr(0, line.size() - mark_bytes);
    MarkupWalk walk = start_markup_walk(before.c_str(), 0);
    // The characters are thrown away; the walk runs to its end only to bring its verbatim state up
    // to date.
    while (next_shown_byte(walk) >= 0) {
    }
    return !walk.verbatim;
}

bool is_heading(const std::vector<std::string>& lines, std::size_t i)
{
    // Refusing blank lines here also protects s[last] below: a line that is not blank has a last
    // character other than a space.
    if (i >= lines.size() || blank(lines[i])) return false;
    if (i > 0 && !blank(lines[i - 1]) && !is_rule(shown(lines[i - 1]))) return false;
    const auto text_after = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end(),
                                         [](const std::string& l) { return !blank(l); });
    if (text_after == lines.end()) return false;
    const std::string s = shown(lines[i]);
    const auto last = s.find_last_not_of(' ');
    const bool underlined = i + 1 < lines.size() && is_rule(shown(lines[i + 1]));
    return starts_with_colour_code(lines[i]) || s[last] == ':' || underlined;
}

void check_page_layout(const std::vector<std::string>& lines, const std::string& file, long first_line,
                       const std::string& prefix, Findings& findings)
{
    const long count = static_cast<long>(lines.size());
    auto warn = [&](long line, const std::string& message) {
        // The mark is looked for on the very line that the warning names, so a mark on the line
        // after the break silences nothing here.
        if (!marked_as_meant(lines[static_cast<std::size_t>(line)]))
            findings.warning(file, at_line(first_line + line), prefix + message);
    };
    // Stops while a line still follows the break, which the read of lines[i + 1] relies on. With
    // 50 lines only row 24 is visited; row 49 ends the article and breaks nothing.
    for (long last_row = PAGE_LINES - 1; last_row + 1 < count; last_row += PAGE_LINES) {
        const auto i = static_cast<std::size_t>(last_row);
        // The heading's last text row of its page: only empty rows below it.
        long row = last_row;
        while (row > last_row - PAGE_LINES + 1 && blank(lines[static_cast<std::size_t>(row)])) --row;
        // A heading's underline is part of it.
        if (row > 0 && is_rule(shown(lines[static_cast<std::size_t>(row)]))
            && is_heading(lines, static_cast<std::size_t>(row - 1)))
            --row;
        if (is_heading(lines, static_cast<std::size_t>(row)))
            warn(row, row == last_row ? port_text_with("heading in the last row of page %s; its text begins on page %s",
                                                       {page_number(row), page_number(last_row + 1)})
                                      : port_text_with("heading at the foot of page %s; its text begins on page %s",
                                                       {page_number(row), page_number(last_row + 1)}));
        const std::string above = shown(lines[i]), below = shown(lines[i + 1]);
        // A bottom corner above the break and a top corner below it mean that one box ends and
        // another begins, so nothing is cut.
        const bool closed = holds_any(above, std::begin(BOTTOM_CORNERS), std::end(BOTTOM_CORNERS))
                            && holds_any(below, std::begin(TOP_CORNERS), std::end(TOP_CORNERS));
        if (holds_frame(above) && holds_frame(below) && !closed)
            warn(last_row, port_text_with("box frame cut by the break between page %s and page %s",
                                          {page_number(last_row), page_number(last_row + 1)}));
    }
    const long on_last_page = count % PAGE_LINES;
    if (count > PAGE_LINES && (on_last_page == 1 || on_last_page == 2)) {
        const long first_of_page = count - on_last_page;
        const std::string page = page_number(first_of_page);
        warn(first_of_page,
             on_last_page == 1
                 ? port_text_with("the last page, page %s, holds only %s line", {page, "1"})
                 : port_text_with("the last page, page %s, holds only %s lines", {page, std::to_string(on_last_page)}));
    }
}

bool title_shows_nothing(const std::string& title)
{
    return blank(title);
}

}  // namespace tools
