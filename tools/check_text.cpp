/*
 * Checks an issue's text file: a contents section of title and name lines, then article sections,
 * each opened by a separator FEh. The same bytes are read twice, because the menu and the reader
 * split them by different rules: check_contents works on the raw bytes, check_sections on a copy
 * without CR that stops at 1Ah. The first fills entries_, the second sections_, and
 * check_entries_against_sections compares the two, so it has to run last. Findings about a place
 * in the text carry line numbers of the file as it stands, whichever reading found them.
 */
#include <algorithm>
#include <cstdio>
#include <map>

#include "magtext/issue_format.h"
#include "settings/port_language.h"
#include "tools/check_issue.h"
#include "tools/markup_cells.h"
#include "tools/page_layout.h"

namespace tools {
namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t EOF_MARK = 0x1A;

// File lines are counted from 1 by their line feeds.
struct LineIndex {
    // Offsets of the line feeds, ascending because the data is scanned once from the front; the
    // binary search in line_of depends on that order.
    std::vector<std::size_t> feeds;
    explicit LineIndex(const std::vector<uint8_t>& data)
    {
        for (std::size_t i = 0; i < data.size(); ++i)
            if (data[i] == LF) feeds.push_back(i);
    }
    long line_of(std::size_t offset) const
    {
        return static_cast<long>(std::lower_bound(feeds.begin(), feeds.end(), offset) - feeds.begin()) + 1;
    }
};

std::string hex(uint8_t b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02Xh", b);
    return buf;
}

std::string quoted(const std::string& name)
{
    std::string s = "'";
    // Control bytes become '?', so a tab or line feed in a name cannot break up the message. The
    // cast matters where char is signed: bytes from 80h up would be negative there and be replaced
    // too.
    for (char c : name) s += (static_cast<uint8_t>(c) < 0x20) ? '?' : c;
    return s + "'";
}

// A pair of lines from the contents section. `name_line` is the file line where the name starts;
// with a normal CR LF between them, the title stands on the line above.
struct Entry {
    std::string title;
    std::string name;
    long name_line = 0;
};

// An article section with a name of full length. `line` is the line of the separator that opens
// it.
struct Section {
    std::string name;
    long line = 0;
};

// Keeps references to the data, the shown name and the findings, so it must not outlive them. One
// object serves one run, as entries_ and sections_ are only ever added to.
class TextChecker {
public:
    TextChecker(const std::vector<uint8_t>& data, const std::string& shown, Findings& findings, bool editorial)
        : data_(data), shown_(shown), findings_(findings), lines_(data), editorial_(editorial)
    {
    }

    void run()
    {
        // Without a separator neither reading has any sections to split, so this one error
        // replaces all the other checks.
        const auto last = std::find(data_.rbegin(), data_.rend(), SECTION_SEPARATOR);
        if (last == data_.rend()) {
            findings_.error(shown_, "",
                            port_text("no separator FEh: the contents section never ends and there are no articles"));
            return;
        }
        // Turns the reverse iterator into an index: with the last FEh at index 7, rend() - last is
        // 8, and 8 - 1 gives 7.
        last_separator_ = static_cast<std::size_t>(data_.rend() - last) - 1;
        check_stray_bytes();
        check_contents();
        check_sections();
        check_entries_against_sections();
    }

private:
    void error(std::size_t offset, const std::string& message)
    {
        findings_.error(shown_, at_line(lines_.line_of(offset)), message);
    }
    void warning(std::size_t offset, const std::string& message)
    {
        findings_.warning(shown_, at_line(lines_.line_of(offset)), message);
    }

    void check_stray_bytes()
    {
        // At most five errors for each kind of byte, so that a binary file does not flood the
        // findings. The counters move only on a matching byte, as && stops before the increment
        // otherwise.
        int eof_marks = 0, nuls = 0;
        for (std::size_t i = 0; i < last_separator_; ++i) {
            if (data_[i] == EOF_MARK && eof_marks++ < 5)
                error(i, port_text("byte 1Ah before the last separator; the reader takes it as the end of the file"));
            if (data_[i] == 0 && nuls++ < 5) error(i, port_text("byte 00h inside a line; it would end the line there"));
        }
    }

