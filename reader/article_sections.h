// The article sections of the magazine text file: finding one by its name,
// counting its lines, skipping to a block and reading a block of lines.
// Every search starts again at the first byte of the file; nothing keeps a
// file position between calls.
//
// One rule for lines of every length, so that counts, blocks and the screen
// agree: a line is everything up to its line feed, however long. A slot keeps
// the first 90 bytes of it and drops the rest; counting and skipping count
// whole lines. A section ends at a separator byte FEh or at the end of the
// file, whichever comes first.
#pragma once

#include <cstdint>

#include "magtext/issue_format.h"
#include "reader/text_file.h"

constexpr int ARTICLE_BLOCK_LINES = 600;
constexpr int ARTICLE_SLOT_SIZE = LINE_SLOT_BYTES + 1;

struct ArticleBlock {
    char slots[ARTICLE_BLOCK_LINES][ARTICLE_SLOT_SIZE];
};

// Positions the file just behind the name of the section called `name`.
// Returns 1 when found, 0 when the end of the file came first.
int find_article(TextFile& text, const char* name);
// Lines from here to the end of the section, rounded up to a multiple of 25.
uint16_t count_article_lines(TextFile& text);
// Reads and drops `count` lines; stops early at the end of the section.
void skip_article_lines(TextFile& text, uint16_t count);
// Reads up to 600 lines into the block from slot 0 on; returns the index of
// the last line read, -1 when the section had no further line.
int16_t read_article_block(TextFile& text, ArticleBlock& block);
