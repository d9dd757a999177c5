/*
 * Loads an issue's text file into memory: first the contents list, then the article sections that
 * its entries name. The file is opened twice, as a plain stream for the contents and as a TextFile
 * for the articles. Entries point to their articles by index, so two entries with one name share
 * one copy. The helpers at the end bring picture colours down to 6 bits and back to 8.
 */
#include "tools/issue_reading.h"

#include <cstdio>
#include <memory>

#include "files/plain_file.h"
#include "magtext/contents.h"
#include "pc/dac_colour.h"
#include "reader/article_sections.h"
#include "settings/port_language.h"

namespace tools {
namespace {

// All lines of the article called `name`, read block by block as the reader
// pages through it; false when no section has that name.
bool read_whole_article(TextFile& text, const char* name, std::vector<std::string>& lines)
{
    auto block = std::make_unique<ArticleBlock>();
    if (!find_article(text, name)) return false;
    for (uint32_t base = 0;; base += ARTICLE_BLOCK_LINES) {
        // With blocks of 600 lines the last base is 65400; the next one, 66000, would not fit the
        // uint16_t passed below.
        if (base > 0xFFFF) break;  // the reader's line numbers are 16-bit
        find_article(text, name);
        skip_article_lines(text, static_cast<uint16_t>(base));
        const int16_t last = read_article_block(text, *block);
        for (int i = 0; i <= last; ++i) lines.emplace_back(block->slots[i]);
        if (last < ARTICLE_BLOCK_LINES - 1) break;
    }
    return true;
}

}  // namespace

bool read_issue_content(const std::string& text_file, IssueContent& content, std::string& problem)
{
    std::FILE* file = open_plain_stream(text_file.c_str(), TEXT_FILE_LIMIT);
    if (file == nullptr) {
        problem = text_file + ": " + port_text("cannot be read");
        return false;
    }
    auto contents = std::make_unique<ContentsList>();
    read_contents(file, *contents);
    std::fclose(file);

    TextFile text{};
    if (!open_text_file(text, text_file.c_str())) {
        problem = text_file + ": " + port_text("cannot be read");
        return false;
    }
    // 0xFFFF stands for an empty list; otherwise last_entry is an index, so 0 means one entry.
    const int count = contents->last_entry == 0xFFFF ? 0 : contents->last_entry + 1;
    for (int i = 0; i < count; ++i) {
        IssueEntry entry;
        entry.title = contents->titles[i];
        entry.name = contents->names[i];
        entry.heading = !entry.name.empty() && entry.name[0] == '@';
        if (!entry.heading && !entry.name.empty()) {
            for (std::size_t a = 0; a < content.articles.size(); ++a)
                if (content.articles[a].name == entry.name) entry.article = static_cast<int>(a);
            // A section that is not found leaves article at -1, and the entry is still listed.
            if (entry.article < 0) {
                IssueArticle article{entry.name, {}};
                if (read_whole_article(text, entry.name.c_str(), article.lines)) {
                    entry.article = static_cast<int>(content.articles.size());
                    content.articles.push_back(std::move(article));
                }
            }
        }
        content.entries.push_back(std::move(entry));
    }
    close_text_file(text);
    return true;
}

Palette6 dac_palette(const std::array<uint8_t, PALETTE_BYTES>& picture_palette)
{
    Palette6 dac{};
    for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>(picture_palette[i] >> 2);
    return dac;
}

uint8_t screen_level(uint8_t dac)
{
    return dac_to_8bit(dac);
}

}  // namespace tools