    // The menu's reading: lines end with CR and one more byte; the first FEh
    // read where a line may go on ends the section.
    void check_contents()
    {
        // `start` is the first byte of the current line; `in_name` flips at each line end, since
        // titles and names alternate.
        std::size_t i = 0, start = 0;
        bool in_name = false;
        std::string title;
        bool reported_lf = false;
        while (i < data_.size() && data_[i] != SECTION_SEPARATOR) {
            const uint8_t b = data_[i];
            if (b == LF && !reported_lf) {
                error(i, port_text(
                             "line feed without carriage return in the contents section; it becomes part of the line"));
                reported_lf = true;
            }
            // Everything but CR stays part of the line, a lone line feed included.
            if (b != CR) {
                ++i;
                continue;
            }
            // Moving `i` to the end makes the check behind the loop report the missing separator
            // as well.
            if (i + 1 >= data_.size()) {
                error(i, port_text("the file ends inside a line end of the contents section"));
                i = data_.size();
                break;
            }
            // Whatever the second byte is, the line ends here and both bytes are skipped. An FEh
            // in this place therefore never reaches the loop condition, and the section runs on to
            // the next one.
            const uint8_t second = data_[i + 1];
            if (second == SECTION_SEPARATOR)
                error(i + 1, port_text("separator FEh directly after CR is taken as the line end's second byte; the "
                                       "contents section goes on behind it"));
            else if (second != LF)
                error(i,
                      port_text_with("CR followed by %s instead of LF; the %s is dropped", {hex(second), hex(second)}));
            const std::string text(data_.begin() + static_cast<long>(start), data_.begin() + static_cast<long>(i));
            if (!in_name) {
                title = text;
                // Bytes first, then cells: a title gets one of the two findings at most, and only
                // one that fits in bytes is measured on the screen.
                if (text.size() > TITLE_BYTES)
                    error(start, port_text_with("title of %s bytes, at most %s",
                                                {std::to_string(text.size()), std::to_string(TITLE_BYTES)}));
                else if (const int cells = count_marked_cells(text); cells > LINE_CELLS)
                    warning(start, port_text_with("title of %s characters; the menu shows only the first 80",
                                                  {std::to_string(cells)}));
            } else {
                if (text.size() > ENTRY_NAME_BYTES)
                    error(start,
                          port_text_with("name %s of %s bytes, at most %s", {quoted(text), std::to_string(text.size()),
                                                                             std::to_string(ENTRY_NAME_BYTES)}));
                // Compared with == so that the error comes once, at the first entry too many.
                // Later entries are still stored and matched against the sections.
                if (entries_.size() == CONTENTS_MAX_ENTRIES)
                    error(start,
                          port_text_with("entry %s: more than %s entries; the menu keeps the first %s",
                                         {std::to_string(CONTENTS_MAX_ENTRIES + 1),
                                          std::to_string(CONTENTS_MAX_ENTRIES), std::to_string(CONTENTS_MAX_ENTRIES)}));
                entries_.push_back({title, text, lines_.line_of(start)});
            }
            in_name = !in_name;
            i += 2;
            start = i;
        }
        if (i >= data_.size()) {
            findings_.error(shown_, "", port_text("the contents section is not ended by a separator FEh"));
            return;
        }
        // A sound section has its FEh at a line start, right behind a name line: `i` equals
        // `start` and `in_name` is false. Bytes left over, or a title still waiting for its name,
        // mean that something was cut off.
        if (i > start || in_name)
            error(start, in_name ? port_text("the last entry's name line is cut by the separator; the entry is dropped")
                                 : port_text("a line of the contents section is cut by the separator; it is dropped"));
        if (entries_.empty()) error(i, port_text("the contents section holds no entry"));
    }

