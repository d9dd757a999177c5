/*
 * Defines the one reader state and the one block buffer, and resets both.
 */
#include "reader/reader_state.h"

#include <cstring>

ReaderState reader_state;
ArticleBlock article_block;

void reset_reader_state()
{
    std::memset(&reader_state, 0, sizeof reader_state);
    std::memset(&article_block, 0, sizeof article_block);
    reader_state.text.file = nullptr;
    reader_state.text.ended = 1;
    // The zero fill is not enough here: 0 would count as a byte handed back.
    reader_state.text.pushed_back = -1;
    reader_state.article_name = "";
    reader_state.colour_scheme = 3;
}
