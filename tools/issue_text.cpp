/*
 * Makes the magazine text file from UTF-8 sources and collects what is wrong with them on the way.
 * build_text_file leads: it reads the contents list, takes the order of the articles from it,
 * reads the article files and joins the result into one byte buffer. Text is converted to code
 * page 437 line by line before its length is measured, so the limits apply to the bytes that get
 * written. Problems go into the shared Findings and reading carries on, so one run can report many
 * of them. An error in the sources keeps the output from being composed.
 */
#include "tools/issue_text.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "files/plain_file.h"
#include "magtext/issue_format.h"
#include "settings/port_language.h"
#include "tools/cp437.h"
#include "tools/markup_cells.h"
#include "tools/page_layout.h"

namespace tools {
namespace fs = std::filesystem;
namespace {

// Far beyond any issue's sources; a FIFO, a device or a folder in a
// source's place is named, never waited for or read as empty.
constexpr uint64_t SOURCE_FILE_LIMIT = 16 * 1024 * 1024;

// False with the reason in *problem.
bool read_lines(const fs::path& file, std::vector<std::string>& lines, std::string* problem)
{
    std::string all;
    int error = 0;
    if (!read_plain_file(file.string(), SOURCE_FILE_LIMIT, all, error)) {
        *problem =
            port_text_with("cannot be read: %s %s", {file.string(), plain_file_problem(error, SOURCE_FILE_LIMIT)});
        return false;
    }
    std::size_t start = 0;
    // A newline at the end of the file adds no further line: "a\n" gives one line, "a\n\n" gives
    // two, the second one empty. An empty file gives none.
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        // One CR before the newline is dropped, so sources with DOS line ends read the same as
        // those without.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    // A string of blanks has no first character to keep, and substr would throw on npos.
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A name as the editor wrote it, control characters shown as '?'.
std::string printable(const std::string& name)
{
    std::string s;
    // The cast matters where char is signed: a byte such as 0x81 would be negative there and pass
    // for a control character.
    for (char c : name) s += static_cast<uint8_t>(c) < 0x20 || c == 0x7F ? '?' : c;
    return s;
}

// Checks an entry's name as the menu and the reader will use it.
void check_entry_name(const std::string& file, long line, const std::string& name, Findings& findings)
{
    // An empty, overlong or unsafe name ends the checks after one error. Headings leave next,
    // since the remaining rules concern article names only. The last two checks do not return, so
    // both can report on the same name.
    const std::string where = at_line(line);
    if (name.empty()) {
        findings.error(file, where, port_text("entry without a name"));
        return;
    }
    if (name.size() > ENTRY_NAME_BYTES) {
        findings.error(file, where,
                       port_text_with("name '%s' of %s bytes, at most %s",
                                      {name, std::to_string(name.size()), std::to_string(ENTRY_NAME_BYTES)}));
        return;
    }
    if (!is_safe_entry_name(name)) {
        findings.error(file, where,
                       port_text_with("name '%s' holds '/', '\\', '..' or a control character; a name is never a path",
                                      {printable(name)}));
        return;
    }
    if (name[0] == '@') return;
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; })) {
        findings.error(
            file, where,
            port_text_with("name '%s' holds a character beyond ASCII; article names are plain ASCII here, as their "
                           "file names",
                           {name}));
        return;
    }
    if (name.size() != ARTICLE_NAME_BYTES)
        findings.error(file, where,
                       port_text_with("name '%s' of %s bytes; an article's name has exactly 8 (headings start with "
                                      "'@')",
                                      {name, std::to_string(name.size())}));
    if (name.find_first_of(" \t\"") != std::string::npos)
        findings.error(file, where,
                       port_text_with("name '%s' holds a space, tab or '\"', which the command line splits", {name}));
}

}  // namespace

bool is_safe_entry_name(const std::string& name)
{
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto b = static_cast<uint8_t>(c);
        return b < 0x20 || b == 0x7F;
    });
    // Two dots are refused wherever they stand: "A..B" fails while "A.B" passes. An empty name
    // passes too, so callers test for that themselves.
    return !control && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

