/*
 * Cuts one article out of the text file's bytes, builds from its lines the bytes a print sends,
 * and gives tests the reader's files and script steps. The print path takes each line through
 * strip_marked_line, whose output returns through a callback into one shared string, so two
 * threads must not strip at once.
 */
#include "tests/support/demo_article.h"

#include <cstdint>

#include "magtext/issue_format.h"
#include "magtext/markup.h"

namespace fs = std::filesystem;

namespace test_support {

std::vector<std::string> article_lines(const std::string& text, const std::string& name)
{
    std::vector<std::string> lines;
    const std::size_t start = text.find("\xFE" + name);
    if (start == std::string::npos) return lines;
    const std::size_t end = text.find('\xFE', start + 1);
    std::string line;
    // Without a closing FEh `end` is npos, and the article runs to the end of the text. Bytes
    // after its last line feed are not returned.
    for (std::size_t i = start + 1 + name.size(); i < end && i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    return lines;
}

namespace {

std::string g_stripped;  // strip_marked_line hands over one byte at a time

void collect(uint8_t byte)
{
    g_stripped += static_cast<char>(byte);
}

}  // namespace

std::string stripped_line(const std::string& line)
{
    g_stripped.clear();
    strip_marked_line(line.c_str(), collect);
    return g_stripped;
}

std::string printed_block(const std::vector<std::string>& lines, std::size_t first, std::size_t last)
{
    std::string out;
    for (std::size_t i = first; i <= last; ++i) out += stripped_line(lines[i]) + "\n\r";
    return out + "\f";
}

bool copy_demo_reader(const fs::path& magazine, const fs::path& dir)
{
    // All four files are looked for before the first copy, so a missing one leaves `dir`
    // untouched.
    const char* const files[] = {TEXT_FILE_NAME, PICTURE_FILE_NAME, FONT_FILE_NAME, "vemi8.-1-"};
    for (const char* f : files)
        if (!fs::exists(magazine / f)) return false;
    for (const char* f : files) fs::copy_file(magazine / f, dir / f, fs::copy_options::overwrite_existing);
    return true;
}

std::string key_step(const std::string& key)
{
    return "key " + key + "\nwait-stable 100 3000\n";
}

}  // namespace test_support