    // The reader's view: every CR dropped, 1Ah ends the file.
    void check_sections()
    {
        // Parallel arrays: view[n] was read from data_[origin[n]]. The bytes A CR LF B give the
        // view A LF B with origins 0, 2, 3. Errors need the origin, because line numbers are
        // looked up by offset in the file.
        std::vector<uint8_t> view;
        std::vector<std::size_t> origin;
        for (std::size_t i = 0; i < data_.size() && data_[i] != EOF_MARK; ++i) {
            if (data_[i] == CR) continue;
            view.push_back(data_[i]);
            origin.push_back(i);
        }
        std::vector<std::size_t> seps;
        // Every FEh counts here, even one that check_contents skipped as the second byte of a line
        // end.
        for (std::size_t i = 0; i < view.size(); ++i)
            if (view[i] == SECTION_SEPARATOR) seps.push_back(i);
        if (seps.empty()) return;  // a 1Ah before every separator, told above

        std::map<std::string, long> first_line;
        // A section lies between its separator and the next; the contents before the first are not
        // visited. With separators at 10, 50 and 90 the articles are 11 to 49 and 51 to 89, and
        // only line feeds should follow 90.
        for (std::size_t k = 0; k < seps.size(); ++k) {
            const std::size_t f = seps[k];
            const bool last = k + 1 == seps.size();
            const std::size_t g = last ? view.size() : seps[k + 1];
            // Behind the final separator only line ends may follow.
            if (last
                && std::all_of(view.begin() + static_cast<long>(f) + 1, view.end(), [](uint8_t b) { return b == LF; }))
                return;
            // For the last separator this is reached only when something other than line feeds
            // follows it; that text is checked like an article, then reported as not closed.
            check_section(view, origin, f, g, first_line);
            if (last) {
                error(origin[f], port_text("the last article section is not closed by the final separator FEh"));
            }
        }
    }

    // `f` is the index of the opening separator and `g` the index just behind the section, both in
    // `view`. `first_line` is shared by all calls of one pass, to recognise a name that comes
    // again.
    void check_section(const std::vector<uint8_t>& view, const std::vector<std::size_t>& origin, std::size_t f,
                       std::size_t g, std::map<std::string, long>& first_line)
    {
        // The reader takes 8 bytes behind the separator, or up to a line feed.
        std::size_t p = f + 1;
        std::string name;
        bool cut = false;
        while (p < g && name.size() < ARTICLE_NAME_BYTES) {
            if (view[p] == LF) {
                cut = true;
                ++p;
                break;
            }
            name += static_cast<char>(view[p++]);
        }
        const long line = lines_.line_of(origin[f]);
        if (cut || name.size() < ARTICLE_NAME_BYTES) {
            findings_.error(shown_, at_line(line),
                            port_text_with("section name %s of %s bytes; the reader finds only names of exactly 8",
                                           {quoted(name), std::to_string(name.size())}));
        } else {
            // try_emplace leaves an existing name alone, so the message gives the first section's
            // line. A duplicate is not added, which keeps the names in sections_ unique.
            const auto [it, added] = first_line.try_emplace(name, line);
            if (!added)
                findings_.error(
                    shown_, at_line(line),
                    port_text_with("duplicate section %s (first at line %s); the reader only finds the first",
                                   {quoted(name), std::to_string(it->second)}));
            else
                sections_.push_back({name, line});
        }
        // Article lines: line 0 is the rest of the separator's line.
        long number = cut ? 1 : 0;
        std::size_t start = p;
        long count = 0;
        std::vector<std::string> texts;
        // Only text closed by a line feed makes a line; a rest before `g` is left to the check
        // behind the loop. Lengths are without CR, as the view has none.
        for (std::size_t i = p; i < g; ++i) {
            if (view[i] != LF) continue;
            const std::size_t len = i - start;
            const std::string text(view.begin() + static_cast<long>(start), view.begin() + static_cast<long>(i));
            texts.push_back(text);
            if (len > LINE_BYTES)
                error(origin[start < g ? start : i], port_text_with("line %s of article %s has %s bytes, at most %s",
                                                                    {std::to_string(number), quoted(name),
                                                                     std::to_string(len), std::to_string(LINE_BYTES)}));
            else if (const int cells = count_marked_cells(text); cells > LINE_CELLS)
                warning(origin[i],
                        port_text_with("line %s of article %s has %s characters; the reader shows only the first 80",
                                       {std::to_string(number), quoted(name), std::to_string(cells)}));
            ++number;
            ++count;
            start = i + 1;
        }
        // For the last section `g` is the size of the view: there is no separator to blame, and
        // origin[g] would be out of range.
        if (start < g && g < view.size())
            error(origin[g], port_text("separator FEh inside a line; a section ends only at a line start"));
        if (editorial_ && !cut && name.size() == ARTICLE_NAME_BYTES)
            check_page_layout(texts, shown_, line, port_text_with("article %s: ", {quoted(name)}), findings_);
        if (count > ARTICLE_MAX_LINES)
            findings_.error(shown_, at_line(line),
                            port_text_with("article %s of %s lines, at most %s",
                                           {quoted(name), std::to_string(count), std::to_string(ARTICLE_MAX_LINES)}));
    }

