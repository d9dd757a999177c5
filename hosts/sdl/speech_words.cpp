/*
 * Decides what to say by comparing two states of the screen's text, keeping nothing between calls.
 * utterances_between splits both texts into lines, compares them row by row and takes one of three
 * ways: the rows a scroll brought in, the whole changed span of a turned page, or the single
 * changed rows. The pointed line is judged last, against the words already chosen, so that it is
 * not said twice.
 */
#include "hosts/sdl/speech_words.h"

#include <algorithm>
#include <cstddef>

namespace {

// More than this share of the shown lines changed: the page turned.
constexpr std::size_t TURN_NUMERATOR = 1;
// Kept as two integers so that the test needs no division: of 10 shown lines, 6 changed ones turn
// the page (12 > 10), 5 do not (10 > 10 fails).
constexpr std::size_t TURN_DENOMINATOR = 2;

const std::string& line_or_empty(const std::vector<std::string>& lines, std::size_t i)
{
    // Static, because a reference to it is returned and has to outlive the call.
    static const std::string none;
    return i < lines.size() ? lines[i] : none;
}

void add_line(std::string& words, const std::string& line)
{
    const std::string t = trimmed_line(line);
    if (t.empty()) return;
    if (!words.empty()) words += '\n';
    words += t;
}

std::size_t non_blank(const std::vector<std::string>& lines)
{
    std::size_t n = 0;
    for (const std::string& l : lines) n += trimmed_line(l).empty() ? 0 : 1;
    return n;
}

// The number of lines the screen moved up by, when `after` is `before`
// scrolled (each kept line one or more rows higher, nothing else changed
// above the new lines); 0 otherwise.
std::size_t scrolled_by(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    if (before.empty()) return 0;
    // The smallest shift that fits wins: A B C before and B C D after give 1. Stopping below
    // before.size() leaves at least one row to compare.
    for (std::size_t k = 1; k < before.size(); ++k) {
        bool kept = true;
        bool any_text = false;
        for (std::size_t i = 0; i + k < before.size() && kept; ++i) {
            kept = line_or_empty(after, i) == before[i + k];
            // Blank rows match each other at many shifts, so a match of blanks alone does not
            // count as a scroll.
            any_text = any_text || !trimmed_line(before[i + k]).empty();
        }
        if (kept && any_text) return k;
    }
    return 0;
}

}  // namespace

std::vector<std::string> screen_lines(const std::string& text)
{
    std::vector<std::string> lines;
    // No text means no lines, whereas the loop below would give one empty line. A '\n' at the end
    // does add an empty last line.
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string trimmed_line(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = line.find_last_not_of(" \t");
    return line.substr(first, last - first + 1);
}

std::string page_words(const std::string& text)
{
    std::string words;
    for (const std::string& line : screen_lines(text)) add_line(words, line);
    return words;
}

std::vector<Utterance> utterances_between(const SpokenScreen& before, const SpokenScreen& after)
{
    std::vector<Utterance> said;
    std::string words;
    bool turned = false;
    if (after.text != before.text) {
        const std::vector<std::string> old_lines = screen_lines(before.text);
        const std::vector<std::string> new_lines = screen_lines(after.text);
        const std::size_t rows = std::max(old_lines.size(), new_lines.size());
        std::vector<std::size_t> changed;
        // Rows that became blank are left out. As a row past the end of new_lines counts as blank,
        // each index kept here is valid in new_lines.
        for (std::size_t i = 0; i < rows; ++i)
            if (line_or_empty(old_lines, i) != line_or_empty(new_lines, i)
                && !trimmed_line(line_or_empty(new_lines, i)).empty())
                changed.push_back(i);
        const std::size_t shown = std::max<std::size_t>(non_blank(new_lines), 1);
        const std::size_t scroll = scrolled_by(old_lines, new_lines);
        // Tested before the page turn, since a scroll changes most rows as well and would have the
        // whole page said again.
        if (scroll > 0) {
            // With 3 old lines and a scroll of 1, rows 0 and 1 were kept and the new ones start at
            // row 2. The scroll is smaller than the old line count, so this cannot wrap.
            for (std::size_t i = old_lines.size() - scroll; i < new_lines.size(); ++i) add_line(words, new_lines[i]);
        } else if (changed.size() * TURN_DENOMINATOR > shown * TURN_NUMERATOR) {
            // Reached with at least one changed row, since 0 is never greater than `shown`;
            // front() and back() rely on that.
            turned = true;
            for (std::size_t i = changed.front(); i <= changed.back(); ++i) add_line(words, new_lines[i]);
        } else {
            for (std::size_t i : changed) {
                const std::string& was = line_or_empty(old_lines, i);
                const std::string& now = new_lines[i];
                // A line that grew at its end (an answer typed) says what it gained.
                if (!trimmed_line(was).empty() && now.size() > was.size() && now.compare(0, was.size(), was) == 0)
                    add_line(words, now.substr(was.size()));
                else
                    add_line(words, now);
            }
        }
        // Stays empty when lines were only erased, or when a line gained nothing but blanks.
        if (!words.empty()) said.push_back(Utterance{words, turned});
    }
    const std::string pointed = trimmed_line(after.pointed);
    if (!pointed.empty() && pointed != trimmed_line(before.pointed)) {
        // Said with the page already.
        const std::vector<std::string> in_words = screen_lines(words);
        // Whole lines are compared, so a title that is merely part of a longer line is still said.
        // It interrupts only when no words from the screen go before it.
        if (std::find(in_words.begin(), in_words.end(), pointed) == in_words.end())
            said.push_back(Utterance{pointed, said.empty()});
    }
    return said;
}
