// One page of the contents list: 24 titles under the header, and turning it.
#pragma once

#include <cstdint>

constexpr uint16_t ENTRIES_PER_PAGE = 24;
constexpr uint16_t LIST_ROW_HEIGHT = 16;
// The colour a title starts in before its own mark-up changes it.
constexpr uint8_t TITLE_START_COLOUR = 33;

// What turned the page: the keys move the pointer onto that page's button.
enum PageTrigger : uint8_t { TURNED_BY_MOUSE, TURNED_BY_NEXT_KEY, TURNED_BY_PREVIOUS_KEY };

void draw_contents_entry(const char* title, uint16_t row);
void draw_page();
// The new page over the whole list area, as clearing it and draw_page would.
void draw_page_on_black();
// direction +24 or -24.
void turn_page(int16_t direction, PageTrigger trigger);
