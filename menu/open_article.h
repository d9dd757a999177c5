// Running the article reader for one entry and coming back to the same page.
#pragma once

#include <cstdint>

void open_article(uint16_t entry);