bool read_contents_source(const fs::path& file, std::vector<ContentsEntry>& entries, Findings& findings)
{
    const std::string shown = "contents.txt";
    std::vector<std::string> lines;
    std::string problem;
    if (!read_lines(file, lines, &problem)) {
        findings.error(shown, "", problem);
        return false;
    }
    // findings may already hold errors from elsewhere, so success is judged by whether this call
    // adds one. Warnings do not count.
    const int before = findings.errors();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const long line_no = static_cast<long>(i) + 1;
        const std::string& raw = lines[i];
        // '#' starts a comment only in the first column; with a blank before it, the line is read
        // as an entry.
        if (trim(raw).empty() || raw[0] == '#') continue;
        // The first bar divides the line, so a title may hold further bars.
        const auto bar = raw.find('|');
        if (bar == std::string::npos) {
            findings.error(shown, at_line(line_no), port_text("entry without '|' between name and title"));
            continue;
        }
        ContentsEntry e;
        e.source_line = line_no;
        std::string name_utf8 = trim(raw.substr(0, bar));
        std::string title_utf8 = raw.substr(bar + 1);
        // Only one space behind the bar belongs to the notation; more of them stay as the title's
        // indentation.
        if (!title_utf8.empty() && title_utf8[0] == ' ') title_utf8.erase(0, 1);
        TextError err;
        if (!utf8_line_to_cp437(name_utf8, e.name, err)) {
            findings.error(shown, at_line_column(line_no, err.column), err.message);
            continue;
        }
        // The converter sees only the title, so its column is moved by what was cut off in front.
        // In "ABCDEFGH | X" the bar is at index 9: 10 bytes up to the bar, plus 1, plus 1 for the
        // removed space, plus error column 1, minus 1, gives column 12, where the X stands.
        if (!utf8_line_to_cp437(title_utf8, e.title, err)) {
            // Columns count from the start of the source line.
            const long col = static_cast<long>(std::string_view(raw).substr(0, bar + 1).size()) + 1
                             + (raw.size() > bar + 1 && raw[bar + 1] == ' ' ? 1 : 0) + err.column - 1;
            findings.error(shown, at_line_column(line_no, col), err.message);
            continue;
        }
        // Errors found here do not drop the entry: its title is still checked, and the article
        // file it names is still looked for if the name is safe.
        check_entry_name(shown, line_no, e.name, findings);
        if (!e.name.empty() && e.name[0] != '@' && title_shows_nothing(e.title))
            findings.warning(
                shown, at_line(line_no),
                port_text_with("entry '%s' has an empty title: an empty row opens the article", {printable(e.name)}));
        // Two measures are taken. size() counts the converted bytes with their mark-up and is a
        // hard limit; count_marked_cells counts cells, and too many of them only warn. The second
        // is asked only when the first holds.
        if (e.title.size() > TITLE_BYTES)
            findings.error(shown, at_line(line_no),
                           port_text_with("title of %s bytes, at most %s",
                                          {std::to_string(e.title.size()), std::to_string(TITLE_BYTES)}));
        else if (const int cells = count_marked_cells(e.title); cells > LINE_CELLS)
            findings.warning(
                shown, at_line(line_no),
                port_text_with("title of %s characters; the menu shows only the first 80", {std::to_string(cells)}));
        entries.push_back(std::move(e));
    }
    if (entries.size() > CONTENTS_MAX_ENTRIES)
        findings.error(shown, "",
                       port_text_with("%s entries, at most %s",
                                      {std::to_string(entries.size()), std::to_string(CONTENTS_MAX_ENTRIES)}));
    if (entries.empty()) findings.error(shown, "", port_text("no entry"));
    return findings.errors() == before;
}

bool read_article_source(const fs::path& file, const std::string& shown_name, Article& article, Findings& findings)
{
    article.source = shown_name;
    std::vector<std::string> lines;
    std::string problem;
    if (!read_lines(file, lines, &problem)) {
        findings.error(shown_name, "", problem);
        return false;
    }
    const int before = findings.errors();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const long line_no = static_cast<long>(i) + 1;
        std::string bytes;
        TextError err;
        // A line that cannot be converted is left out of article.lines; the error recorded for it
        // makes the function return false at the end.
        if (!utf8_line_to_cp437(lines[i], bytes, err)) {
            findings.error(shown_name, at_line_column(line_no, err.column), err.message);
            continue;
        }
        if (bytes.size() > LINE_BYTES)
            findings.error(shown_name, at_line(line_no),
                           port_text_with("line of %s bytes, at most %s",
                                          {std::to_string(bytes.size()), std::to_string(LINE_BYTES)}));
        else if (const int cells = count_marked_cells(bytes); cells > LINE_CELLS)
            findings.warning(
                shown_name, at_line(line_no),
                port_text_with("line of %s characters; the reader shows only the first 80", {std::to_string(cells)}));
        // Lines over the byte limit are kept, so the line count and the page layout check below
        // still see them.
        article.lines.push_back(std::move(bytes));
    }
    if (article.lines.size() > ARTICLE_MAX_LINES)
        findings.error(shown_name, "",
                       port_text_with("%s lines, at most %s",
                                      {std::to_string(article.lines.size()), std::to_string(ARTICLE_MAX_LINES)}));
    if (article.lines.empty()) findings.warning(shown_name, "", port_text("article without lines"));
    check_page_layout(article.lines, shown_name, 1, "", findings);
    return findings.errors() == before;
}

