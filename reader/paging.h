// Paging through the article: 25 lines a page inside the block in memory,
// and a new block from the file at the ends of a full block.
#pragma once

#include <cstdint>

// The settle sequence at the start of every command but the exit: the
// command runs once, after the button and the key have come up.
void wait_for_release();
void next_page_step();
void previous_page_step();
// After every page step, whether the page changed or not: the bar, and the
// pixels under the pointer taken again where the step redrew the text.
void pointer_refresh(bool text_redrawn);
// Finds the article again, skips to `base` and reads the block there.
int16_t read_block_at(uint16_t base);