    void check_entries_against_sections()
    {
        std::map<std::string, bool> used;
        // Maps each section name to whether an entry opens it. Several entries may open the same
        // article without a finding.
        for (const auto& s : sections_) used[s.name] = false;
        for (const auto& e : entries_) {
            const std::string where = at_line(e.name_line);
            // A heading opens no article, so none of the checks below apply to it, the one for an
            // empty title included.
            if (!e.name.empty() && e.name[0] == '@') continue;
            if (editorial_ && title_shows_nothing(e.title))
                findings_.warning(
                    shown_, at_line(e.name_line - 1),
                    port_text_with("entry %s has an empty title: an empty row opens the article", {quoted(e.name)}));
            // An entry refused here or below is never looked up. If a section has the same faulty
            // name, say one with a space, it is also reported as not in the contents.
            if (e.name.size() != ARTICLE_NAME_BYTES) {
                findings_.error(
                    shown_, where,
                    port_text_with("name %s of %s bytes; an entry that opens an article needs exactly 8 (a heading "
                                   "starts with '@')",
                                   {quoted(e.name), std::to_string(e.name.size())}));
                continue;
            }
            if (e.name.find_first_of(" \t\"\n") != std::string::npos) {
                findings_.error(shown_, where,
                                port_text_with("name %s holds a space, tab, '\"' or LF, which the command line breaks",
                                               {quoted(e.name)}));
                continue;
            }
            const auto it = used.find(e.name);
            if (it == used.end())
                findings_.error(shown_, where,
                                port_text_with("no article section %s for this entry", {quoted(e.name)}));
            else
                it->second = true;
        }
        // Walks sections_ rather than the map, so the warnings come in file order and not sorted
        // by name.
        for (const auto& s : sections_)
            if (!used[s.name])
                findings_.warning(shown_, at_line(s.line),
                                  port_text_with("article section %s is not in the contents", {quoted(s.name)}));
    }

    const std::vector<uint8_t>& data_;
    const std::string& shown_;
    Findings& findings_;
    LineIndex lines_;
    bool editorial_;
    // Set by run() before check_stray_bytes uses it as the end of its scan.
    std::size_t last_separator_ = 0;
    // Every complete pair of lines, headings and entries with faulty names included.
    std::vector<Entry> entries_;
    std::vector<Section> sections_;
};

}  // namespace

void check_text_file(const std::vector<uint8_t>& data, const std::string& shown, Findings& findings, bool editorial)
{
    // The temporary lives until run() returns, and so do the arguments it refers to.
    TextChecker(data, shown, findings, editorial).run();
}

}  // namespace tools