std::vector<uint8_t> compose_text_file(const std::vector<ContentsEntry>& entries, const std::vector<Article>& articles)
{
    std::vector<uint8_t> out;
    auto put = [&out](const std::string& s) { out.insert(out.end(), s.begin(), s.end()); };
    // The title goes before the name here, the reverse of the source's "NAME | title".
    for (const auto& e : entries) {
        put(e.title);
        put("\r\n");
        put(e.name);
        put("\r\n");
    }
    for (const auto& a : articles) {
        out.push_back(SECTION_SEPARATOR);
        put(a.name);
        for (std::size_t i = 0; i < a.lines.size(); ++i) {
            put(a.lines[i]);
            put("\r\n");
        }
        if (a.lines.empty()) put("\r\n");  // the separator line itself ends
    }
    // Closes the last article's section, or the contents section when there are no articles.
    out.push_back(SECTION_SEPARATOR);
    return out;
}

bool build_text_file(const fs::path& source, std::vector<uint8_t>& out, Findings& findings)
{
    std::vector<ContentsEntry> entries;
    // A failure is only remembered here. The entries that could be read still lead to their
    // article files, so those are checked in the same run.
    bool ok = read_contents_source(source / "contents.txt", entries, findings);

    // Articles in the order the contents name them, then the unlisted ones.
    std::vector<std::string> order;
    std::set<std::string> seen;
    // Entries with bad names are still in the list, so the safety test has to come before the
    // names are made into paths below. insert().second is true only the first time, so a name
    // listed twice gives one article, at its first place.
    for (const auto& e : entries)
        if (!e.name.empty() && e.name[0] != '@' && is_safe_entry_name(e.name) && seen.insert(e.name).second)
            order.push_back(e.name);
    std::vector<std::string> unlisted;
    std::error_code ec;
    // With ec a missing articles folder gives an empty loop instead of an exception.
    for (const auto& f : fs::directory_iterator(source / "articles", ec)) {
        if (f.path().extension() != ".txt") continue;
        const std::string stem = f.path().stem().string();
        // The names are compared exactly, so a file whose name differs from its entry in case
        // alone counts as unlisted.
        if (!seen.count(stem)) unlisted.push_back(stem);
    }
    // The order in which a directory lists its files is unspecified; sorting keeps it from
    // deciding the order of the sections.
    std::sort(unlisted.begin(), unlisted.end());
    for (const auto& name : unlisted) {
        findings.warning("articles/" + name + ".txt", "", port_text("not listed in contents.txt; no entry opens it"));
        if (name.size() != ARTICLE_NAME_BYTES) {
            findings.error("articles/" + name + ".txt", "",
                           port_text_with("file name of %s bytes; an article's name has exactly 8",
                                          {std::to_string(name.size())}));
            ok = false;
            continue;
        }
        order.push_back(name);
    }

    std::vector<Article> articles;
    for (const auto& name : order) {
        const fs::path file = source / "articles" / (name + ".txt");
        const std::string shown = "articles/" + name + ".txt";
        if (!fs::exists(file)) {
            // Several entries may share the name; the message points to the first of them.
            const auto it =
                std::find_if(entries.begin(), entries.end(), [&](const ContentsEntry& e) { return e.name == name; });
            findings.error("contents.txt", at_line(it->source_line),
                           port_text_with("entry '%s' has no article file %s", {name, shown}));
            ok = false;
            continue;
        }
        Article a;
        a.name = name;
        if (!read_article_source(file, shown, a, findings)) ok = false;
        articles.push_back(std::move(a));
    }
    // On failure `out` is left as the caller passed it, so no partial text file comes back.
    if (!ok) return false;
    out = compose_text_file(entries, articles);
    std::size_t lines = 0;
    for (const auto& a : articles) lines += a.lines.size();
    findings.notes.push_back(
        "contents.txt: "
        + port_text_with("%s entries, %s articles of %s lines",
                         {std::to_string(entries.size()), std::to_string(articles.size()), std::to_string(lines)}));
    return true;
}

}  // namespace tools
