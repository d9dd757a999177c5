// find_article, count_article_lines, skip_article_lines and read_article_block
// on arbitrary text files. The input's first 8 bytes are the name looked for,
// the next two the lines to skip, the rest is the file.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "reader/article_sections.h"

namespace {

ArticleBlock block;

constexpr std::size_t PREFIX = 10;

TextFile open_memory(const uint8_t* data, std::size_t size)
{
    static uint8_t empty = 0;
    std::FILE* file = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : fmemopen(&empty, 1, "r");
    FUZZ_REQUIRE(file != nullptr);
    if (size == 0) std::fgetc(file);
    return TextFile{file, 0, -1};
}

void check_block(int16_t last)
{
    FUZZ_REQUIRE(last >= -1 && last < ARTICLE_BLOCK_LINES);
    for (int i = 0; i <= last; ++i) {
        FUZZ_REQUIRE(std::memchr(block.slots[i], 0, ARTICLE_SLOT_SIZE) != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    char name[9] = {};
    std::memcpy(name, data, size < 8 ? size : 8);
    const uint16_t skip = fuzz_word(data, size, 8);
    const std::size_t offset = size < PREFIX ? size : PREFIX;
    TextFile text = open_memory(data + offset, size - offset);

    // The reader's own order: count, then skip to a block and read it, then
    // read from the start again; every call starts with a new search.
    if (find_article(text, name)) {
        const uint16_t lines = count_article_lines(text);
        FUZZ_REQUIRE(lines % 25 == 0);
        FUZZ_REQUIRE(find_article(text, name) == 1);
        skip_article_lines(text, skip);
        check_block(read_article_block(text, block));
        FUZZ_REQUIRE(find_article(text, name) == 1);
        const int16_t first = read_article_block(text, block);
        check_block(first);
        // A block never holds more lines than the count says the article has
        // (the count is rounded up, and holds at most 65525 lines).
        FUZZ_REQUIRE(first + 1 <= lines);
    }
    // Reading a block without a search, from wherever the file stands, is safe too.
    check_block(read_article_block(text, block));
    close_text_file(text);
    return 0;
}
