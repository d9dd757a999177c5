// The state of one run of the article reader and its one block buffer.
#pragma once

#include <cstdint>

#include "reader/article_sections.h"
#include "reader/text_file.h"

struct ReaderState {
    TextFile text;             // vemi8txt.dat, open for the whole run
    const char* article_name;  // searched again at every block change
    uint16_t top_line;         // block line shown in text row 0
    uint16_t block_base;       // article line of block line 0
    uint16_t last_line;        // last filled slot of the block, 0-599
    uint16_t bar_unit;         // scroll-bar rows per page
    uint8_t colour_scheme;
    uint8_t quit_requested;
    // Set when the printer did not get ready in time: the rest of the print
    // job is dropped.
    uint8_t print_abandoned;
    uint8_t pointer_image[POINTER_BYTES];
    uint8_t pointer_background[POINTER_BYTES];
};

extern ReaderState reader_state;
extern ArticleBlock article_block;

// The state at program start: no file, top of the article, scheme 3.
void reset_reader_state();
